// Tickets to print: the list made, its codes numbered by their entry (the
// number a check gives back), 40 to a sheet of paper with cut lines and,
// where asked, each code's QR code; or the list as numbered lines. Laid
// out here in sheets of their own, as the browser's print would cut a
// grid anywhere.

var TICKETS_ACROSS = 4, TICKETS_DOWN = 10;
// The paper's printable height, its margins taken off; a sheet's footer.
var PAPER = { a4: { size: "A4", height: 277 }, letter: { size: "letter", height: 259 } };
var FOOTER_MM = 7;
// A QR code of version 1 (21 modules) and its quiet zone of 4 each side,
// so wide that a module is 0.5 mm at the least.
var QR_MODULES = 29, QR_MM = 15;

function codesOf(list) {
  return list.split("\n").slice(1).filter(function (c) { return c.length === 12; });
}

// A code's QR code as an SVG of its dark modules, in alphanumeric mode.
function qrSvg(code) {
  var qr = qrcode(1, "M");
  qr.addData(code, "Alphanumeric");
  qr.make();
  var n = qr.getModuleCount(), d = "";
  for (var r = 0; r < n; r++)
    for (var c = 0; c < n; c++)
      if (qr.isDark(r, c))
        d += "M" + (c + 4) + " " + (r + 4) + "h1v1h-1z";
  return '<svg class="qr" viewBox="0 0 ' + QR_MODULES + " " + QR_MODULES + '" width="' + QR_MM + 'mm" height="' +
    QR_MM + 'mm" shape-rendering="crispEdges" aria-hidden="true"><path d="' + d + '"/></svg>';
}

// A sheet's footer; a list on one sheet has no sheet's number.
function footer(second, page, pages) {
  var seed = ((second % 65536) + 65536) % 65536;
  return '<p class="sheet-footer">The list of ' + utc(second) + " (seed " + seed + ")" +
    (pages > 1 ? ", sheet " + page + " of " + pages : "") + "</p>";
}

function ticketSheets(list, second, withQr) {
  var codes = codesOf(list), per = TICKETS_ACROSS * TICKETS_DOWN, pages = Math.ceil(codes.length / per), out = "";
  for (var p = 0; p < pages; p++) {
    out += '<div class="sheet tickets">';
    codes.slice(p * per, (p + 1) * per).forEach(function (code, i) {
      var n = p * per + i + 1;
      out += '<div class="ticket">' + (withQr ? qrSvg(code) : "") + '<p><span class="no">' + n +
        '</span> <span class="code">' + code + "</span></p></div>";
    });
    out += "</div>" + footer(second, p + 1, pages);
  }
  return out;
}

function listSheet(list, second) {
  return '<div class="sheet listing"><ol>' + codesOf(list).map(function (code) {
    return "<li>" + code + "</li>";
  }).join("") + "</ol></div>" + footer(second, 1, 1);
}

// The view of what is printed, in place of the page's form until Back.
function showPrint(kind) {
  if (shown.second === null) {
    $("list-status").textContent = "Make a list first.";
    return;
  }
  var paper = PAPER[$("paper").value];
  $("paper-size").textContent = "@page { size: " + paper.size + "; margin: 10mm; } .sheet.tickets { height: " +
    (paper.height - FOOTER_MM) + "mm; }";
  $("sheets").innerHTML = kind === "tickets" ? ticketSheets(shown.list, shown.second, $("with-qr").checked) :
    listSheet(shown.list, shown.second);
  $("sheets").dataset.kind = kind;
  $("with-qr-choice").hidden = kind !== "tickets";
  document.body.classList.add("printing");
  $("print-view").hidden = false;
  $("print").focus();
}

function leavePrint() {
  document.body.classList.remove("printing");
  $("print-view").hidden = true;
  $("sheets").innerHTML = "";
  $("print-tickets").focus();
}

$("print-tickets").addEventListener("click", function () { showPrint("tickets"); });
$("print-list").addEventListener("click", function () { showPrint("list"); });
["paper", "with-qr"].forEach(function (id) {
  $(id).addEventListener("change", function () { showPrint($("sheets").dataset.kind); });
});
$("print").addEventListener("click", function () { window.print(); });
$("print-back").addEventListener("click", leavePrint);
