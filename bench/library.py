#!/usr/bin/env python3
"""bench/library.py BUILD [RESULTS]: the Python module of BUILD (a
release or bench build) with 135 batches, as a till keeps it loaded: how
long the finder takes to make, and a check of a code found, over 20,000
checks (the median of five rounds). With RESULTS (bench/run's, holding
million.txt and million.csv), a million codes through one find on every
CPU, and every answer's status read after, against the command line's
-F csv of the same codes (medians of five)."""
import collections
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, sys.argv[1])
import randlist  # noqa: E402


def median_of(rounds, f):
    times = []
    for _ in range(rounds):
        t = time.perf_counter()
        f()
        times.append(time.perf_counter() - t)
    return statistics.median(times)


lists = [("b%d.txt" % s, randlist.list_of(s).encode(), s) for s in range(5000, 5135)]
made = median_of(5, lambda: randlist.Finder(batches=lists, before=10 ** 6))
finder = randlist.Finder(batches=lists, before=10 ** 6)
code = randlist.list_of(5000).split()[7]
assert finder.check(code).status == "found"
check = median_of(5, lambda: [finder.check(code) for _ in range(20000)]) / 20000
print("library: a finder of 135 batches made from Python: %.1f ms" % (1e3 * made))
print("library: one check from Python, 135 batches, code found: %.1f us" % (1e6 * check))
if len(sys.argv) > 2:
    res = sys.argv[2]
    with open(os.path.join(res, "million.txt")) as f:
        codes = f.read().split()
    many = randlist.Finder(threads=os.cpu_count())
    answers = many.find(codes)
    assert collections.Counter(a.status for a in answers) == {"found": 500000, "not found": 500000}
    find = median_of(5, lambda: many.find(codes))
    read = median_of(5, lambda: collections.Counter(a.status for a in answers))
    cli = [os.path.join(sys.argv[1], "randlist-find"), "-c", "Voucher code", "-F", "csv", "-f",
           os.path.join(res, "million.csv")]
    csv = median_of(5, lambda: subprocess.run(cli, stdout=subprocess.DEVNULL, check=False))
    print("library: a million codes through Finder.find from Python: %.0f ms (%.2fx the command line's "
          "-F csv, %.0f ms); every answer's status read after: %.0f ms" % (1e3 * find, find / csv, 1e3 * csv,
                                                                            1e3 * read))
