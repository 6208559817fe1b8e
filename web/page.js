"use strict";
// The page: its forms, and the workers that do the work in the module.
var $ = function (id) { return document.getElementById(id); };

// A worker for each processor, each with a module of its own: the first
// does all but the bulk of a long search, which they share. A new pool
// where a search is cancelled.
var WORKERS = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, 16));
var workerSource = URL.createObjectURL(new Blob([$("worker-source").textContent], { type: "text/javascript" }));
var pool, waiting, next = 0, progress = [];

function startPool() {
  pool = [];
  waiting = {};
  for (var i = 0; i < WORKERS; i++)
    pool.push(hire(i));
}

function hire(n) {
  var w = new Worker(workerSource);
  w.onmessage = function (e) {
    if (e.data.ready) {
      if (n === 0)
        document.body.dataset.ready = "yes";
    } else if (e.data.progress !== undefined) {
      showProgress(n, e.data.progress);
    } else if (e.data.failed !== undefined) {
      failed(e.data.failed);
    } else {
      var done = waiting[e.data.id];
      delete waiting[e.data.id];
      done(e.data);
    }
  };
  return w;
}

// A worker's module stopped, most likely out of the memory a tab is
// given: every worker is started again, and the page says why.
function failed(why) {
  pool.forEach(function (w) { w.terminate(); });
  document.body.dataset.ready = "no";
  startPool();
  working(false);
  $("find-status").textContent = "The page cannot do this: " + why + ". A tab has less memory than a " +
    "program; randlist-find on a command line reads files of any size.";
}

function showProgress(n, value) {
  progress[n] = value;
  var sum = 0;
  progress.forEach(function (v) { sum += v; });
  $("progress").value = sum / progress.length;
}

// Asks a worker, the first by default, a message of a kind; the answer
// comes to done.
function ask(kind, message, done, worker) {
  message.kind = kind;
  message.id = ++next;
  waiting[message.id] = done;
  var moved = [message.bytes, message.keys, message.places].filter(function (b) { return b; });
  (worker || pool[0]).postMessage(message, moved);
}

// Where the codes of bytes lie: read by the first worker, which answers
// at once where it searches alone; otherwise the pass is shared among
// all, and the answer put together by the first.
function search(m, done) {
  progress = [0];
  // The batches with every search: a new pool's first worker has none.
  ask("read", { bytes: m.bytes, name: m.name, column: m.column, start: m.start, end: m.end, zoned: m.zoned,
    alone: pool.length === 1, batches: batches }, function (r) {
    if (!r.keys)
      return done(r);
    searchShared(r.keys, function (places) {
      progress = [1];
      ask("report", { places: places, start: m.start, end: m.end, zoned: m.zoned }, done);
    });
  });
}

// The pass over every list shared among the workers, each given the
// keys; their places joined in order.
function searchShared(keys, done) {
  var parts = [], left = pool.length;
  progress = pool.map(function () { return 0; });
  pool.forEach(function (w, i) {
    ask("search", { part: i, parts: pool.length, keys: i ? keys.slice(0) : null }, function (a) {
      parts[i] = new Uint8Array(a.places);
      if (--left === 0)
        done(joined(parts));
    }, w);
  });
}

function joined(parts) {
  var all = new Uint8Array(parts.reduce(function (n, p) { return n + p.length; }, 0)), at = 0;
  parts.forEach(function (p) { all.set(p, at); at += p.length; });
  return all.buffer;
}

startPool();

// The list.

var shown = { second: null, list: "" };

// The second the form names, or null where it names none.
function chosen(done) {
  var kind = document.querySelector("input[name=when]:checked").value;
  if (kind === "now")
    return done(Math.floor(Date.now() / 1000));
  var value = { local: $("when-local").value, utc: $("when-utc").value.trim(),
    unix: "@" + $("when-unix").value.trim() }[kind];
  if (kind === "local" && value.length === 16)
    value += ":00";
  if (kind === "utc" && value && !/[zZ]$|[+-]\d\d:?\d\d$/.test(value))
    value += "Z";
  ask("second", { text: value }, function (a) { done(isNaN(a.second) ? null : a.second); });
}

function utc(t) {
  return new Date(t * 1000).toISOString().replace(".000", "");
}

