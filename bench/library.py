#!/usr/bin/env python3
"""bench/library.py BUILD: the Python module of BUILD (a release or
bench build) with 135 batches, as a till keeps it loaded: how long the
finder takes to make, and a check of a code found, over 20,000 checks
(the median of five rounds)."""
import statistics
import sys
import time

sys.path.insert(0, sys.argv[1])
import randlist  # noqa: E402

lists = [("b%d.txt" % s, randlist.list_of(s).encode(), s) for s in range(5000, 5135)]
made = []
for _ in range(5):
    t = time.perf_counter()
    finder = randlist.Finder(batches=lists, before=10 ** 6)
    made.append(time.perf_counter() - t)
code = randlist.list_of(5000).split()[7]
assert finder.check(code).status == "found"
rounds = []
for _ in range(5):
    t = time.perf_counter()
    for _ in range(20000):
        finder.check(code)
    rounds.append((time.perf_counter() - t) / 20000)
print("library: a finder of 135 batches made from Python: %.1f ms" % (1e3 * statistics.median(made)))
print("library: one check from Python, 135 batches, code found: %.1f us" % (1e6 * statistics.median(rounds)))
