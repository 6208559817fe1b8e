#!/usr/bin/env python3
"""librandlist as its users build against it: installed into a fresh
prefix (cmake --install), README's C example built as C89 through
pkg-config and run as it stands, and a C++ program built through
find_package(randlist); their answers checked against the generator's
formula (e2e.py's formula_list), not the program's own.

With --python, the Python module installed beside it is tested too,
by python_test.py under pytest.

With --windows, README's C example is built by the cross compiler CC
against BUILD_DIR's randlist.dll and run under the WINE command.

Usage: library_test.py BUILD_DIR [--python]
       library_test.py --windows BUILD_DIR INCLUDE_DIR CC WINE..."""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def run(args, **kw):
    p = subprocess.run(args, capture_output=True, text=True, **kw)
    if p.returncode != 0:
        sys.exit(f"FAIL: {' '.join(args)}: status {p.returncode}\n{p.stdout}{p.stderr}")
    return p.stdout


def readme_c(d):
    """README's C example, written into d; and what it prints, from the formula."""
    with open(os.path.join(HERE, "..", "README.md"), encoding="utf-8") as f:
        readme = f.read()
    example = os.path.join(d, "till.c")
    with open(example, "w") as f:
        f.write(readme.split("```c\n", 1)[1].split("```", 1)[0])
    code = e2e.formula_list(0)[0].decode()
    slip = code[:10] + "I" + code[11:]
    return example, (f"{code[:4]}-{code[4:8]}-{code[8:]} found gutscheine-1.txt entry 1, 1970-01-01T00:00:00Z\n"
                     f"{slip} not found (did you mean {code}?)\nAB/12 invalid\n")


def windows(build, include, cc, wine):
    """README's C example built as C89 by the cross compiler against
    randlist.dll's import library, and run under Wine beside the DLL."""
    import shutil
    with tempfile.TemporaryDirectory() as d:
        example, want = readme_c(d)
        till = os.path.join(d, "till.exe")
        run([cc, "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror", "-I", include, example,
             os.path.join(build, "librandlist.dll.a"), "-o", till])
        shutil.copy(os.path.join(build, "randlist.dll"), d)
        got = run(wine + [till], cwd=d).replace("\r\n", "\n")
        if got != want:
            sys.exit(f"FAIL: README's C example under Wine printed {got!r}, expected {want!r}")
        print("ok README's C example, C89 against randlist.dll, under Wine")


def check_places(places, env, code):
    """The C++ program's places, as the formula's lists have them."""
    # A code in two lists (23912's second and 25844's first), one of
    # each of three lists, a made-up one; then with seed 0's list as a
    # batch, where its code has its batch's place alone.
    shared = e2e.formula_list(23912)[1]
    assert shared == e2e.formula_list(25844)[0]
    asked = [shared, e2e.formula_list(0)[4], e2e.formula_list(65535)[499], e2e.formula_list(12345)[250],
             b"ZZZZZZZZZZZ0"]
    got = run([places] + [c.decode() for c in asked], env=env).splitlines()
    want = []
    for c in asked:
        found = sorted((s, e) for s in (0, 12345, 23912, 25844, 65535)
                       for e, x in enumerate(e2e.formula_list(s), 1) if x == c)
        want.append(" ".join([c.decode(), "0" if found else "2"] + ["%d:%d" % p for p in found] + ["-", "0"]))
    if got != want:
        sys.exit(f"FAIL: the C++ program's places: {got} against {want}")
    got = run([places, "batch", code, shared.decode()], env=env).splitlines()
    want = [f"{code} 0 0:1 seed-0.txt 3", shared.decode() + " 1 23912:2 25844:1 - 0"]
    if got != want:
        sys.exit(f"FAIL: the C++ program's places with a batch: {got} against {want}")


def main(build, python):
    with tempfile.TemporaryDirectory() as d:
        prefix = os.path.join(d, "prefix")
        run(["cmake", "--install", build, "--prefix", prefix])
        libdir = os.path.dirname(next(os.path.join(r, f) for r, _, fs in os.walk(prefix) for f in fs
                                      if f == "randlist.pc"))
        env = dict(os.environ, PKG_CONFIG_PATH=libdir, LD_LIBRARY_PATH=os.path.dirname(libdir))
        example, want = readme_c(d)
        flags = run(["pkg-config", "--cflags", "--libs", "randlist"], env=env).split()
        run(["cc", "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror", example, "-o", os.path.join(d, "till")] +
            flags, env=env)
        code = e2e.formula_list(0)[0].decode()
        # And with the archive: pkg-config --static's flags, the .a named
        # as a linker prefers the .so beside it.
        static = [f if f != "-lrandlist" else os.path.join(os.path.dirname(libdir), "librandlist.a")
                  for f in run(["pkg-config", "--static", "--cflags", "--libs", "randlist"], env=env).split()]
        run(["cc", "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror", example, "-o",
             os.path.join(d, "till-static")] + static, env=env)
        if "librandlist.so" in run(["readelf", "-d", os.path.join(d, "till-static")]):
            sys.exit("FAIL: the example built with the archive needs the shared library")
        for till in ("till", "till-static"):
            got = run([os.path.join(d, till)], env=env)
            if got != want:
                sys.exit(f"FAIL: README's C example ({till}) printed {got!r}, expected {want!r}")
        print("ok README's C example, C89 through pkg-config, shared and static")
        build_user = os.path.join(d, "user")
        run(["cmake", "-S", os.path.join(HERE, "library"), "-B", build_user, "-DCMAKE_PREFIX_PATH=" + prefix])
        run(["cmake", "--build", build_user])
        for places in (os.path.join(build_user, "places"), os.path.join(build_user, "places_static")):
            check_places(places, env, code)
        print("ok a C++ program through find_package, shared and static, its places as the formula's lists have them")
        exported = run(["nm", "-D", "--defined-only", os.path.join(os.path.dirname(libdir), "librandlist.so.1")])
        names = [line.split()[-1] for line in exported.splitlines()]
        if not names or any(not re.match(r"randlist_|RANDLIST_1$", n) for n in names):
            sys.exit(f"FAIL: the library exports more than randlist_*: {[n for n in names if 'randlist_' not in n][:5]}")
        print("ok the library exports randlist_* alone")
        if python:
            modules = os.path.join(prefix, "lib", "python3", "dist-packages")
            if not os.path.exists(os.path.join(modules, "randlist.pyi")):
                sys.exit("FAIL: the Python module and its stub are not installed")
            tests = os.path.join(HERE, "python_test.py")
            p = subprocess.run(["/usr/bin/python3", "-m", "pytest", "-q", "-p", "no:cacheprovider", tests],
                               env=dict(env, PYTHONPATH=modules), capture_output=True, text=True)
            print(p.stdout + p.stderr)
            if p.returncode != 0:
                sys.exit("FAIL: the Python module's tests")
            print("ok the Python module as installed")


if __name__ == "__main__":
    if len(sys.argv) > 5 and sys.argv[1] == "--windows":
        windows(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:])
    elif len(sys.argv) in (2, 3) and sys.argv[2:] in ([], ["--python"]):
        main(sys.argv[1], sys.argv[2:] == ["--python"])
    else:
        sys.exit(__doc__)