function makeList(e) {
  e.preventDefault();
  chosen(function (t) {
    if (t === null) {
      $("list-status").textContent = "That is no date and time: give it as 2026-12-22 14:03:07, or Unix seconds.";
      return;
    }
    ask("list", { second: t, crlf: false }, function (a) {
      shown = { second: t, list: a.list };
      $("list").value = a.list;
      $("list-status").textContent = "The list of " + utc(t) + " (seed " + (((t % 65536) + 65536) % 65536) + ").";
    });
  });
}

function save(name, content) {
  var a = document.createElement("a");
  a.href = URL.createObjectURL(new Blob([content], { type: "text/plain" }));
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
}

function saveList(crlf) {
  if (shown.second === null) {
    $("list-status").textContent = "Make a list first.";
    return;
  }
  ask("list", { second: shown.second, crlf: crlf }, function (a) {
    save("randlist-" + utc(shown.second).replace(/:/g, "-") + (crlf ? "-crlf" : "") + ".txt", a.list);
  });
}

function copyList() {
  $("list").select();
  if (navigator.clipboard)
    navigator.clipboard.writeText($("list").value).catch(function () { document.execCommand("copy"); });
  else
    document.execCommand("copy");
  $("list-status").textContent = "Copied.";
}

// The lists that share codes with the list shown: a bar each along its
// 500 entries, and their numbers in a table. Each row is seed, second,
// shared and offset.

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
  var k = +row[3];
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
    svgAdd(r, "title", {}, "seed " + c[0] + ", " + c[2] + " codes shared, from entry " + e.first);
    svgAdd(svg, "text", { x: x(e.first) + 4, y: y + 12, style: "fill: #fff" },
      "seed " + c[0] + " at " + c[1] + ": " + c[2] + " shared, entries " + e.first + " to " + e.last);
  });
  $("overlap-picture").textContent = "";
  $("overlap-picture").appendChild(svg);
}

