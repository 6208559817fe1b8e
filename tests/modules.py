#!/usr/bin/env python3
"""The modules of src/ and their includes: data flows one way.

usage: modules.py SRC

A module is x.h with x.cpp, and x_part.cpp beside them (report_rows.cpp
is report's); a file without a header of its name is a module of its
own, as the entry files are. Fails where one module includes another that
includes it back, however far round, or where a file outside the finder
and the pipeline's own modules calls one of the pipeline's steps. Prints
the graph's arrows and which files call the steps.
"""

import os
import re
import sys

# The pipeline's steps, which only the finder strings together: read,
# drop repeats, choose a way, search, keep a batch's places, the window,
# the marks, the slips, the report.
STEPS = ["read_codes", "read_text", "find_unique", "find_choose", "find_all",
         "batch_keep", "window_keep_places", "find_marks", "find_mark", "slips_find", "report_keep", "report_rows",
         "report_sheet", "report_summary", "report_places", "report_missing", "report_repeats", "report_problems"]
# The modules that the steps are, which may use one another; and the finder.
PIPELINE = {"read", "find", "pass", "unique", "solve", "batch", "window", "slips", "report", "finder"}

INCLUDE = re.compile(r'^#include "([^"]+)\.h"', re.M)


def module_of(name, headers):
    """The module of the file named name (without its extension)."""
    if name in headers or name.endswith("main"):
        return name
    prefix = name.split("_")[0]
    return prefix if prefix in headers else name


def read_tree(src):
    headers = {f[:-2] for f in os.listdir(src) if f.endswith(".h")}
    files = {}
    for f in sorted(os.listdir(src)):
        if f.endswith((".h", ".cpp")):
            with open(os.path.join(src, f), encoding="utf-8") as fh:
                files[f] = fh.read()
    return headers, files


def graph(headers, files):
    arrows = {}
    for f, text in files.items():
        m = module_of(f.rsplit(".", 1)[0], headers)
        arrows.setdefault(m, set())
        for inc in INCLUDE.findall(text):
            if inc != m:
                arrows[m].add(inc)
    return arrows


def circle(arrows):
    """A list of modules that lead back to the first, or None."""
    state = {}

    def visit(m, path):
        state[m] = "open"
        for n in sorted(arrows.get(m, ())):
            if state.get(n) == "open":
                return path[path.index(n):] + [n]
            if n not in state:
                found = visit(n, path + [n])
                if found:
                    return found
        state[m] = "done"
        return None

    for m in sorted(arrows):
        if m not in state:
            found = visit(m, [m])
            if found:
                return found
    return None


def step_callers(headers, files):
    """For each .cpp file that calls a step it does not define: those steps."""
    callers = {}
    for f, text in files.items():
        if not f.endswith(".cpp"):
            continue
        code = re.sub(r"//.*", "", text)
        called = [s for s in STEPS if re.search(r"\b%s\s*\(" % s, code) and
                  not re.search(r"^\S.*\b%s\s*\([^;]*$" % s, code, re.M)]
        if called:
            callers[f] = called
    return callers


def main(src):
    headers, files = read_tree(src)
    arrows = graph(headers, files)
    for m in sorted(arrows):
        print(f"{m} -> {', '.join(sorted(arrows[m])) or '(none)'}")
    found = circle(arrows)
    if found:
        print("FAIL: a circle of modules:", " -> ".join(found))
        return 1
    print("ok no circle among", len(arrows), "modules")
    callers = step_callers(headers, files)
    for f, called in sorted(callers.items()):
        print(f"{f} calls {', '.join(called)}")
    outside = sorted(f for f in callers if module_of(f.rsplit(".", 1)[0], headers) not in PIPELINE)
    if outside:
        print("FAIL: the pipeline's steps called outside the finder:", ", ".join(outside))
        return 1
    print("ok the pipeline's steps called from the finder and the steps alone")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
