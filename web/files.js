// Files: a spreadsheet's or a list's read to look in, its column picked;
// the shop's batches chosen; the answer in the spreadsheet's own form.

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

// The shop's batches: lists as randlist wrote them, one a file, their
// times the files' own; held here (ours.js keeps them), and sent with
// every search. A choice with a file that is none takes none of its files.
var batches = [];
$("batches").addEventListener("change", function () {
  var files = Array.from($("batches").files);
  if (!files.length)
    return;
  Promise.all(files.map(function (f) { return f.arrayBuffer(); })).then(function (all) {
    addOurs(files.map(function (f, i) {
      return { name: f.name, bytes: all[i], mtime: Math.floor(f.lastModified / 1000) };
    }), function (errors) {
      if (last.name !== null && !errors.length)
        find(last.name, last.bytes);
    });
  });
});

$("save-sheet").addEventListener("click", function () {
  ask("sheet", {}, function (r) {
    save("randlist-sheet-" + last.name, r.answer);
  });
});
// Our codes that the last answer has not read: the tickets still out.
$("save-unredeemed").addEventListener("click", function () {
  ask("unredeemed", {}, function (r) {
    save("randlist-unredeemed-" + (last.name === "-" ? "pasted" : last.name.replace(/\.[^.]*$/, "")) + ".csv", r.answer);
  });
});

listenForFiles();