function showOverlaps(rows) {
  overlapPicture(rows);
  var body = $("overlap-table").tBodies[0];
  body.textContent = "";
  rows.forEach(function (c) {
    var tr = document.createElement("tr");
    c.forEach(function (v) { var td = document.createElement("td"); td.textContent = v; tr.appendChild(td); });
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
  ask("overlaps", { second: shown.second, end: Math.floor(Date.now() / 1000) }, function (a) { showOverlaps(a.rows); });
}

// Where codes come from.

var last = { name: null, bytes: null, answer: null }, slow = null;

// A row of the answer, as the finder writes it (source, row, text, code,
// status, seed, entry, second, first_row, suggest, batch), as a row of
// the table in HTML, the cells that matter first, so that a phone shows
// them: a thousand rows are made at once quicker as text than node by
// node.
var ESCAPES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };
function escaped(v) {
  return String(v).replace(/[&<>"]/g, function (c) { return ESCAPES[c]; });
}
function answerRow(c) {
  var answer = { found: "found", "other list": "in a list that is not ours", "not found": "in no list",
    invalid: "no code", empty: "empty" }[c[4]];
  var kind = { "not found": "missing", "other list": "missing", invalid: "invalid" }[c[4]];
  return "<tr" + (kind ? ' class="' + kind + '"' : "") + ">" +
    [c[4] === "invalid" ? c[2] : c[3], answer, c[7], c[10] || "", c[1], c[5], c[6], c[8], c[9]].map(function (v, k) {
      return (k === 0 ? '<td class="code">' : "<td>") + escaped(v) + "</td>";
    }).join("") + "</tr>";
}

// Rows a moment of the page's takes: the first are shown with the
// counts, the rest after them, a part at a time, so that the answer is
// on the screen before a thousand rows are laid out.
var ROWS_AT_ONCE = 100;
// The most rows a spreadsheet holds, its header's among them.
var SHEET_ROWS = 1048576;

function showRows(table, body, shown, from) {
  // A newer answer has taken the table's place.
  if (body.parentNode !== table)
    return;
  body.insertAdjacentHTML("beforeend", shown.slice(from, from + ROWS_AT_ONCE).map(answerRow).join(""));
  if (from + ROWS_AT_ONCE < shown.length)
    setTimeout(function () { showRows(table, body, shown, from + ROWS_AT_ONCE); }, 0);
  else
    table.dataset.complete = "yes";
}

// The answer: its first rows in the table (a table of a million rows
// would stop the page), its counts in words, all of it in the CSV.
function showAnswer(name, a) {
  // The old rows removed after the new are shown: removing a thousand
  // rows takes longer than showing the first.
  var table = $("answers"), body = document.createElement("tbody"), old = table.tBodies[0];
  old.hidden = true;
  table.insertBefore(body, old);
  table.parentNode.classList.remove("stale");
  requestAnimationFrame(function () { setTimeout(function () { table.removeChild(old); }, 0); });
  table.dataset.complete = "yes";
  var called = name === "-" ? "The pasted text" : name;
  // Rows for a spreadsheet, its header alone where there is no code.
  last.answer = a.csv ? a.answer : null;
  $("save-csv").disabled = !a.csv;
  // The spreadsheet's own form, where a column of one was read.
  $("save-sheet").disabled = !(a.csv && name !== "-" && $("column").value !== "");
  if (!a.csv) {
    $("find-status").textContent = called + ": " + new TextDecoder().decode(a.answer) + ".";
    return;
  }
  if (!a.rows) {
    $("find-status").textContent = called + " holds no code.";
    return;
  }
  table.dataset.complete = "no";
  showRows(table, body, a.shown, 0);
  $("find-status").textContent = (name === "-" ? "Pasted codes" : name) + ": " + a.found + " found, " +
    (batches.length ? a.other + " in a list that is not ours, " : "") +
    a.missing + " in no list, " + a.invalid + " not codes." + (a.rows > a.shown.length ?
      " The first " + a.shown.length + " of " + a.rows + " rows are shown; the CSV has them all." : "") +
    // As the command line says it: a spreadsheet would drop the rest unsaid.
    (a.rows + 1 > SHEET_ROWS ? " The answer has " + (a.rows + 1) + " rows, more than the " + SHEET_ROWS +
      " rows a spreadsheet holds." : "");
}

// The window's ends as seconds, each asked of the finder's time reader,
// or null with why, in the command line's words, beside the fields.
function windowEnds(done) {
  var from = $("from").value.trim(), to = $("to").value.trim();
  var now = Math.floor(Date.now() / 1000);
  var refuse = function (why) {
    $("window-status").textContent = why;
    done(null);
  };
  $("window-status").textContent = "";
  // A date alone is its first second, then its last.
  ask("second", { text: from || "@0", date: 1 }, function (a) {
    ask("second", { text: to || "@" + now, date: 2 }, function (b) {
      if ((from && isNaN(a.second)) || isNaN(b.second))
        return refuse("A time of the window is no date and time.");
      if (from && a.second > b.second)
        return refuse(to ? "The window's start is later than its end." : "The window's start is later than now.");
      done({ start: from ? a.second : NaN, end: b.second });
    });
  });
}

function working(on) {
  clearTimeout(slow);
  $("working").hidden = true;
  $("progress").value = 0;
  // Shown where the work takes longer than a moment.
  if (on)
    slow = setTimeout(function () { $("working").hidden = false; }, 150);
}

function find(name, bytes) {
  last.name = name;
  last.bytes = bytes.slice(0);
  windowEnds(function (w) {
    if (w === null) {
      $("find-status").textContent = $("window-status").textContent;
      return;
    }
    $("find-status").textContent = "Looking...";
    // The old answer left unrendered while looking, its layout kept:
    // laying out or hiding a thousand rows would slow the new one.
    $("answers").parentNode.classList.add("stale");
    working(true);
    // Seconds in the browser's zone with their offset, or in UTC.
    var zoned = !$("utc").checked;
    search({ name: name, bytes: bytes, column: name === "-" ? "" : $("column").value, start: w.start, end: w.end,
      zoned: zoned }, function (a) {
      working(false);
      $("second-head").textContent = zoned ? "Second (local time)" : "Second (UTC)";
      showAnswer(name, a);
      // The answer where the eye is, below the button or the file: after
      // this task, as scrolling now would lay out the rows within it.
      setTimeout(function () { $("find-status").scrollIntoView({ block: "nearest" }); }, 0);
    });
  });
}

function cancel() {
  pool.forEach(function (w) { w.terminate(); });
  document.body.dataset.ready = "no";
  startPool();
  working(false);
  $("find-status").textContent = "Cancelled.";
}

function saveAnswer() {
  save("randlist-answers-" + (last.name === "-" ? "pasted" : last.name.replace(/\.[^.]*$/, "")) + ".csv", last.answer);
}

// A spreadsheet's columns, from its header as the finder reads it, to
// pick the codes' from.
function columns(name, bytes, done) {
  var select = $("column");
  select.length = 1;
  // A spreadsheet by its content, as the command line tells one: cells
  // in its first line; or by its name.
  ask("header", { bytes: bytes.slice(0) }, function (a) {
    if (a.cells.length < 2 && !/\.(csv|tsv)$/i.test(name))
      return done();
    var pick = "";
    a.cells.forEach(function (cell) {
      var o = document.createElement("option");
      o.value = o.textContent = cell;
      select.appendChild(o);
      if (!pick && /code/i.test(cell))
        pick = cell;
    });
    select.value = pick || (a.cells.length ? a.cells[0] : "");
    done();
  });
}

function readFile(file) {
  var reader = new FileReader();
  reader.onload = function () {
    var bytes = reader.result;
    $("file-name").textContent = "Read: " + file.name;
    columns(file.name, bytes, function () { find(file.name, bytes); });
  };
  reader.readAsArrayBuffer(file);
}

function listenForFiles() {
  $("file").addEventListener("change", function () {
    if (this.files.length)
      readFile(this.files[0]);
    // So that choosing the same file again reads it again.
    this.value = "";
  });
  var drop = $("drop");
  drop.addEventListener("dragover", function (e) { e.preventDefault(); drop.classList.add("over"); });
  drop.addEventListener("dragleave", function () { drop.classList.remove("over"); });
  drop.addEventListener("drop", function (e) {
    e.preventDefault();
    drop.classList.remove("over");
    if (e.dataTransfer.files.length)
      readFile(e.dataTransfer.files[0]);
  });
  drop.addEventListener("keydown", function (e) {
    if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      $("file").click();
    }
  });
}

// Typing a time selects its choice, so that the list made is the one
// the field shows.
["local", "utc", "unix"].forEach(function (kind) {
  $("when-" + kind).addEventListener("input", function () {
    document.querySelector("input[name=when][value=" + kind + "]").checked = true;
  });
});
$("list-form").addEventListener("submit", makeList);
$("save-lf").addEventListener("click", function () { saveList(false); });
$("save-crlf").addEventListener("click", function () { saveList(true); });
$("copy").addEventListener("click", copyList);
$("overlaps").addEventListener("click", overlaps);
$("find").addEventListener("click", function () { find("-", new TextEncoder().encode($("codes").value).buffer); });
// Ctrl+Enter (or Cmd+Enter) in the codes looks, as the button does.
$("codes").addEventListener("keydown", function (e) {
  if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) {
    e.preventDefault();
    $("find").click();
  }
});
// Again: the file last read, or the codes as they stand in the field.
$("again").addEventListener("click", function () {
  if (last.bytes && last.name !== "-")
    find(last.name, last.bytes.slice(0));
  else
    find("-", new TextEncoder().encode($("codes").value).buffer);
});
$("cancel").addEventListener("click", cancel);
$("save-csv").addEventListener("click", saveAnswer);
listenForFiles();

// The shop's batches: lists as randlist wrote them, one a file, their
// times the files' own; held here alone, and sent with every search. A
// choice with a file that is none takes none of its files.
var batches = [];
$("batches").addEventListener("change", function () {
  var files = Array.from($("batches").files).sort(function (x, y) { return x.name < y.name ? -1 : x.name > y.name; });
  Promise.all(files.map(function (f) { return f.arrayBuffer(); })).then(function (all) {
    var chosen = files.map(function (f, i) {
      return { name: f.name, bytes: all[i], mtime: Math.floor(f.lastModified / 1000) };
    });
    ask("batches", { batches: chosen }, function (r) {
      batches = r.errors.length ? [] : chosen;
      $("batches-status").textContent = r.errors.length ? r.errors.join("; ") + "." : !batches.length ? "" :
        batches.length + (batches.length === 1 ? " batch: " : " batches: ") +
        batches.map(function (b) { return b.name; }).join(", ") + ".";
      if (last.name !== null && !r.errors.length)
        find(last.name, last.bytes);
    });
  });
});

$("save-sheet").addEventListener("click", function () {
  ask("sheet", {}, function (r) {
    save("randlist-sheet-" + last.name, r.answer);
  });
});
