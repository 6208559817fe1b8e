// The list: made for a second the form names, saved and copied.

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

// The second as this computer's clock read it, with the offset from UTC
// (to the second, as a local mean time of old has one).
function localTime(t) {
  var d = new Date(t * 1000), off = Math.round(-d.getTimezoneOffset() * 60), a = Math.abs(off);
  var two = function (n) { return (n < 10 ? "0" : "") + n; };
  return d.getFullYear() + "-" + two(d.getMonth() + 1) + "-" + two(d.getDate()) + "T" + two(d.getHours()) + ":" +
    two(d.getMinutes()) + ":" + two(d.getSeconds()) + (off < 0 ? "-" : "+") + two(Math.floor(a / 3600)) + ":" +
    two(Math.floor(a / 60) % 60) + (a % 60 ? ":" + two(a % 60) : "");
}

function makeList(e) {
  e.preventDefault();
  var kind = document.querySelector("input[name=when]:checked").value;
  chosen(function (t) {
    if (t === null) {
      $("list-status").textContent = "That is no date and time: give it as 2026-12-22 14:03:07, or Unix seconds.";
      return;
    }
    ask("list", { second: t, crlf: false }, function (a) {
      shown = { second: t, list: a.list };
      $("list").value = a.list;
      // A local time typed is said back as typed, with its offset.
      $("list-status").textContent = "The list of " + (kind === "local" ? localTime(t) : utc(t)) + " (seed " +
        (((t % 65536) + 65536) % 65536) + ").";
      // A list made here is one of ours, named as its download is.
      addOurs([{ name: listName(t, false), bytes: new TextEncoder().encode(a.list).buffer, mtime: t }],
        function () {});
    });
  });
}

function listName(t, crlf) {
  return "randlist-" + utc(t).replace(/:/g, "-") + (crlf ? "-crlf" : "") + ".txt";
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
    save(listName(shown.second, crlf), a.list);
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
