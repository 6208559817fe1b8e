#!/usr/bin/env python3
"""End-to-end checks of the built program.

usage: e2e.py [--crlf] GROUP [CASE...] -- COMMAND...

GROUP is one of the keys of GROUPS below; CASE names restrict a group to
some of its rows. COMMAND runs the program (with an emulator in front for
a cross build). --crlf expects text-mode line ends (CR LF). The clock is
frozen with the libfaketime preload named by RANDLIST_FAKETIME; groups
that need it exit 77 (skipped) when it is not there. host_list compares
with RANDLIST_HOST, a build of the program for this host.
"""

import os
import re
import signal
import subprocess
import sys
import time

SKIP = 77

# Known first lines of the lists whose seeds (clock second mod 65536) are 0 and 1.
SEED0 = [b"2FYPZPDTACLK", b"QTH9H59SOVJM", b"PR985MYECBNX"]
SEED1 = [b"5ZY4HSUIYKHT", b"PFPN7Q30ROE9", b"4YXWQNBIBIX4"]

# (label, FAKETIME value, known first lines): every 65,536 s the list comes
# round again, after 2038 and before 1970 alike. A negative reading is given
# as a date: libfaketime reads a leading '-' as an offset.
CLOCKS = [
    ("epoch", "0", SEED0),
    ("second 1", "1", SEED1),
    ("65536", "65536", SEED0),
    ("65537", "65537", SEED1),
    ("2^31 + 65536, past 2038", "2147549184", SEED0),
    ("2^32 + 1", "4294967297", SEED1),
    ("-65536, before 1970", "1969-12-31 05:47:44", SEED0),
    ("-65535", "1969-12-31 05:47:45", SEED1),
]

WRITE_ERRORS = {
    # label: (what stdout is, expected status, expected stderr)
    "disk full": ("/dev/full", 1, b"randlist: write error: No space left on device\n"),
    "closed": ("closed", 1, b"randlist: write error: Bad file descriptor\n"),
    "broken pipe, SIGPIPE ignored": ("pipe, SIGPIPE ignored", 1,
                                     b"randlist: write error: Broken pipe\n"),
    "broken pipe, SIGPIPE default": ("pipe", -signal.SIGPIPE, b""),
}

crlf = False
command = []


def fail(msg):
    raise AssertionError(msg)


def run(args=(), env=None, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
        preexec=None, restore_signals=True, data=None, program=None):
    full_env = dict(os.environ)
    full_env.update(env or {})
    p = subprocess.run((program or command) + list(args), env=full_env, input=data,
                       stdin=None if data is not None else stdin, stdout=stdout,
                       stderr=subprocess.PIPE, preexec_fn=preexec,
                       restore_signals=restore_signals, timeout=120)
    return p.returncode, p.stdout, p.stderr


def lines_of(out):
    """Checks the whole format and returns the data lines, without line ends."""
    eol = b"\r\n" if crlf else b"\n"
    size = 3 + len(eol) + 500 * (12 + len(eol))
    if len(out) != size:
        fail(f"{len(out)} bytes, expected {size}")
    if not out.endswith(eol):
        fail("last line has no line end")
    if crlf and out.replace(b"\r\n", b"").count(b"\n"):
        fail("a line ends in a lone LF")
    lines = out[:-len(eol)].split(eol)
    if lines[0] != b"500":
        fail(f"header {lines[0]!r}")
    for line in lines[1:]:
        if not re.fullmatch(rb"[0-9A-Z]{12}", line):
            fail(f"data line {line!r}")
    return lines[1:]


def clean_run(**kw):
    status, out, err = run(**kw)
    if status != 0 or err:
        fail(f"status {status}, stderr {err!r}")
    lines_of(out)
    return out


def frozen(value):
    lib = os.environ.get("RANDLIST_FAKETIME", "")
    if not lib or not os.path.exists(lib):
        print("libfaketime not found: install the Debian package faketime")
        sys.exit(SKIP)
    env = {"LD_PRELOAD": lib, "FAKETIME": value, "TZ": "UTC", "FAKETIME_NO_CACHE": "1"}
    if not value.startswith("1969"):
        env["FAKETIME_FMT"] = "%s"
    return env


def test_clock():
    by_seed = {}
    for label, value, first in CLOCKS:
        out = clean_run(env=frozen(value))
        got = lines_of(out)[:3]
        if got != first:
            fail(f"{label}: first lines {got}, expected {first}")
        if clean_run(env=frozen(value)) != out:
            fail(f"{label}: a second run in the same second differs")
        seed = first[0]
        if by_seed.setdefault(seed, out) != out:
            fail(f"{label}: differs from an earlier reading with the same low 16 bits")
        print("ok", label)


def test_inputs():
    env = frozen("0")
    want = clean_run(env=env)
    if lines_of(want)[:3] != SEED0:
        fail("wrong list at second 0")
    cases = [
        ("arguments", dict(args=["-h", "--version", "-n", "3", "x" * 4096], env=env)),
        ("stdin with data", dict(env=env, data=b"100\n" * 1000)),
        ("stdin closed", dict(env=env, preexec=lambda: os.close(0))),
        ("locale and time zone", dict(env=dict(env, LANG="de_DE.UTF-8", LC_ALL="fr_FR.UTF-8",
                                               TZ="Asia/Tokyo"))),
    ]
    for label, kw in cases:
        if clean_run(**kw) != want:
            fail(f"{label} changed the list")
        print("ok", label)


def test_format():
    clean_run()
    print("ok")


def test_host_list():
    """The list of a clock second during the run, as this host's build makes it."""
    host = [os.environ["RANDLIST_HOST"]]
    before = int(time.time())
    out = clean_run()
    after = int(time.time())
    want = out.replace(b"\r\n", b"\n")
    for second in range(before, after + 1):
        status, got, _ = run(env=frozen(str(second)), program=host)
        if status == 0 and got == want:
            print("ok: the list of second", second)
            return
    fail(f"not the list of any second from {before} to {after}")


def test_write_errors(only):
    for label, (target, status, message) in WRITE_ERRORS.items():
        if only and label not in only:
            continue
        kw = {}
        fd = None
        if target == "/dev/full":
            fd = kw["stdout"] = os.open("/dev/full", os.O_WRONLY)
        elif target == "closed":
            kw["preexec"] = lambda: os.close(1)
        else:
            # The reader is gone before the first write.
            r, fd = os.pipe()
            os.close(r)
            kw["stdout"] = fd
            kw["restore_signals"] = target == "pipe"
        try:
            got_status, _, err = run(**kw)
        finally:
            if fd is not None:
                os.close(fd)
        if crlf:
            err = err.replace(b"\r\n", b"\n")
        if (got_status, err) != (status, message):
            fail(f"{label}: status {got_status}, stderr {err!r}; "
                 f"expected {status}, {message!r}")
        print("ok", label)


GROUPS = {
    "clock": lambda only: test_clock(),
    "inputs": lambda only: test_inputs(),
    "format": lambda only: test_format(),
    "write_errors": test_write_errors,
    "host_list": lambda only: test_host_list(),
}


def main(argv):
    global crlf, command
    if "--" not in argv:
        sys.exit(__doc__)
    sep = argv.index("--")
    opts, command = argv[1:sep], argv[sep + 1:]
    if opts and opts[0] == "--crlf":
        crlf = True
        opts = opts[1:]
    if not opts or opts[0] not in GROUPS or not command:
        sys.exit(__doc__)
    try:
        GROUPS[opts[0]](opts[1:])
    except AssertionError as e:
        print("FAIL:", e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
