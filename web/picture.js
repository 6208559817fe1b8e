// The lists that share codes with the list shown: a bar each along its
// 500 entries, and their numbers in a table. Each row has its seed,
// second, shared and offset.

var SVG = "http://www.w3.org/2000/svg";

function svgAdd(svg, tag, attrs, text) {
  var e = document.createElementNS(SVG, tag);
  for (var k in attrs)
    e.setAttribute(k, attrs[k]);
  if (text)
    e.textContent = text;
  svg.appendChild(e);
  return e;
}

// An overlap's entries in the list shown: its first and last.
function entries(row) {
  var k = +row.offset;
  return { first: k > 0 ? 1 + k : 1, last: k > 0 ? 500 : 500 + k };
}

function overlapPicture(rows) {
  var width = 560, top = 24, bar = 22, svg = document.createElementNS(SVG, "svg");
  svg.setAttribute("viewBox", "0 0 " + width + " " + (top + rows.length * bar + 8));
  svg.setAttribute("role", "img");
  var label = "The list's 500 entries, and " + rows.length + " other lists sharing codes with it.";
  svg.setAttribute("aria-label", label);
  svgAdd(svg, "title", {}, label);
  var x = function (entry) { return 10 + (entry - 1) * (width - 20) / 499; };
  svgAdd(svg, "rect", { x: x(1), y: 4, width: x(500) - x(1), height: 12, fill: "#555" });
  svgAdd(svg, "text", { x: x(1) + 4, y: 14, style: "fill: #fff" }, " this list, entries 1 to 500");
  rows.forEach(function (c, i) {
    var e = entries(c), y = top + i * bar;
    var r = svgAdd(svg, "rect", { x: x(e.first), y: y, width: Math.max(1, x(e.last) - x(e.first)), height: bar - 6,
      fill: "#135", "class": "overlap" });
    svgAdd(r, "title", {}, "seed " + c.seed + ", " + c.shared + " codes shared, from entry " + e.first);
    svgAdd(svg, "text", { x: x(e.first) + 4, y: y + 12, style: "fill: #fff" },
      "seed " + c.seed + " at " + c.second + ": " + c.shared + " shared, entries " + e.first + " to " + e.last);
  });
  $("overlap-picture").textContent = "";
  $("overlap-picture").appendChild(svg);
}

function showOverlaps(header, rows) {
  overlapPicture(rows);
  var body = $("overlap-table").tBodies[0];
  body.textContent = "";
  rows.forEach(function (c) {
    var tr = document.createElement("tr");
    header.forEach(function (name) {
      var td = document.createElement("td");
      td.textContent = c[name];
      tr.appendChild(td);
    });
    body.appendChild(tr);
  });
  $("overlap-table").hidden = !rows.length;
  $("overlap-status").textContent = rows.length ? "Lists that share codes with this one: " + rows.length + "." :
    "No other list shares codes with this one.";
}

function overlaps() {
  if (shown.second === null) {
    $("overlap-status").textContent = "Make a list first.";
    return;
  }
  ask("overlaps", { second: shown.second, end: Math.floor(Date.now() / 1000) }, function (a) {
    showOverlaps(a.header, a.rows);
  });
}
$("overlaps").addEventListener("click", overlaps);
