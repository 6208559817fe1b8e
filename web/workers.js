"use strict";
// The page: its forms, and the workers that do the work in the module.
// Its scripts, joined in one: the workers and their messages here, then
// the list, its picture, the answers, and the files.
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
  ask("read", { bytes: m.bytes, name: m.name, column: m.column, separator: m.separator, start: m.start, end: m.end,
    zoned: m.zoned, alone: pool.length === 1, batches: batches }, function (r) {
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

