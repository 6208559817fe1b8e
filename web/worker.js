"use strict";
// The page's worker: a module of its own, asked by messages, each with
// its kind and an id that its answer carries back.

// The module's bytes, gzipped, handed to it so that it fetches nothing.
// Messages that come before the module is ready wait for it.
var early = [], ready = false;
var Module = {
  instantiateWasm: function (imports, receive) {
    var packed = Uint8Array.from(atob("@WASM@"), function (c) { return c.charCodeAt(0); });
    new Response(new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"))).arrayBuffer()
      .then(function (bytes) { return WebAssembly.instantiate(bytes, imports); })
      .then(function (made) { receive(made.instance, made.module); })
      .catch(function (error) { postMessage({ failed: "the module would not start (" + error + ")" }); });
    return {};
  },
  onRuntimeInitialized: function () {
    ready = true;
    postMessage({ ready: true });
    early.forEach(answer);
  }
};
@MODULE_JS@
// A place as the module holds it: key's index, seed, entry.
var PLACE_SIZE = 8;

// Text into the module's memory; the caller frees it.
function bytesIn(bytes) {
  var p = Module._malloc(bytes.length + 1);
  Module.HEAPU8.set(bytes, p);
  Module.HEAPU8[p + bytes.length] = 0;
  return p;
}
function text(s) {
  return bytesIn(new TextEncoder().encode(s));
}
// A copy of size bytes of the module's memory, to hand on.
function bytesOut(p, size) {
  return Module.HEAPU8.slice(p, p + size).buffer;
}
// The rows of size bytes of the module's CSV at p, as arrays of cells,
// read by the module's own reader.
function rows(p, size, answer) {
  return JSON.parse(Module.UTF8ToString(Module._web_table(p, size, answer ? 1 : 0)));
}
// The same rows after the first, each as an object of its cells named
// by the first row's, the header's.
function named(table) {
  var header = table[0] || [];
  return table.slice(1).map(function (cells) {
    var row = {};
    header.forEach(function (name, i) { row[name] = cells[i] === undefined ? "" : cells[i]; });
    return row;
  });
}
// Bytes into room that the module makes for them: the view of its
// memory is taken after the call, which may grow it.
function into(room, bytes) {
  var p = room();
  Module.HEAPU8.set(new Uint8Array(bytes), p);
}

var kinds = {
  second: function (m) {
    var p = text(m.text), second = Module._web_second(p, m.date || 0);
    Module._free(p);
    return { second: second };
  },
  list: function (m) {
    return { list: Module.UTF8ToString(Module._web_list(m.second, m.crlf ? 1 : 0)) };
  },
  overlaps: function (m) {
    var p = Module._web_overlaps(m.second, m.end);
    var table = rows(p, Module.HEAPU8.indexOf(0, p) - p);
    return { header: table[0], rows: named(table) };
  },
  header: function (m) {
    var p = bytesIn(new Uint8Array(m.bytes));
    var cells = JSON.parse(Module.UTF8ToString(Module._web_header(p, m.bytes.byteLength)));
    Module._free(p);
    return { cells: cells };
  },
  // The answer, where one worker searches (solving, or the only one);
  // else the keys, for the pass shared among all.
  // The shop's batches, each checked: why each that is none is not.
  batches: function (m) {
    Module._web_batches_clear();
    var errors = [];
    (m.batches || []).forEach(function (b) {
      var p = bytesIn(new Uint8Array(b.bytes)), name = text(b.name);
      var why = Module.UTF8ToString(Module._web_batch(p, b.bytes.byteLength, name, b.mtime));
      [p, name].forEach(function (q) { Module._free(q); });
      if (why)
        errors.push(why);
    });
    // A choice with one that is none takes none, as the page holds it.
    if (errors.length) {
      Module._web_batches_clear();
      return { errors: errors, copies: "" };
    }
    return { errors: errors, copies: Module.UTF8ToString(Module._web_batches_done()) };
  },
  sheet: function () {
    var p = Module._web_sheet();
    return { answer: bytesOut(p, Module._web_sheet_size()) };
  },
  unredeemed: function () {
    var p = Module._web_unredeemed();
    return { answer: bytesOut(p, Module._web_sheet_size()) };
  },
  read: function (m) {
    if (m.batches)
      kinds.batches(m);
    var p = bytesIn(new Uint8Array(m.bytes)), name = text(m.name), column = text(m.column);
    var codes = Module._web_read(p, m.bytes.byteLength, name, column, m.separator ? m.separator.charCodeAt(0) : 0);
    [p, name, column].forEach(function (q) { Module._free(q); });
    if (codes > 0 && Module._web_splits(codes) !== 0 && !m.alone)
      return { keys: bytesOut(Module._web_keys(), codes * 8) };
    if (codes > 0)
      Module._web_search(0, 1);
    return kinds.report({ places: null, start: m.start, end: m.end, zoned: m.zoned });
  },
  search: function (m) {
    if (m.keys)
      into(function () { return Module._web_keys_room(m.keys.byteLength / 8); }, m.keys);
    var places = Module._web_search(m.part, m.parts);
    return { places: m.parts > 1 ? bytesOut(Module._web_places(), places * PLACE_SIZE) : null };
  },
  report: function (m) {
    if (m.places)
      into(function () { return Module._web_places_room(m.places.byteLength / PLACE_SIZE); }, m.places);
    var p = Module._web_report(m.start, m.end, m.zoned ? 1 : 0);
    var s = JSON.parse(Module.UTF8ToString(Module._web_answer()));
    // The table's rows: the header and as many as the module says.
    var table = s.csv ? rows(p, s.shownBytes, true) : [];
    return { answer: bytesOut(p, s.size), found: s.found, other: s.other, missing: s.missing, invalid: s.invalid,
      incomplete: s.incomplete, rows: s.rows, shown: named(table), csv: s.csv };
  }
};

// A module that ran out of memory has stopped: the page is told why, and
// starts others.
function answer(e) {
  var out;
  try {
    out = kinds[e.data.kind](e.data);
  } catch (error) {
    out = { failed: String(error && error.message || error) };
  }
  out.id = e.data.id;
  var moved = [out.keys, out.places, out.answer].filter(function (b) { return b; });
  postMessage(out, moved);
}
onmessage = function (e) {
  if (ready)
    answer(e);
  else
    early.push(e);
};
