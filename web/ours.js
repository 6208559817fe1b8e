// Our lists: the batches chosen and the lists made here, which a code is
// looked up in first; kept between visits in the browser's storage where
// it keeps any, under a key of this page's own, as every page opened
// from a file shares one storage.

var OURS_KEY = "randlist.html: our lists";
var storage = (function () {
  try {
    window.localStorage.setItem(OURS_KEY + ": tried", "1");
    window.localStorage.removeItem(OURS_KEY + ": tried");
    return window.localStorage;
  } catch (e) {
    return null;
  }
})();

// Bytes as base64, a part at a time, as one call takes only so many.
function packed(bytes) {
  var b = new Uint8Array(bytes), s = "";
  for (var i = 0; i < b.length; i += 8192)
    s += String.fromCharCode.apply(null, b.subarray(i, i + 8192));
  return btoa(s);
}

function unpacked(text) {
  return Uint8Array.from(atob(text), function (c) { return c.charCodeAt(0); }).buffer;
}

function keepOurs() {
  if (!storage)
    return;
  try {
    storage.setItem(OURS_KEY, JSON.stringify(batches.map(function (b) {
      return { name: b.name, mtime: b.mtime, bytes: packed(b.bytes) };
    })));
  } catch (e) {
    $("ours-status").textContent = "The browser has no room to keep our lists: they are ours until the page closes.";
  }
}

// What the module said of the last choice: why it took none, or the
// copies of a list that it took as one batch with it.
var copies = "";
function showOurs(errors) {
  $("batches-status").textContent = errors && errors.length ? errors.join("; ") + "." : !batches.length ? "" :
    batches.length + (batches.length === 1 ? " batch: " : " batches: ") +
    batches.map(function (b) { return b.name; }).join(", ") + "." + (copies ? " " + copies + "." : "");
  $("ours").innerHTML = batches.map(function (b) {
    return "<li>" + escaped(b.name) + ", dated " + utc(b.mtime) + ' <button type="button" class="forget" data-name="' +
      escaped(b.name) + '" aria-label="Forget ' + escaped(b.name) + '">Forget</button></li>';
  }).join("");
  $("forget-ours").hidden = !batches.length;
}

// Lists added to ours, each in place of one of its name; none of them
// where one is no list, ours as they were. done(errors).
function addOurs(lists, done) {
  var all = batches.filter(function (b) {
    return !lists.some(function (l) { return l.name === b.name; });
  }).concat(lists).sort(function (x, y) { return x.name < y.name ? -1 : x.name > y.name; });
  ask("batches", { batches: all }, function (r) {
    if (!r.errors.length) {
      batches = all;
      copies = r.copies;
      keepOurs();
    }
    showOurs(r.errors);
    done(r.errors);
  });
}

function forgetOurs(name) {
  batches = batches.filter(function (b) { return name !== undefined && b.name !== name; });
  copies = "";
  keepOurs();
  showOurs();
}

(function () {
  if (!storage) {
    $("ours-status").textContent = "This browser keeps nothing for this page: our lists are forgotten when it closes.";
    return;
  }
  try {
    batches = JSON.parse(storage.getItem(OURS_KEY) || "[]").map(function (b) {
      return { name: b.name, mtime: b.mtime, bytes: unpacked(b.bytes) };
    });
  } catch (e) {
    batches = [];
  }
  showOurs();
})();
$("ours").addEventListener("click", function (e) {
  var b = e.target.closest("button.forget");
  if (b)
    forgetOurs(b.dataset.name);
});
$("forget-ours").addEventListener("click", function () { forgetOurs(); });
