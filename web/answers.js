// The answers: a search asked of the workers, its rows in the table and
// its counts in words.

var last = { name: null, bytes: null, answer: null }, slow = null;

// A row of the answer, its cells named as the answer's header names them
// (source, row, text, code, status, seed, entry, second, first_row,
// suggest and, with batches, batch), as a row of the table in HTML, the
// cells that matter first, so that a phone shows them: a thousand rows
// are made at once quicker as text than node by node.
var ESCAPES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };
function escaped(v) {
  return String(v).replace(/[&<>"]/g, function (c) { return ESCAPES[c]; });
}
// (Each cell's name on a phone's card is page.css's, by its place.)
var SHOWN = ["code", "answer", "second", "batch", "row", "seed", "entry", "first_row", "suggest"];

// The answers in words, for a row and for the counts: a status's words
// in a row of a search with lists of ours and without, and in a count.
var WORDS = {
  found: { ours: function (c) { return "one of ours, ticket no. " + c.entry; },
    none: function (c) { return "in the list of " + c.second + ", no. " + c.entry; }, count: ["of ours", "found"] },
  "other list": { ours: "not one of our tickets (another list's)", count: ["another list's"] },
  "not found": { ours: "not one of our tickets", count: ["not ours"] },
  incomplete: { ours: "too short", count: ["too short"] },
  invalid: { ours: "not a code", count: ["not codes"] },
  empty: { ours: "empty", count: ["empty"] }
};

function answerWords(c) {
  var w = WORDS[c.status], say = batches.length || !w.none ? w.ours : w.none;
  return typeof say === "function" ? say(c) : say;
}

function answerRow(c) {
  var cells = { code: c.status === "invalid" ? c.text : c.code, answer: answerWords(c) };
  var kind = { "not found": "missing", "other list": "missing", invalid: "invalid", incomplete: "missing" }[c.status];
  return '<tr data-status="' + escaped(c.status) + '"' + (kind ? ' class="' + kind + '"' : "") + ">" +
    SHOWN.map(function (name, k) {
      var v = name in cells ? cells[name] : c[name];
      if (name === "suggest" && v)
        return "<td>" + v.split(" ").map(suggestion).join(" ") + "</td>";
      return (k === 0 ? '<td class="code">' : "<td>") + escaped(v === undefined ? "" : v) + "</td>";
    }).join("") + "</tr>";
}

// "N of ours, ..." as a row's words count it.
function counted(n, status) {
  var words = WORDS[status].count;
  return n + " " + (batches.length || words.length < 2 ? words[0] : words[1]);
}

// A code a slip away, as a button that checks it.
function suggestion(code) {
  return '<button type="button" class="suggest" data-code="' + escaped(code) + '" aria-label="Check ' +
    escaped(code) + '">' + escaped(code) + "</button>";
}

// Rows a moment of the page's takes: the first are shown with the
// counts, the rest after them, a part at a time, so that the answer is
// on the screen before a thousand rows are laid out. Forty fill a
// desktop's screen, or a phone's with cards, and more.
var ROWS_AT_ONCE = 40;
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
  $("save-unredeemed").disabled = !(a.csv && batches.length);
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
  $("find-status").textContent = (name === "-" ? "Pasted codes" : name) + ": " + counted(a.found, "found") + ", " +
    (batches.length ? counted(a.other, "other list") + ", " : "") + counted(a.missing, "not found") + ", " +
    (a.incomplete ? counted(a.incomplete, "incomplete") + ", " : "") + counted(a.invalid, "invalid") + "." +
    (a.rows > a.shown.length ?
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
    search({ name: name, bytes: bytes, column: name === "-" ? "" : $("column").value,
      separator: $("separator").value, start: w.start, end: w.end, zoned: zoned }, function (a) {
      working(false);
      $("second-head").textContent = zoned ? "Second (local time)" : "Second (UTC)";
      showAnswer(name, a);
      // The answer where the eye is, the counts at the top and the first
      // rows or cards under them: after this task, as scrolling now would
      // lay out the rows within it.
      setTimeout(function () { $("find-status").scrollIntoView({ block: "start" }); }, 0);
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

$("find").addEventListener("click", function () { find("-", new TextEncoder().encode($("codes").value).buffer); });
// A suggestion checked as if typed.
$("answers").addEventListener("click", function (e) {
  var b = e.target.closest("button.suggest");
  if (!b)
    return;
  $("codes").value = b.dataset.code;
  $("find").click();
});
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
