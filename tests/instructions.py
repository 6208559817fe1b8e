#!/usr/bin/env python3
"""Fails when a program runs too many instructions against the floor.

usage: instructions.py BUDGET PROGRAM FLOOR
       instructions.py --at-most COUNT PROGRAM [ARG...]

Counts the instructions of a whole run of PROGRAM and of FLOOR (a program
that only writes a list-sized buffer) with callgrind, start-up and dynamic
loading included, and fails if PROGRAM / FLOOR is more than BUDGET; or
fails if a run of PROGRAM with its arguments takes more than COUNT. The
counts repeat to the instruction for the same binaries; both run with an
empty environment, which the dynamic loader reads too.
"""

import re
import subprocess
import sys


def instructions(*program):
    p = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *program],
                       env={}, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True, check=True)
    return int(re.search(r"Collected : (\d+)", p.stderr).group(1))


def main(argv):
    if len(argv) > 3 and argv[1] == "--at-most":
        budget, count = int(argv[2]), instructions(*argv[3:])
        print(f"instructions: {count:,} (at most {budget:,})")
        if count > budget:
            print("FAIL: over budget")
            return 1
        return 0
    if len(argv) != 4:
        sys.exit(__doc__)
    budget = float(argv[1])
    program, floor = instructions(argv[2]), instructions(argv[3])
    ratio = program / floor
    print(f"instructions: {program:,} against the floor's {floor:,}, "
          f"{ratio:.3f} times (budget {budget})")
    if ratio > budget:
        print("FAIL: over budget")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
