#!/usr/bin/env python3
"""End-to-end checks of the built program.

usage: e2e.py [--platform linux|wine|dos] [--status N] GROUP [CASE...] -- COMMAND... [-- RANDLIST...]

GROUP is one of the keys of GROUPS below; CASE names (labels of its rows)
restrict a group to those rows, and a CASE that names none fails. COMMAND
runs the program (with an emulator in front for a cross build); find_list
also runs RANDLIST, randlist itself. --platform says what runs it: on
wine and dos, text-mode line ends (CR LF) are expected and the rows that
need Linux are left out. --status is the status that write_errors
expects of a failed write (1 by default). The clock is frozen with the
libfaketime preload that RANDLIST_FAKETIME names; groups that need it
exit 77 (skipped) when it is not there. host_list compares with
RANDLIST_HOST, a build of the program for this host. write_errors runs
its "close fails" row under RANDLIST_CLOSE_FAILS, the tests' helper that
makes the close of standard output fail. dos_launch reads what dosbox.py
--launch prints.
"""

import calendar
import errno
import hashlib
import functools
import json
import os
import pty
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77

# Known first lines of the lists whose seeds (clock second mod 65536) are 0 and 1.
SEED0 = [b"2FYPZPDTACLK", b"QTH9H59SOVJM", b"PR985MYECBNX"]
SEED1 = [b"5ZY4HSUIYKHT", b"PFPN7Q30ROE9", b"4YXWQNBIBIX4"]
FIRST_LINES = {0: SEED0, 1: SEED1}

ALPHABET = b"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"


@functools.lru_cache(maxsize=None)
def formula_list(seed):
    """The 500 codes of seed's list, from the generator's formula alone."""
    state, codes = seed, []
    for _ in range(500):
        code = bytearray()
        for _ in range(12):
            state = (state * 214013 + 2531011) & 0xFFFFFFFF
            code.append(ALPHABET[(state >> 16 & 0x7FFF) % 36])
        codes.append(bytes(code))
    return codes


# SHA-256 of whole lists (LF line ends) by seed, computed once by a few
# lines of Python written from the generator's formula alone (state =
# state * 214013 + 2531011 mod 2^32, symbol = (state >> 16 & 0x7FFF) % 36).
LISTS = {
    0: "b0bb4ae400d7732f0c76a3c326898bd1e0db24f025c46cfb60a7ba48278bd317",
    1: "e19260d1e8af85e5d23079eefa62d4bdc28b42bef031637a7827bc4a7c370435",
    0xA5A5: "c61b71a3d8e8fa295f8f7cc733a1a56667831e2cdca6324eae15b412ea58c5c7",
    0xFFFE: "48092521f1d7081c9402460eedb5f7db3da7e772a6cb27459db5cecb88aa1f5c",
    # 2027-01-01T00:00:00Z, 1,798,761,600 s.
    0xEC80: "fe9afef882157760233ed8e0219a403c7ff6e1f5456326dc6a5fbf7104b2bf7d",
}

# (label, FAKETIME value, seed): every 65,536 s the list comes round again,
# after 2038 and before 1970 alike. A negative reading is given as a date:
# libfaketime reads a leading '-' as an offset.
CLOCKS = [
    ("epoch", "0", 0),
    ("second 1", "1", 1),
    ("65536", "65536", 0),
    ("65537", "65537", 1),
    ("2^31 + 65536, past 2038", "2147549184", 0),
    ("2^32 + 1", "4294967297", 1),
    ("-65536, before 1970", "1969-12-31 05:47:44", 0),
    ("-65535", "1969-12-31 05:47:45", 1),
    ("2^31 + 0xA5A5, high bits of the seed", "2147526053", 0xA5A5),
    ("-2, 0xFFFE before 1970", "1969-12-31 23:59:58", 0xFFFE),
]

LINUX = {"linux"}
WRITE_ERRORS = {
    # label: (what stdout is, expected status, expected stderr after the program's name, platforms)
    "disk full": ("/dev/full", 1, b": write error: No space left on device\n", None),
    "closed": ("closed", 1, b": write error: Bad file descriptor\n", None),
    "broken pipe, SIGPIPE ignored": ("pipe, SIGPIPE ignored", 1,
                                     b": write error: Broken pipe\n", LINUX),
    "broken pipe, SIGPIPE default": ("pipe", -signal.SIGPIPE, None, LINUX),
    # Every write worked; closing failed (through RANDLIST_CLOSE_FAILS).
    "close fails": ("close fails", 1, b": write error: Input/output error\n", LINUX),
}

platform = "linux"
crlf = False
# The CASE names given, and those that named a row.
wanted = set()
matched = set()
# The status of a failed write: randlist's, or randlist-find's with --status.
write_status = 1
command = []
other = []


def fail(msg):
    raise AssertionError(msg)


def expect(label, got, status, out, err):
    """Fails unless got, a run's (status, stdout, stderr), is what a row
    expects; text in text mode is compared with LF line ends, rows for
    spreadsheets as they stand."""
    if crlf:
        # Rows for spreadsheets, and an answer expected with CR LF (a
        # sheet's own line ends), are bytes as they stand.
        text = not got[1].startswith((b"source,", b"seed,", b"batch,")) and b"\r\n" not in out
        got = (got[0], got[1].replace(b"\r\n", b"\n") if text else got[1], got[2].replace(b"\r\n", b"\n"))
    if got != (status, out, err):
        fail(f"{label}: status {got[0]}, stdout {got[1][:300]!r}, stderr {got[2][:300]!r}; "
             f"expected {status}, {out[:300]!r}, {err[:300]!r}")
    print("ok", label)


def chosen(label, platforms=None):
    """Whether the row of label runs: on this platform, and among the CASEs given."""
    if platforms is not None and platform not in platforms:
        return False
    if wanted and label not in wanted:
        return False
    matched.add(label)
    return True


def run(args=(), env=None, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
        preexec=None, restore_signals=True, data=None, program=None, cwd=None, timeout=120):
    full_env = dict(os.environ)
    full_env.update(env or {})
    p = subprocess.run((program or command) + list(args), env=full_env, input=data,
                       stdin=None if data is not None else stdin, stdout=stdout,
                       stderr=subprocess.PIPE, preexec_fn=preexec, cwd=cwd,
                       restore_signals=restore_signals, timeout=timeout)
    return p.returncode, p.stdout, p.stderr


def line_end():
    return b"\r\n" if crlf else b"\n"


def list_size():
    return 3 + len(line_end()) + 500 * (12 + len(line_end()))


def check_codes(lines):
    for line in lines:
        if not re.fullmatch(rb"[0-9A-Z]{12}", line):
            fail(f"data line {line!r}")


def lines_of(out):
    """Checks the whole format and returns the data lines, without line ends."""
    eol = line_end()
    size = list_size()
    if len(out) != size:
        fail(f"{len(out)} bytes, expected {size}")
    if not out.endswith(eol):
        fail("last line has no line end")
    if crlf and out.replace(b"\r\n", b"").count(b"\n"):
        fail("a line ends in a lone LF")
    lines = out[:-len(eol)].split(eol)
    if lines[0] != b"500":
        fail(f"header {lines[0]!r}")
    check_codes(lines[1:])
    return lines[1:]


def clean_run(**kw):
    status, out, err = run(**kw)
    if status != 0 or err:
        fail(f"status {status}, stderr {err!r}")
    lines_of(out)
    return out


def frozen(value):
    lib = os.environ.get("RANDLIST_FAKETIME", "")
    if not lib:
        print("RANDLIST_FAKETIME is not set: name libfaketime.so.1 in it (Debian package faketime;\n"
              "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 on amd64)")
        sys.exit(SKIP)
    if not os.path.exists(lib):
        print(f"RANDLIST_FAKETIME names no file: {lib} (install the Debian package faketime)")
        sys.exit(SKIP)
    env = {"LD_PRELOAD": lib, "FAKETIME": value, "TZ": "UTC", "FAKETIME_NO_CACHE": "1"}
    if not value.startswith("1969"):
        env["FAKETIME_FMT"] = "%s"
    return env


def check_list(label, out, seed):
    """Fails unless out is the list of seed."""
    lines = lines_of(out)
    first = FIRST_LINES.get(seed)
    if first and lines[:3] != first:
        fail(f"{label}: first lines {lines[:3]}, expected {first}")
    digest = hashlib.sha256(out.replace(b"\r\n", b"\n")).hexdigest()
    if digest != LISTS[seed]:
        fail(f"{label}: not the list of seed {seed:#06x}")


def test_clock():
    for label, value, seed in CLOCKS:
        if not chosen(label):
            continue
        out = clean_run(env=frozen(value))
        check_list(label, out, seed)
        if clean_run(env=frozen(value)) != out:
            fail(f"{label}: a second run in the same second differs")
        print("ok", label)


def test_inputs():
    # Seed 0xA5A5: neither an argument below nor SEED could give it.
    env = frozen("42405")
    cases = [
        ("none", dict(env=env)),
        ("arguments", dict(args=["-h", "--version", "-n", "3", "1", "0", "x" * 4096], env=env)),
        ("stdin with data", dict(env=env, data=b"100\n" * 1000)),
        ("stdin closed", dict(env=env, preexec=lambda: os.close(0))),
        ("environment", dict(env=dict(env, SEED="1", RANDLIST_SEED="1", LANG="de_DE.UTF-8",
                                      LC_ALL="fr_FR.UTF-8", TZ="Asia/Tokyo"))),
    ]
    for label, kw in cases:
        if not chosen(label):
            continue
        check_list(label, clean_run(**kw), 0xA5A5)
        print("ok", label)


def test_format():
    if chosen("the list's format"):
        clean_run()
        print("ok the list's format")


def host_list_of(seconds):
    """The lists of the given seconds, as this host's build makes them, each with its second."""
    host = [os.environ["RANDLIST_HOST"]]
    lists = {}
    for second in seconds:
        status, got, _ = run(env=frozen(str(second)), program=host)
        if status == 0:
            lists[got] = second
    return lists


def test_host_list():
    """The list of a clock second during the run, as this host's build makes it."""
    if not chosen("the list of now"):
        return
    # A coarse clock may still give the second before this process's.
    before = int(time.time()) - 1
    out = clean_run().replace(b"\r\n", b"\n")
    after = int(time.time())
    lists = host_list_of(range(before, after + 1))
    if out not in lists:
        fail(f"not the list of any second from {before} to {after}")
    print("ok: the list of second", lists[out])


# DOS clock readings (UTC) set at the start of a DOSBox run, with a command
# tail for one of them, whose seed no argument could give.
DOS_CLOCKS = [
    # (label, clock, command tail)
    ("leap day", "2024-02-29 12:00:00", []),
    ("past 2^31 seconds", "2038-01-19 03:14:08", []),
    ("2100, no leap year", "2100-03-01 00:00:00", []),
    ("last year of DOS dates", "2107-12-31 23:59:50", []),
    ("at midnight", "2026-12-31 23:59:59", []),
    ("command tail", "2030-06-15 10:20:30", ["-h", "1", "0", "42405", "SEED=1"]),
]


def test_set_clock():
    """The list of the emulator's clock second, at the host's clock and at set readings.

    The emulator keeps time in ticks of 1/18.2 s, so a reading may come
    out a second before the one set, or run on a second or two."""
    if chosen("host clock"):
        before = int(time.time())
        out = clean_run().replace(b"\r\n", b"\n")
        after = int(time.time())
        if out not in host_list_of(range(before - 1, after + 1)):
            fail(f"not the list of any second from {before - 1} to {after}")
        print("ok host clock")
    for label, clock, tail in DOS_CLOCKS:
        if not chosen(label):
            continue
        t = calendar.timegm(time.strptime(clock, "%Y-%m-%d %H:%M:%S"))
        out = clean_run(args=tail, env={"RANDLIST_DOS_CLOCK": clock}).replace(b"\r\n", b"\n")
        lists = host_list_of(range(t - 1, t + 3))
        if out not in lists:
            fail(f"{label}: not the list of any second from {t - 1} to {t + 2}")
        print("ok", label, "at", lists[out] - t, "s")


def test_disk_full():
    """A write that cannot complete ends with status 1, having written a prefix."""
    if not chosen("disk full"):
        return
    status, out, _ = run()
    eol = line_end()
    if status != 1:
        fail(f"status {status}, expected 1")
    if not out.startswith(b"500" + eol) or len(out) >= list_size():
        fail(f"{len(out)} bytes: not a part of a list")
    check_codes(out.split(eol)[1:-1])
    print("ok", len(out), "bytes")


def test_disk_part_full():
    """A disk that fills part-way through the list: status and message as
    for one full from the start, and a part of the list written."""
    if not chosen("a disk that fills part-way"):
        return
    with tempfile.TemporaryDirectory() as d:
        # Four pages, three of them taken: room for 4,096 bytes of the list.
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", d],
                          stderr=subprocess.DEVNULL).returncode != 0:
            fail("a disk that fills part-way: mounting a small tmpfs needs root")
        try:
            with open(os.path.join(d, "fill"), "wb") as f:
                f.write(b"\0" * 10000)
            path = os.path.join(d, "list.txt")
            fd = os.open(path, os.O_WRONLY | os.O_CREAT)
            try:
                status, _, err = run(stdout=fd)
            finally:
                os.close(fd)
            with open(path, "rb") as f:
                written = f.read()
        finally:
            subprocess.run(["umount", d])
    want = program_name() + b": write error: No space left on device\n"
    if (status, err.replace(b"\r\n", b"\n")) != (write_status, want):
        fail(f"a disk that fills part-way: status {status}, stderr {err!r}")
    if not written or len(written) >= list_size() or not written.startswith(b"500" + line_end()):
        fail(f"a disk that fills part-way: {len(written)} bytes written")
    print("ok a disk that fills part-way,", len(written), "bytes written")


def test_write_errors():
    for label, (target, status, message, platforms) in WRITE_ERRORS.items():
        if not chosen(label, platforms):
            continue
        kw = {}
        fd = None
        if target == "/dev/full":
            fd = kw["stdout"] = os.open("/dev/full", os.O_WRONLY)
        elif target == "closed":
            kw["preexec"] = lambda: os.close(1)
        elif target == "close fails":
            helper = os.environ.get("RANDLIST_CLOSE_FAILS", "")
            if not os.path.exists(helper):
                fail(f"{label}: RANDLIST_CLOSE_FAILS names no helper: {helper!r}")
            kw["program"] = [helper, "1", str(errno.EIO)] + command
            fd = kw["stdout"] = os.open(os.devnull, os.O_WRONLY)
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
        if message is not None:
            message = program_name() + message
            status = write_status
        else:
            message = b""
        if (got_status, err) != (status, message):
            fail(f"{label}: status {got_status}, stderr {err!r}; "
                 f"expected {status}, {message!r}")
        print("ok", label)


def program_name():
    """The name the program under test gives itself in messages."""
    for word in command:
        base = os.path.basename(word)
        if base.startswith("randlist"):
            return base.removesuffix(".exe").encode()
    fail(f"no program in {command}")


# randlist-find, with the clock of its reports fixed by -b. The seconds of
# a seed were worked out once by hand: 2026-01-01T00:00:00Z is 1767225600,
# which is 47,360 mod 65,536, so seed 0's latest second then is 47,360 s
# earlier. Codes said to be in no list, and seeds 0, 1 and 65535 sharing
# no code with another list, come from a separate program that made all
# 65,536 lists once.
B = ["-b", "2026-01-01T00:00:00Z"]
USAGE = (b"usage: randlist-find [-j threads] [-L] [-z] [-a time] [-b time] [-c column] [-d char] [-F format] "
         b"[-f file]... [-r batch]... [-p file]... [-u] [code ...]\n"
         b"       randlist-find [-L] -l time\n"
         b"       randlist-find [-L] [-z] [-a time] [-b time] [-F format] -o time\n"
         b"       randlist-find -h | -V\n")
BAD_TIME = (b"': expected Unix seconds, @seconds, or a date and time such as "
            b"2026-12-23T07:00:00Z, 2026-12-23 08:00:00+01:00 or 2026-12-23 08:00:00 (local time), within the "
            b"years 0000 to 9999 UTC; a local time that the clock skips needs its zone or offset\n")
# -a and -b take a date alone too.
BAD_WINDOW_TIME = BAD_TIME.replace(b" (local time), ", b" (local time), or a date alone such as 2026-12-23 "
                                   b"(local) or 2026-12-23Z, ")
SEED0_1 = b"2FYPZPDTACLK 0 1 1970-01-01T00:00:00Z\n"


def manual_usage():
    """The usage as the manual's SYNOPSIS gives it, read from its macros."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "man", "randlist-find.1")
    forms, inside = [], False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith(".Sh"):
                inside = line.strip() == ".Sh SYNOPSIS"
                continue
            words = line[1:].split()
            if not inside or not words:
                continue
            if words == ["Nm"]:
                forms.append(["randlist-find"])
                continue
            out, flag, optional = [], False, False
            for w in words:
                if w == "Op":
                    optional = True
                elif w in ("Fl", "Ar"):
                    flag = w == "Fl"
                else:
                    out.append("-" + w if flag and w != "|" else w)
            text = " ".join(out)
            forms[-1].append(f"[{text}]" if optional else text)
    # The manual sets a repeated option's "..." apart by a blank.
    lines = [" ".join(form).replace("] ...", "]...") for form in forms]
    return ("usage: " + "\n       ".join(lines) + "\n").encode()


def manual_formats():
    """The formats that the manual's -F lists, in its order."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "man", "randlist-find.1")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    item = text.split(".It Fl F Ar format\n", 1)[1].split("in either case.", 1)[0]
    return re.findall(r"^\.Cm (\w+)", item, re.M)


def usage_error(why):
    return b"randlist-find: " + why + b"\n" + USAGE


def incomplete(code, place=b""):
    """The message for a code's first symbols alone, its letters and digits counted."""
    n = sum(1 for c in code.decode() if c.isalnum())
    return b"randlist-find: " + place + b"incomplete code '" + code + b"': %d of 12 symbols\n" % n


def invalid(code, place=b""):
    return b"randlist-find: " + place + b"invalid code '" + code + b"': expected 12 letters or digits\n"


# A code of seed 0's list with a U, and it with a V in its place.
UV = next((c.replace(b"U", b"V", 1), c) for c in formula_list(0) if b"U" in c)

FIND = [
    # (label, arguments, status, stdout, stderr: bytes, or a pattern it must match)
    ("found, lower case, by seed", B + ["t4ayykwl31r7", "2FYPZPDTACLK"], 0,
     b"2FYPZPDTACLK 0 1 2025-12-31T10:50:40Z\nT4AYYKWL31R7 42405 500 2025-12-31T22:37:25Z\n", b""),
    ("in two lists", ["-b", "1767225600", "Y61XK8TLPEEE"], 0,
     b"Y61XK8TLPEEE 23912 2 2025-12-31T17:29:12Z\nY61XK8TLPEEE 25844 1 2025-12-31T18:01:24Z\n", b""),
    ("the last seed", ["-b", "0", "GOVMX3QQ7TI9"], 0, b"GOVMX3QQ7TI9 65535 1 1969-12-31T23:59:59Z\n", b""),
    ("not found, the last one given too, in the order given",
     ["-b", "0", "ZZZZZZZZZZZ1", "2fypzpdtaclk", "ZZZZZZZZZZZ0"], 1, SEED0_1,
     b"randlist-find: ZZZZZZZZZZZ1: not found\nrandlist-find: ZZZZZZZZZZZ0: not found\n"),
    ("-b before 1970", ["-b", "-1", "5ZY4HSUIYKHT"], 0,
     b"5ZY4HSUIYKHT 1 1 1969-12-31T05:47:45Z\n", b""),
    ("ill-formed, the rest still found", ["-b", "0", "AB/12", "2FYPZPDTACLK"], 1, SEED0_1,
     invalid(b"AB/12")),
    ("too long", ["-b", "0", "2FYPZPDTACLK0", "2FYPZPDTACLK"], 1, SEED0_1, invalid(b"2FYPZPDTACLK0")),
    ("a code's first symbols alone, plainly or in groups", ["-b", "0", "2", "2fyp-zpdt", "2FYPZPDTACL", "2FYP-"], 1,
     b"", incomplete(b"2") + incomplete(b"2fyp-zpdt") + incomplete(b"2FYPZPDTACL") + invalid(b"2FYP-")),
    ("control characters and a long line, escaped and cut", ["A\x01B\\C\x1b[31m\x7f", "X" * 41], 1, b"",
     invalid(b"A\\x01B\\\\C\\x1b[31m\\x7f") + invalid(b"X" * 40 + b"...")),
    ("blanks and the count line, as in a list", ["-b", "0", " 2FYPZPDTACLK\t", "500"], 0, SEED0_1, b""),
    ("U and V read as each other", ["-b", "0", UV[0].decode()], 1, b"",
     b"randlist-find: %s: not found (did you mean %s?)\n" % UV),
    ("two blanks between groups: no code", ["-b", "0", "2FYP  ZPDT ACLK"], 1, b"", invalid(b"2FYP  ZPDT ACLK")),
    ("-o: an overlap with no second in the window is none", ["-a", "@23912", "-b", "@23912", "-o", "@23912"], 1, b"",
     b"randlist-find: @23912: no other list shares codes\n"),
    ("codes a slip from one in a list: offered", ["-b", "0", "2FYPZPDTACIK", "F2YPZPDTACLK", "ZZZZZZZZZZZ0"], 1,
     b"", b"randlist-find: 2FYPZPDTACIK: not found (did you mean 2FYPZPDTACLK?)\n"
     b"randlist-find: F2YPZPDTACLK: not found (did you mean 2FYPZPDTACLK?)\n"
     b"randlist-find: ZZZZZZZZZZZ0: not found\n"),
    ("a code given 1000 times, reported once, its repeats told", ["-b", "0"] + ["2FYPZPDTACLK"] * 1000, 0, SEED0_1,
     b"randlist-find: 2FYPZPDTACLK: read 1000 times (first argument 1)\n"),
    ("-o ahead", B + ["-o", "23912"], 0, b"25844 2025-12-31T18:01:24Z 499 1\n", b""),
    ("-o behind, ISO time", B + ["-o", "1970-01-01T07:10:44Z"], 0,
     b"23912 2025-12-31T17:29:12Z 499 -1\n", b""),
    ("-o, no overlap", ["-o", "0"], 1, b"", b"randlist-find: 0: no other list shares codes\n"),
    ("options after codes", ["2FYPZPDTACLK", "-j", "2", "-b", "0"], 0, SEED0_1, b""),
    ("options joined to their values", ["-b0", "-j2", "2FYPZPDTACLK"], 0, SEED0_1, b""),
    ("-- ends the options", ["-b", "0", "--", "-b"], 1, b"", invalid(b"-b")),
    ("RFC 3339 times", ["-b", "2026-01-01 01:00:00.75+01:00", "-o", "@23912"], 0,
     b"25844 2025-12-31T18:01:24Z 499 1\n", b""),
    ("no codes on standard input: nothing found", [], 1, b"", b""),
    ("-b alone", ["-b", "0"], 1, b"", b""),
    ("-h", ["-h"], 0, USAGE, b""),
    ("--help", ["2FYPZPDTACLK", "--help"], 0, USAGE, b""),
    ("-V", ["-V"], 0, b"randlist-find 1.0\n", b""),
    ("--version", ["--version"], 0, b"randlist-find 1.0\n", b""),
    ("-l and a code", ["-l", "0", "2FYPZPDTACLK"], 2, b"", usage_error(b"-l takes no codes")),
    ("-l and a file", ["-f", "-", "-l", "0"], 2, b"", usage_error(b"-l takes no codes")),
    ("-o and a code", ["-o", "0", "2FYPZPDTACLK"], 2, b"", usage_error(b"-o takes no codes")),
    ("-l and -o", ["-l", "0", "-o", "0"], 2, b"", usage_error(b"-l and -o cannot be combined")),
    ("-u with -F summary", ["-u", "-F", "summary"], 2, b"", usage_error(b"-F summary has no meaning with -u")),
    ("-u and codes", ["-u", "2FYPZPDTACLK"], 2, b"", usage_error(b"-u reads one file or the standard input, a code a line")),
    ("-u with -l", ["-u", "-l", "0"], 2, b"", usage_error(b"-u has no meaning with -l")),
    ("-b with -l", ["-b", "0", "-l", "0"], 2, b"", usage_error(b"-b has no meaning with -l")),
    ("-j with -l", ["-j", "2", "-l", "0"], 2, b"", usage_error(b"-j has no meaning with -l")),
    ("-j with -o", ["-o", "0", "-j", "2"], 2, b"", usage_error(b"-j has no meaning with -o")),
    ("-o twice", ["-o", "0", "-o", "1"], 2, b"", usage_error(b"-o given twice")),
    ("-b twice", ["-b", "0", "-b", "1", "2FYPZPDTACLK"], 2, b"", usage_error(b"-b given twice")),
    ("-j 0", ["-j", "0", "2FYPZPDTACLK"], 2, b"",
     b"randlist-find: invalid thread count '0': expected 1 to 1024\n"),
    ("-j 1025", ["-j1025", "2FYPZPDTACLK"], 2, b"",
     b"randlist-find: invalid thread count '1025': expected 1 to 1024\n"),
    ("-j not a number", ["-j", "two", "2FYPZPDTACLK"], 2, b"",
     b"randlist-find: invalid thread count 'two': expected 1 to 1024\n"),
    ("-j 1024, the most", ["-j", "1024", "-b", "0", "2FYPZPDTACLK"], 0, SEED0_1, b""),
    ("-j with a sign", ["-j", "+2", "2FYPZPDTACLK"], 2, b"",
     b"randlist-find: invalid thread count '+2': expected 1 to 1024\n"),
    ("-j with a blank", ["-j", " 2", "2FYPZPDTACLK"], 2, b"",
     b"randlist-find: invalid thread count ' 2': expected 1 to 1024\n"),
    ("-j twice", ["-j", "1", "-j", "2", "2FYPZPDTACLK"], 2, b"", usage_error(b"-j given twice")),
    ("an echo of exactly 40 bytes, not cut", ["-b", "0", "X" * 40, "2FYPZPDTACLK"], 1, SEED0_1,
     invalid(b"X" * 40)),
    ("a missing file alone", ["-f", "missing.txt"], 2, b"",
     b"randlist-find: missing.txt: No such file or directory\n"),
    ("-b without its time", ["2FYPZPDTACLK", "-b"], 2, b"", usage_error(b"-b needs an argument")),
    ("unknown option", ["-x", "2FYPZPDTACLK"], 2, b"", usage_error(b"unknown option '-x'")),
    ("unknown long option", ["--verbose", "2FYPZPDTACLK"], 2, b"", usage_error(b"unknown option '--verbose'")),
    ("February 30", ["-l", "2026-02-30T00:00:00Z"], 2, b"",
     b"randlist-find: invalid time '2026-02-30T00:00:00Z" + BAD_TIME),
    ("September 31", ["-l", "2026-09-31T00:00:00Z"], 2, b"",
     b"randlist-find: invalid time '2026-09-31T00:00:00Z" + BAD_TIME),
    ("24:00:00", ["-o", "2026-01-01T24:00:00Z"], 2, b"",
     b"randlist-find: invalid time '2026-01-01T24:00:00Z" + BAD_TIME),
    ("leap second", ["-b", "2016-12-31T23:59:60Z", "2FYPZPDTACLK"], 2, b"",
     b"randlist-find: invalid time '2016-12-31T23:59:60Z" + BAD_WINDOW_TIME),
    ("offset past 23:59", ["-l", "2026-01-01T00:00:00+24:00"], 2, b"",
     b"randlist-find: invalid time '2026-01-01T00:00:00+24:00" + BAD_TIME),
    ("past 9999", ["-l", "9999-12-31T23:30:00-01:00"], 2, b"",
     b"randlist-find: invalid time '9999-12-31T23:30:00-01:00" + BAD_TIME),
    ("not a time", ["-l", "noon"], 2, b"", b"randlist-find: invalid time 'noon" + BAD_TIME),
    ("-l takes no date alone", ["-l", "2026-03-01"], 2, b"", b"randlist-find: invalid time '2026-03-01" + BAD_TIME),
]


def answer_line(proc, line, timeout=10):
    """Writes a line to proc and reads one line of its answer, which must
    come before the input ends."""
    import select
    proc.stdin.write(line + b"\n")
    proc.stdin.flush()
    ready, _, _ = select.select([proc.stdout], [], [], timeout)
    if not ready:
        proc.kill()
        fail(f"-u: no answer to {line!r} within {timeout} s, the input still open")
    return proc.stdout.readline()


def check_lines():
    """-u: each line answered while the input is still open, in text and
    JSON; a code read on an earlier line told with that line's number; the
    status of the whole at the end."""
    program = command
    lines = [b"2FYPZPDTACLK", b"ZZZZZZZZZZZ0", b"2fyp-zpdt-aclk", b"AB/12", b"2FYP"]
    proc = subprocess.Popen(program + ["-u", "-b", "0", "-F", "json"], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    got = [json.loads(answer_line(proc, line)) for line in lines]
    proc.stdin.close()
    status = proc.wait()
    want = [("found", 0, 1, None), ("not found", None, None, None), ("found", 0, 1, "1"),
            ("invalid", None, None, None), ("incomplete", None, None, None)]
    have = [(o["status"], o["seed"], o["entry"], o["first_row"]) for o in got]
    if status != 1 or have != want or [o["row"] for o in got] != [1, 2, 3, 4, 5]:
        fail(f"-u as JSON: status {status}, {have} against {want}")
    proc = subprocess.Popen(program + ["-u", "-b", "0"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    first = answer_line(proc, b"2FYPZPDTACLK")
    proc.stdin.write(b"2FYPZPDTACLK\n")
    proc.stdin.close()
    out, err = proc.stdout.read(), proc.stderr.read()
    if (proc.wait(), first + out, err) != (0, SEED0_1 * 2, b"randlist-find: 2FYPZPDTACLK: read 2 times (first -:1)\n"):
        fail(f"-u as text: {first + out!r}, stderr {err!r}")
    print("ok -u: each line answered as it is read")


def check_readme_till(d):
    """README's till, run as it stands against a batch of seed 0 whose
    file's time gives it."""
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "README.md"), encoding="utf-8") as f:
        readme = f.read()
    code = readme.split("```python\n", 1)[1].split("```", 1)[0]
    t = 1767225600 - 1767225600 % 65536
    with open(os.path.join(d, "gutscheine-1.txt"), "wb") as f:
        f.write(b"500\n" + b"".join(c + b"\n" for c in formula_list(0)))
    os.utime(os.path.join(d, "gutscheine-1.txt"), (t, t))
    bin_dir = os.path.join(d, "bin")
    os.mkdir(bin_dir)
    os.symlink(command[-1], os.path.join(bin_dir, "randlist-find"))
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
    got = subprocess.run([sys.executable, "-c", code], cwd=d, env=env, capture_output=True, timeout=60)
    want = ("2FYP-ZPDT-ACLK found gutscheine-1.txt %s []\n"
            "2FYPZPDTACIK not found None None ['2FYPZPDTACLK']\n"
            "2FYP incomplete None None []\nexit 1\n" % utc(t).decode()).encode()
    if got.returncode != 0 or got.stdout != want:
        fail(f"README's till: {got.returncode}, {got.stdout!r} against {want!r}, stderr {got.stderr!r}")
    print("ok README's till")


def test_find():
    if chosen("-u: each line answered as it is read", LINUX):
        check_lines()
    if chosen("README's till", LINUX):
        with tempfile.TemporaryDirectory() as d:
            check_readme_till(d)
    if chosen("the usage is the manual's SYNOPSIS"):
        if manual_usage() != USAGE:
            fail(f"the manual's SYNOPSIS gives {manual_usage()!r}, the tests' usage {USAGE!r}")
        print("ok the usage is the manual's SYNOPSIS")
    if chosen("the formats are the manual's"):
        # The program's list, from its one table, in its own message.
        err = run(["-F", "none", "2FYPZPDTACLK"])[2]
        listed = re.search(rb"expected (.*?)\r?\n", err).group(1).decode()
        names = re.split(r", | or ", listed)
        if names != manual_formats() or len(names) < 4:
            fail(f"-F: the program has {names}, the manual {manual_formats()}")
        print("ok the formats are the manual's")
    for label, args, status, out, err in FIND:
        if not chosen(label):
            continue
        got_status, got_out, got_err = run(args)
        if crlf:
            got_out = got_out.replace(b"\r\n", b"\n")
            got_err = got_err.replace(b"\r\n", b"\n")
        err_ok = err.fullmatch(got_err) if isinstance(err, re.Pattern) else got_err == err
        if got_status != status or got_out != out or not err_ok:
            fail(f"{label}: status {got_status}, stdout {got_out[:200]!r}, stderr {got_err!r}; "
                 f"expected {status}, {out[:200]!r}, {err!r}")
        print("ok", label)
    # Windows programs answer /? with their help; after -- it is a code.
    for label, args, status, out, err in (("/? on Windows", ["/?"], 0, USAGE, b""),
                                          ("/? after --", ["--", "/?"], 1, b"", invalid(b"/?"))):
        if chosen(label, {"wine"}):
            expect(label, run(args), status, out, err)
    if chosen("each way forced by its name"):
        check_forced_ways()
        print("ok each way forced by its name")


def check_forced_ways():
    """Each way of searching, forced by its name, gives the same answer:
    seed 0's list, the last seed's first code and one in no list."""
    listing = b"500\n" + b"".join(c + b"\n" for c in formula_list(0))
    want = places(listing, 0, b"1970-01-01T00:00:00Z") + b"GOVMX3QQ7TI9 65535 1 1969-12-31T23:59:59Z\n"
    for way in ("solve", "pass, plain"):
        got = run(["-b", "0"], data=listing + b"GOVMX3QQ7TI9\nZZZZZZZZZZZ0\n", env={"RANDLIST_METHOD": way})
        if crlf:
            got = (got[0], got[1].replace(b"\r\n", b"\n"), got[2].replace(b"\r\n", b"\n"))
        if got != (1, want, b"randlist-find: ZZZZZZZZZZZ0: not found\n"):
            fail(f"RANDLIST_METHOD={way}: status {got[0]}, stdout {got[1][:100]!r}, stderr {got[2]!r}")
    got = run(["2FYPZPDTACLK"], env={"RANDLIST_METHOD": "pass"})
    if got[:2] != (2, b"") or b"RANDLIST_METHOD: no way of searching named 'pass'" not in got[2]:
        fail(f"RANDLIST_METHOD=pass: status {got[0]}, stderr {got[2]!r}")


def places(listing, seed, when):
    """The lines randlist-find -b 0 prints for every code of a list."""
    codes = listing.replace(b"\r\n", b"\n").split(b"\n")[1:-1]
    return b"".join(b"%s %d %d %s\n" % (c, seed, n, when) for n, c in enumerate(codes, 1))


def test_find_input():
    """Codes from files and standard input, as people keep them."""
    lists = {}
    for seed in (0, 1):
        status, out, _ = run(["-l", str(seed)])
        check_list(f"-l {seed}", out, seed)
        lists[seed] = out.replace(b"\r\n", b"\n")
    list0, list1 = lists[0], lists[1]
    found0 = places(list0, 0, b"1970-01-01T00:00:00Z")
    found1 = places(list1, 1, b"1969-12-31T05:47:45Z")
    last = b"GOVMX3QQ7TI9 65535 1 1969-12-31T23:59:59Z\n"
    not_found = b"randlist-find: ZZZZZZZZZZZ0: not found\nrandlist-find: ZZZZZZZZZZZ1: not found\n"
    # Some 4 MB, read in four pieces with -j 4: sized so that the cuts fall
    # inside a line of padding, inside list1, and inside a CR LF line.
    pad = b"ZZZZZZZZZZZ2\n" * 150000
    big = list0 + pad + list1 + b" AB/12\n" + b"ZZZZZZZZZZZ2\r\n" * 139300 + b"ZZZZZZZZZZZ0\n"
    big_err = (invalid(b"AB/12", b"codes.txt:151003: ") + b"randlist-find: ZZZZZZZZZZZ2: not found\n"
               b"randlist-find: ZZZZZZZZZZZ0: not found\n"
               b"randlist-find: ZZZZZZZZZZZ2: read 289300 times (first codes.txt:502)\n")
    # More "not found" lines than one thread formats, in the order given.
    many = [b"ZZZZ%08d" % (i * 7919 % 20000) for i in range(20000)]
    many_err = b"".join(b"randlist-find: %s: not found\n" % c for c in many)
    cases = [
        # (label, file's bytes, arguments after -b 0, standard input, status, stdout, stderr)
        ("a list as randlist wrote it", list0, ["-f", "codes.txt"], None, 0, found0, b""),
        ("two lists appended, CR LF, and more codes", (list0 + list1).replace(b"\n", b"\r\n"),
         ["-f", "codes.txt", "ZZZZZZZZZZZ0", "ZZZZZZZZZZZ1"], None, 1, found0 + found1, not_found),
        ("UTF-16 with its byte-order mark", "\ufeffGOVMX3QQ7TI9\r\n2fypzpdtaclk\r\n".encode("utf-16-le"),
         ["-f", "codes.txt"], None, 0, SEED0_1 + last, b""),
        ("UTF-8 byte-order mark, final Ctrl-Z", b"\xef\xbb\xbfGOVMX3QQ7TI9\r\n\x1a",
         ["-f", "codes.txt"], None, 0, last, b""),
        ("standard input by default", None, [], b"GOVMX3QQ7TI9\r\n", 0, last, b""),
        ("standard input as -", None, ["-", "2FYPZPDTACLK"], b"GOVMX3QQ7TI9\n", 0, SEED0_1 + last, b""),
        ("standard input as -f -", None, ["-f", "-"], list1, 0, found1, b""),
        ("a file that cannot be read", b"", ["-f", "missing.txt", "2FYPZPDTACLK"], None, 2, SEED0_1,
         b"randlist-find: missing.txt: No such file or directory\n"),
        ("a bad line in the middle", b"2FYPZPDTACLK\n AB/12\xc3\xa9\r\n\nGOVMX3QQ7TI9", ["-f", "codes.txt"], None,
         1, SEED0_1 + last, invalid(b"AB/12\\xc3\\xa9", b"codes.txt:2: ")),
        ("duplicates across operands and files", b"ZZZZZZZZZZZ0\n2FYPZPDTACLK\n",
         ["2fypzpdtaclk", "-f", "codes.txt", "ZZZZZZZZZZZ0", "ZZZZZZZZZZZ1", "-f", "codes.txt"], None, 1,
         SEED0_1, not_found + b"randlist-find: 2FYPZPDTACLK: read 3 times (first argument 1)\n"
         b"randlist-find: ZZZZZZZZZZZ0: read 3 times (first codes.txt:1)\n"),
        ("count lines only: nothing found", b"500\n500\r\n\n", ["-f", "codes.txt"], None, 1, b"", b""),
        ("20,000 codes not found", b"\n".join(many), ["-f", "codes.txt"], None, 1, b"", many_err),
        ("a file read in pieces", big, ["-j", "4", "-f", "codes.txt"], None, 1, found0 + found1, big_err),
        ("UTF-16 big-endian", "\ufeffGOVMX3QQ7TI9\r\n".encode("utf-16-be"), ["-f", "codes.txt"], None, 0,
         last, b""),
        ("a surrogate pair, and high surrogates alone",
         "\ufeff\U0001F600\r\n\ud83d2FYPZPDTACLK\r\n\ud83d\r\nGOVMX3QQ7TI9\r\n\ud83d".encode(
             "utf-16-le", "surrogatepass"), ["-f", "codes.txt"], None, 1, last,
         invalid(b"\\xf0\\x9f\\x98\\x80", b"codes.txt:1: ")
         + invalid(b"\\xed\\xa0\\xbd2FYPZPDTACLK", b"codes.txt:2: ")
         + invalid(b"\\xed\\xa0\\xbd", b"codes.txt:3: ") + invalid(b"\\xed\\xa0\\xbd", b"codes.txt:5: ")),
        ("a Ctrl-Z with lines after it, on standard input", None, [], b"GOVMX3QQ7TI9\n\x1a\n2FYPZPDTACLK\n",
         1, SEED0_1 + last, invalid(b"\\x1a", b"-:2: ")),
        ("standard input of more than 64 KB, each code read 20 times", None, [], list0 * 20, 0, found0,
         b"".join(b"randlist-find: %s: read 20 times (first -:%d)\n" % (c, n)
                  for n, c in enumerate(list0.split(b"\n")[1:-1], 2))),
        ("a directory", None, ["-f", "."], None, 2, b"", b"randlist-find: .: Is a directory\n"),
        ("a CR inside a line, escaped", b"AB\rCD\r\n2FYPZPDTACLK\n", ["-f", "codes.txt"], None, 1, SEED0_1,
         invalid(b"AB\\rCD", b"codes.txt:1: ")),
    ]
    for label, content, args, data, status, out, err in cases:
        if not chosen(label):
            continue
        with tempfile.TemporaryDirectory() as d:
            if content is not None:
                with open(os.path.join(d, "codes.txt"), "wb") as f:
                    f.write(content)
            got = run(["-b", "0"] + args, cwd=d, data=data)
        if crlf:
            got = (got[0], got[1].replace(b"\r\n", b"\n"), got[2].replace(b"\r\n", b"\n"))
        if got != (status, out, err):
            fail(f"{label}: status {got[0]}, stdout {got[1][:200]!r}, stderr {got[2][:300]!r}; "
                 f"expected {status}, {out[:200]!r}, {err[:300]!r}")
        print("ok", label)
    # Nothing to write is no write error, even with standard output closed.
    if chosen("closed standard output, nothing written"):
        status, _, err = run(["ZZZZZZZZZZZ0"], preexec=None if crlf else lambda: os.close(1),
                             stdout=subprocess.DEVNULL if crlf else subprocess.PIPE)
        if (status, err.replace(b"\r\n", b"\n")) != (1, b"randlist-find: ZZZZZZZZZZZ0: not found\n"):
            fail(f"closed standard output, nothing written: status {status}, stderr {err!r}")
        print("ok closed standard output, nothing written")
    if chosen("more found lines than one thread formats, in order"):
        check_many_found()
    if chosen("a terminal on standard input, and only there", LINUX):
        check_terminal()
    check_names()


def check_names():
    """File names as people give them: with wildcards, which the program
    expands on Windows and the shell on Linux, and in any script."""
    rows = [
        # (label, platforms, arguments, status, stdout, stderr)
        ("wildcards, in name order", {"wine"}, ["-F", "csv", "-f", "codes-*.txt"], 0,
         CSV_HEAD + b"codes-1.txt,1,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,,\r\n"
         b"codes-2.txt,1,GOVMX3QQ7TI9,GOVMX3QQ7TI9,found,65535,1,1969-12-31T23:59:59Z,,\r\n", b""),
        ("a wildcard that matches nothing", {"wine"}, ["-f", "none-?.txt"], 2, b"",
         b"randlist-find: none-?.txt: No such file or directory\n"),
        ("a * that is part of a name", LINUX, ["-f", "codes-*.txt"], 0, b"GOVMX3QQ7TI9 65535 1 1969-12-31T23:59:59Z\n",
         b""),
        ("names outside the ANSI code page", None, ["-f", "\ucf54\ub4dc.txt", "-f", "\uc5c6\uc74c.txt"], 2, SEED0_1,
         "randlist-find: \uc5c6\uc74c.txt: No such file or directory\n".encode()),
    ]
    for label, platforms, args, status, out, err in rows:
        if not chosen(label, platforms):
            continue
        with tempfile.TemporaryDirectory() as d:
            files = {"codes-1.txt": b"2FYPZPDTACLK\n", "codes-2.txt": b"GOVMX3QQ7TI9\n", "\ucf54\ub4dc.txt": b"2FYPZPDTACLK\n"}
            if platform == "linux":
                files["codes-*.txt"] = b"GOVMX3QQ7TI9\n"
            for name, content in files.items():
                with open(os.path.join(d, name), "wb") as f:
                    f.write(content)
            got = run(["-b", "0"] + args, cwd=d)
        expect(label, got, status, out, err)


def check_many_found():
    """Every place of 34 lists (17,000 lines), in seed and entry order; a code
    that also lies in another list may add that place."""
    seeds = range(2, 36)
    data = b"".join(b"\n".join(formula_list(seed)) + b"\n" for seed in seeds)
    status, out, err = run(["-b", "0", "-f", "-"], data=data)
    if status != 0 or err:
        fail(f"many found lines: status {status}, stderr {err[:200]!r}")
    got = []
    for line in out.replace(b"\r\n", b"\n").split(b"\n")[:-1]:
        code, seed, entry, when = line.split(b" ")
        seed, entry = int(seed), int(entry)
        latest = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(-((-seed) % 65536))).encode()
        if formula_list(seed)[entry - 1] != code or when != latest:
            fail(f"many found lines: {line!r} is no place of its code")
        got.append((seed, entry))
    if got != sorted(got) or len(set(got)) != len(got):
        fail("many found lines: not in seed and entry order")
    missing = {(seed, n) for seed in seeds for n in range(1, 501)} - set(got)
    if missing:
        fail(f"many found lines: {len(missing)} places missing, such as {min(missing)}")
    # A code not found among the first of more codes than one chunk of
    # lines holds (16,384): the status still says so.
    status, _, err = run(["-b", "0", "-f", "-"], data=b"ZZZZZZZZZZZ0\n" + data)
    if status != 1 or err.replace(b"\r\n", b"\n") != b"randlist-find: ZZZZZZZZZZZ0: not found\n":
        fail(f"one not found before 17,000 found: status {status}, stderr {err[:200]!r}")
    print("ok", len(got), "found lines in order")


def check_terminal():
    """Standard input a terminal: nothing to wait for. Another descriptor a
    terminal: standard input is read as ever."""
    master, slave = pty.openpty()
    try:
        try:
            got = run(["-b", "0"], stdin=slave, timeout=10)
        except subprocess.TimeoutExpired:
            fail("a terminal on standard input: it waits for typing")
        if got != (2, b"", usage_error(b"no codes given")):
            fail(f"a terminal on standard input: {got!r}")
        status, _, err = run(["-b", "0"], data=b"2FYPZPDTACLK\n", stdout=slave)
        shown = os.read(master, 4096).replace(b"\r\n", b"\n")
        if (status, shown, err) != (0, SEED0_1, b""):
            fail(f"a terminal on standard output: status {status}, shown {shown!r}, stderr {err!r}")
    finally:
        os.close(master)
        os.close(slave)
    print("ok a terminal on standard input, and only there")


def test_find_limits():
    """Threads and memory that run out: the search goes on with the threads
    that started, or says in one line why it stopped."""
    listing = b"500\n" + b"".join(c + b"\n" for c in formula_list(0))
    found0 = places(listing, 0, b"1970-01-01T00:00:00Z")
    with tempfile.TemporaryDirectory() as d:
        # Where another user may run it.
        os.chmod(d, 0o755)
        program = os.path.join(d, os.path.basename(command[0]))
        shutil.copy(command[0], program)
        if chosen("one thread allowed"):
            # Root is not held to the limit: run as nobody.
            user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] if os.geteuid() == 0 else []
            got = run(["-j", "4", "-b", "0"], data=listing,
                      program=user + ["prlimit", "--nproc=1", program])
            if got != (0, found0, b""):
                fail(f"one thread allowed: status {got[0]}, stdout {got[1][:100]!r}, stderr {got[2]!r}")
            print("ok one thread allowed")
        if chosen("memory that runs out"):
            # More codes than 40 MB can hold, whatever else the search needs.
            data = b"AB/12\n" + b"".join(b"ZZZZ%08d\n" % i for i in range(4000000))
            status, out, err = run(["-j", "1", "-b", "0"], data=data,
                                   program=["prlimit", "--as=40000000", program])
            lines = err.splitlines(keepends=True)
            if (status, out) != (2, b"") or not lines or lines[-1] != b"randlist-find: Cannot allocate memory\n" \
                    or set(lines[:-1]) - {invalid(b"AB/12", b"-:1: ")}:
                fail(f"memory that runs out: status {status}, stdout {out[:100]!r}, stderr {err[-300:]!r}")
            print("ok memory that runs out")
        if chosen("a file that is no text refused before it is read", LINUX):
            # 2 GB of NULs that take no disk, where 40 MB are allowed.
            sparse = os.path.join(d, "sparse.txt")
            with open(sparse, "wb") as f:
                f.truncate(2 << 30)
            limit = ["prlimit", "--as=40000000", program]
            for args, why in ((["-f", sparse], b"not a text file (a spreadsheet's own file? save it as CSV)"),
                              (["-c", "1", "-F", "sheet", "-f", sparse],
                               b"not a text file (a spreadsheet's own file? save it as CSV)"),
                              (["-r", sparse, "2FYPZPDTACLK"], b"not a list as randlist writes it (not a text file)")):
                got = run(["-j", "1", "-b", "0"] + args, program=limit)
                if got != (2, b"", b"randlist-find: %s: %s\n" % (sparse.encode(), why)):
                    fail(f"a file that is no text, {args[-2:]}: status {got[0]}, stderr {got[2][:200]!r}")
            os.remove(sparse)
            print("ok a file that is no text refused before it is read")
        if chosen("a list then 40 MB of NULs, read in twice its size and 32 MB", LINUX):
            damaged = os.path.join(d, "damaged.txt")
            with open(damaged, "wb") as f:
                f.write(listing + bytes(40 << 20) + b"\n")
            size = os.path.getsize(damaged)
            status, out, err = run(["-j", "1", "-b", "0", "-F", "csv", "-f", damaged],
                                   program=["prlimit", "--as=%d" % (2 * size + (32 << 20)), program])
            rows = out.split(b"\r\n")
            want = b"%s,502,%s...,,invalid,,,,,".replace(b"%s", damaged.encode(), 1) % ("\ufffd" * 256).encode()
            if (status, err, len(rows), rows[-2] if len(rows) > 1 else b"") != (1, b"", 503, want):
                fail(f"a list then 40 MB of NULs: status {status}, {len(rows)} rows, the last {rows[-2][:100]!r}, "
                     f"stderr {err[:200]!r}")
            os.remove(damaged)
            print("ok a list then 40 MB of NULs, read in twice its size and 32 MB")


# tests/redeemed.csv, a spreadsheet's export: a byte-order mark, CR LF,
# every cell quoted, a separator, a newline and doubled quotes inside
# quotes, an empty cell, codes in groups and in lower case, a code in
# two lists, one in none, one ill-formed and one twice. Its places with
# -b 0 are those of the FIND table.
REDEEMED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "redeemed.csv")
CSV_HEAD = b"source,row,text,code,status,seed,entry,second,first_row,suggest\r\n"
REDEEMED_ROWS = (
    b"redeemed.csv,2,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,,\r\n"
    b"redeemed.csv,3,t4ay-ykwl-31r7,T4AYYKWL31R7,found,42405,500,1969-12-31T17:34:29Z,,\r\n"
    b"redeemed.csv,4,,,empty,,,,,\r\n"
    b"redeemed.csv,5,ZZZZZZZZZZZ0,ZZZZZZZZZZZ0,not found,,,,,\r\n"
    b"redeemed.csv,6,Y61X K8TL PEEE,Y61XK8TLPEEE,found,23912,2,1969-12-31T12:26:16Z,,\r\n"
    b"redeemed.csv,6,Y61X K8TL PEEE,Y61XK8TLPEEE,found,25844,1,1969-12-31T12:58:28Z,,\r\n"
    b"redeemed.csv,7,AB/12,,invalid,,,,,\r\n"
    b"redeemed.csv,8,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,2,\r\n")
REDEEMED_FOUND = (SEED0_1 + b"Y61XK8TLPEEE 23912 2 1969-12-31T12:26:16Z\n"
                  b"Y61XK8TLPEEE 25844 1 1969-12-31T12:58:28Z\n"
                  b"T4AYYKWL31R7 42405 500 1969-12-31T17:34:29Z\n")

REDEEMED_TWICE = b"randlist-find: 2FYPZPDTACLK: read 2 times (first redeemed.csv:2)\n"

NOT_TEXT = b"randlist-find: codes.txt: not a text file (a spreadsheet's own file? save it as CSV)\n"

# The answer's cells after each record of a sheet.
SHEET_ANSWER = ["status", "seed", "entry", "second", "seconds", "batch", "made", "first_row", "suggest", "places"]

FIND_CSV = [
    # (label, file's bytes as codes.txt, or None; arguments, after -b 0 but with -l; standard
    #  input; status, stdout, stderr). tests/redeemed.csv is there too.
    ("a column by its header, rows for a spreadsheet", None, ["-c", "Voucher code", "-F", "csv", "-f", "redeemed.csv"],
     None, 1, CSV_HEAD + REDEEMED_ROWS, b""),
    ("a column by its header, as text", None, ["-c", " Voucher code ", "-f", "redeemed.csv"], None, 1, REDEEMED_FOUND,
     invalid(b"AB/12", b"redeemed.csv:7: ") + b"randlist-find: ZZZZZZZZZZZ0: not found\n" + REDEEMED_TWICE),
    ("a column by number: the header is a row", None, ["-c", "2", "-f", "redeemed.csv"], None, 1, REDEEMED_FOUND,
     incomplete(b"Voucher code", b"redeemed.csv:1: ") + b"randlist-find: redeemed.csv: row 1 looks like a header: give "
     b"the column by its name, -c 'Voucher code'\n" + invalid(b"AB/12", b"redeemed.csv:7: ")
     + b"randlist-find: ZZZZZZZZZZZ0: not found\n" + REDEEMED_TWICE),
    ("no such column: its columns named", None, ["-c", "Code", "-f", "redeemed.csv"], None, 2, b"",
     b"randlist-find: redeemed.csv: no column 'Code'; its columns: Date, Voucher code, Till\n"),
    # Slips explained where the input shows them, once a file.
    ("hint: a spreadsheet read without -c", b"Datum;Gutscheincode;Betrag\n11.05.2026;VHR8RICZF8HQ;20,00\n",
     ["-f", "codes.txt"], None, 1, b"", invalid(b"Datum;Gutscheincode;Betrag", b"codes.txt:1: ")
     + b"randlist-find: codes.txt: looks like a spreadsheet: give its column with -c 'Gutscheincode'\n"
     + b"randlist-find: codes.txt: 1 more line is no code\n"),
    ("hint: the spreadsheet's other lines counted, the hint kept on the screen",
     b"Datum;Gutscheincode;Betrag\n" + b"11.05.2026;VHR8RICZF8HQ;20,00\n" * 171, ["-f", "codes.txt", "AB/12"], None, 1,
     b"", invalid(b"Datum;Gutscheincode;Betrag", b"codes.txt:1: ")
     + b"randlist-find: codes.txt: looks like a spreadsheet: give its column with -c 'Gutscheincode'\n"
     + b"randlist-find: codes.txt: 171 more lines are no code\n" + invalid(b"AB/12")),
    ("hint: a spreadsheet without a code column's name", b"a\tb\n1\t2\n", ["-f", "codes.txt"], None, 1, b"",
     invalid(b"a\\tb", b"codes.txt:1: ") + b"randlist-find: codes.txt: looks like a spreadsheet: give its column "
     b"with -c NAME\n" + b"randlist-find: codes.txt: 1 more line is no code\n"),
    ("no hint: lines that are no codes, no cells", b"hello\n2FYPZPDTACLK\n", ["-f", "codes.txt"], None, 1, SEED0_1,
     incomplete(b"hello", b"codes.txt:1: ")),
    ("hint: a file given without -f", b"2FYPZPDTACLK\n", ["codes.txt"], None, 1, b"",
     invalid(b"codes.txt") + b"randlist-find: codes.txt: a file? each file needs its own -f (or -r)\n"),
    ("a column's name in another case", b"n,code\n1,2FYPZPDTACLK\n", ["-c", "CODE", "-f", "codes.txt"], None, 0,
     SEED0_1, b""),
    ("a column's name in another case, twice", b"code;Code;CODE\nx;2FYPZPDTACLK;y\n",
     ["-c", "cOdE", "-f", "codes.txt"], None, 2, b"",
     b"randlist-find: codes.txt: column 'cOdE' is ambiguous: code, Code, CODE\n"),
    ("a column's name exactly, before another case", b"code;Code\nx;2FYPZPDTACLK\n",
     ["-c", "Code", "-f", "codes.txt"], None, 0, SEED0_1, b""),
    ("-F in capitals", None, ["-F", "CSV", "2FYPZPDTACLK"], None, 0,
     CSV_HEAD + b",1,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,,\r\n", b""),
    ("semicolons, found in the first row, on standard input", None, ["-c", "code", "-F", "csv"],
     b"code;note\n2fypzpdtaclk;\"a;b\"\n", 0, CSV_HEAD +
     b"-,2,2fypzpdtaclk,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,,\r\n", b""),
    ("tabs", b"n\tcode\n1\tGOVMX3QQ7TI9\n", ["-c", "code", "-f", "codes.txt"], None, 0,
     b"GOVMX3QQ7TI9 65535 1 1969-12-31T23:59:59Z\n", b""),
    ("a separator given", b"code;a,b,c\n2FYPZPDTACLK;x\n", ["-d", ";", "-c", "code", "-f", "codes.txt"], None, 0,
     SEED0_1, b""),
    ("UTF-16, as PowerShell writes it", "\ufeffcode,n\r\nGOVMX3QQ7TI9,1\r\n".encode("utf-16-le"),
     ["-c", "code", "-f", "codes.txt"], None, 0, b"GOVMX3QQ7TI9 65535 1 1969-12-31T23:59:59Z\n", b""),
    ("a header and no rows: nothing found", b"\"Voucher code\"\r\n", ["-c", "Voucher code", "-F", "csv",
     "-f", "codes.txt"], None, 1, CSV_HEAD, b""),
    ("an empty file: nothing found", b"", ["-f", "codes.txt"], None, 1, b"", b""),
    ("rows for operands and a plain file", b" 2FYPZPDTACLK \r\n500\n\nZZZZ\n",
     ["-F", "csv", "ABCD-EFGH-IJKL", "-f", "codes.txt", "2FYPZPDTACLK"], None, 1, CSV_HEAD +
     b",1,ABCD-EFGH-IJKL,ABCDEFGHIJKL,not found,,,,,\r\n"
     b"codes.txt,1, 2FYPZPDTACLK ,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,,\r\n"
     b"codes.txt,4,ZZZZ,,incomplete,,,,,\r\n"
     b",2,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,codes.txt:1,\r\n", b""),
    ("codes in groups", None, ["2FYP-ZPDT-ACLK", "2fyp zpdt aclk", "2-F-Y-P-Z-P-D-T-A-C-L-K", "2FYP--ZPDTACLK",
     "2FYPZPDTACLK-"], None, 1, SEED0_1, invalid(b"2FYP--ZPDTACLK") + invalid(b"2FYPZPDTACLK-")
     + b"randlist-find: 2FYPZPDTACLK: read 3 times (first argument 1)\n"),
    # A quote opens a quoted cell only as its first character, as
    # spreadsheets and Python's csv read it: one typed inside a cell loses
    # no row after it, and one never closed loses its own row alone.
    ("a quote inside a cell", b"Datum;Gutscheincode;Betrag\r\n20.07.2026;6XGD8B\"W586DM;50,00\r\n"
     b"21.07.2026;2FYPZPDTACLK;20,00\r\n", ["-c", "Gutscheincode", "-f", "codes.txt"], None, 1, SEED0_1,
     invalid(b"6XGD8B\"W586DM", b"codes.txt:2: ")),
    ("a quote never closed, as text", b"code,n\n\"GOVMX3QQ7TI9,1\n2FYPZPDTACLK,2\n",
     ["-c", "code", "-f", "codes.txt"], None, 2, SEED0_1, b"randlist-find: codes.txt:2: quote not closed\n"),
    ("a quote never closed, rows for a spreadsheet", b"code,n\n\"GOVMX3QQ7TI9,1\r\n2FYPZPDTACLK,2\n",
     ["-c", "code", "-F", "csv", "-f", "codes.txt"], None, 2, CSV_HEAD +
     b"codes.txt,2,\"GOVMX3QQ7TI9,1\",,invalid,,,,,\r\n"
     b"codes.txt,3,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,,\r\n",
     b"randlist-find: codes.txt:2: quote not closed\n"),
    ("quoted cells: doubled quotes, a quote before other text, a line end",
     b"n,code\n\"say \"\"hi\"\"\",2FYPZPDTACLK\n\"a\"b\",GOVMX3QQ7TI9\n\"two\nlines\",\"QTH9H59SOVJM\"\n",
     ["-c", "code", "-f", "codes.txt"], None, 0,
     SEED0_1 + b"QTH9H59SOVJM 0 2 1970-01-01T00:00:00Z\nGOVMX3QQ7TI9 65535 1 1969-12-31T23:59:59Z\n", b""),
    ("the separator: none counted inside a quoted header cell", b"\"a;b;c\",code\nx;y,2FYPZPDTACLK\n",
     ["-c", "code", "-f", "codes.txt"], None, 0, SEED0_1, b""),
    ("the separator: a tie goes to the comma, later rows not asked", b"a;b,code\nx,2FYPZPDTACLK;1;2;3\n",
     ["-c", "code", "-f", "codes.txt"], None, 1, b"", invalid(b"2FYPZPDTACLK;1;2;3", b"codes.txt:2: ")),
    ("-c, a number with blanks around it", b"n,code\n1,2FYPZPDTACLK\n", ["-c", " 2 ", "-f", "codes.txt"], None, 1,
     SEED0_1, incomplete(b"code", b"codes.txt:1: ")
     + b"randlist-find: codes.txt: row 1 looks like a header: give the column by its name, -c 'code'\n"),
    ("-c, a column number past every row", b"a,b\n2FYPZPDTACLK,x\n", ["-c", "3", "-f", "codes.txt"], None, 2, b"",
     b"randlist-find: codes.txt: no column 3; it has 2\n"),
    ("-c, a column number past every row, the other sources searched", b"a,b\n",
     ["-c", "3", "-f", "codes.txt", "2FYPZPDTACLK"], None, 2, SEED0_1, b"randlist-find: codes.txt: no column 3; it has 2\n"),
    # For a spreadsheet, a source that cannot be read whole ends the run
    # before anything is written: half a file would pass for the whole.
    ("-F csv and no such column: nothing written", None,
     ["-c", "Code", "-F", "csv", "-f", "redeemed.csv", "2FYPZPDTACLK"], None, 2, b"",
     b"randlist-find: redeemed.csv: no column 'Code'; its columns: Date, Voucher code, Till\n"),
    ("-F csv and a missing file: nothing written", None,
     ["-c", "Voucher code", "-F", "csv", "-f", "redeemed.csv", "-f", "missing.csv"], None, 2, b"",
     b"randlist-find: missing.csv: No such file or directory\n"),
    ("-F csv and a column number past every row: nothing written", b"a,b\n2FYPZPDTACLK,x\n",
     ["-c", "3", "-F", "csv", "-f", "codes.txt"], None, 2, b"", b"randlist-find: codes.txt: no column 3; it has 2\n"),
    # A spreadsheet's own file, a PDF or other bytes are no text.
    ("an .xlsx (a ZIP)", b"PK\x03\x04\x14\x00\x06\x00" + b"2FYPZPDTACLK\n" * 3, ["-f", "codes.txt", "GOVMX3QQ7TI9"],
     None, 2, b"GOVMX3QQ7TI9 65535 1 1969-12-31T23:59:59Z\n", NOT_TEXT),
    ("an .xls (OLE2)", b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\x00\x00", ["-c", "1", "-F", "csv", "-f", "codes.txt"],
     None, 2, b"", NOT_TEXT),
    ("a PDF after a byte-order mark", b"\xef\xbb\xbf%PDF-1.7\n2FYPZPDTACLK\n", ["-f", "codes.txt"], None, 2, b"",
     NOT_TEXT),
    ("a NUL in the first 4 KB", b"2FYPZPDTACLK\n" * 300 + b"\x00\n", ["-f", "codes.txt"], None, 2, b"", NOT_TEXT),
    ("a NUL past the first 4 KB: text, its line no code", b"2FYPZPDTACLK\n" * 400 + b"\x00\n", ["-f", "codes.txt"],
     None, 1, SEED0_1, invalid(b"\\x00", b"codes.txt:401: ")
     + b"randlist-find: 2FYPZPDTACLK: read 400 times (first codes.txt:1)\n"),
    ("a row shorter than the column", b"code,n\n2FYPZPDTACLK,1\nx\n", ["-c", "2", "-F", "csv", "-f", "codes.txt"], None,
     1, CSV_HEAD + b"codes.txt,1,n,,incomplete,,,,,\r\ncodes.txt,2,1,,incomplete,,,,,\r\ncodes.txt,3,,,empty,,,,,\r\n", b""),
    ("quotes and separators in the cells written", None, ["-F", "csv", "A\"B,C;D"], None, 1,
     CSV_HEAD + b",1,\"A\"\"B,C;D\",,invalid,,,,,\r\n", b""),
    ("first_row of an operand where operands alone are read: its number", None,
     ["-F", "csv", "2FYPZPDTACLK", "2FYPZPDTACLK"], None, 0, CSV_HEAD +
     b",1,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,,\r\n"
     b",2,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,1,\r\n", b""),
    ("first_row of an operand where a file is read too: argument N", b"2FYPZPDTACLK\n",
     ["-F", "csv", "2FYPZPDTACLK", "-f", "codes.txt"], None, 0, CSV_HEAD +
     b",1,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,,\r\n"
     b"codes.txt,1,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,argument 1,\r\n", b""),
    ("UTF-16 that ends in half a character: named, the rest read", "\ufeff2FYPZPDTACLK\r\n".encode("utf-16-le") + b"\r",
     ["-f", "codes.txt"], None, 2, SEED0_1, b"randlist-find: codes.txt: ends in half a character\n"),
    # A written cell is UTF-8 that a reader takes, and a long one is cut.
    ("a NUL and bytes that are no UTF-8 in a cell: U+FFFD", b"2FYPZPDTACLK\n" * 400 + b"a\x00b\xff\xe2\x82c\n",
     ["-F", "csv", "-f", "codes.txt"], None, 1, CSV_HEAD +
     b"codes.txt,1,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,,\r\n" + b"".join(
         b"codes.txt,%d,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,1,\r\n" % n for n in range(2, 401))
     + b"codes.txt,401," + b"a\x00b\xff\xe2\x82c".decode("utf-8", "replace").replace("\0", "\ufffd").encode()
     + b",,invalid,,,,,\r\n", b""),
    ("a long text cell cut at 256 bytes, where a character ends", b"x" * 300 + b"\n" + b"y" * 255 + "\u00e9".encode() * 10 + b"\n",
     ["-F", "csv", "-f", "codes.txt"], None, 1, CSV_HEAD + b"codes.txt,1," + b"x" * 256 + b"...,,invalid,,,,,\r\n"
     + b"codes.txt,2," + b"y" * 255 + b"...,,invalid,,,,,\r\n", b""),
    ("a cell of 500 is no list's count", b"500\n2FYPZPDTACLK\n", ["-c", "1", "-f", "codes.txt"], None, 1, SEED0_1,
     incomplete(b"500", b"codes.txt:1: ")),
    ("a summary without batches: a row a list found", None,
     ["-F", "summary", "2FYPZPDTACLK", "Y61XK8TLPEEE", "2FYPZPDTACLK", "ZZZZZZZZZZZ0"], None, 1,
     b"batch,name,seed,second,made,found,unredeemed,repeats,first_read,last_read\r\n"
     b",,0,1970-01-01T00:00:00Z,window,1,499,1,argument 1,argument 3\r\n"
     b",,23912,1969-12-31T12:26:16Z,window,1,499,0,argument 2,argument 2\r\n"
     b",,25844,1969-12-31T12:58:28Z,window,1,499,0,argument 2,argument 2\r\n",
     b"randlist-find: ZZZZZZZZZZZ0: not found\n"),
    ("a summary without batches: the last seed", None, ["-F", "summary", "GOVMX3QQ7TI9"], None, 0,
     b"batch,name,seed,second,made,found,unredeemed,repeats,first_read,last_read\r\n"
     b",,65535,1969-12-31T23:59:59Z,window,1,499,0,1,1\r\n", b""),
    ("UTF-16: a pair whose second half is DFFF", "\ufeff\U000103FF\r\n".encode("utf-16-le"),
     ["-F", "csv", "-f", "codes.txt"], None, 1, CSV_HEAD + "codes.txt,1,\U000103FF,,invalid,,,,,\r\n".encode(), b""),
    ("-F sheet: UTF-16 in, UTF-16 out, a header named so", "\ufeffcode,n\r\nGOVMX3QQ7TI9,1\r\nx\r\n".encode("utf-16-le"),
     ["-c", "code", "-F", "sheet", "-f", "codes.txt"], None, 1,
     ("\ufeffcode,n,status,seed,entry,second,seconds,batch,made,first_row,suggest,places\r\n"
      "GOVMX3QQ7TI9,1,found,65535,1,1969-12-31T23:59:59Z,1,,,,,\r\nx,,incomplete,,,,,,,,,\r\n").encode("utf-16-le"), b""),
    ("-F sheet: a column by number, no header row; a code in two lists, a repeat, a blank record kept",
     b"Y61XK8TLPEEE|a\n\n2fyp-zpdt-aclk\nY61XK8TLPEEE|\"b|c\"\n", ["-c", "1", "-d", "|", "-F", "sheet", "-f", "codes.txt"],
     None, 0, b"Y61XK8TLPEEE|a|found|23912|2|1969-12-31T12:26:16Z|1|||||25844:1\n\n"
     b"2fyp-zpdt-aclk||found|0|1|1970-01-01T00:00:00Z|1|||||\n"
     b"Y61XK8TLPEEE|\"b|c\"|found|23912|2|1969-12-31T12:26:16Z|1|||1||25844:1\n", b""),
    # Every record reads back as written, the answer's cells under one
    # heading: a quote never closed is closed where the record ended, and
    # the answer starts after the widest record.
    ("-F sheet: a quote never closed, closed where its record ends",
     b"code,x\n2FYPZPDTACLK,1\n\"abc\nQTH9H59SOVJM,2\n", ["-c", "code", "-F", "sheet", "-f", "codes.txt"], None, 2,
     b"code,x,status,seed,entry,second,seconds,batch,made,first_row,suggest,places\n"
     b"2FYPZPDTACLK,1,found,0,1,1970-01-01T00:00:00Z,1,,,,,\n\"abc\",,invalid,,,,,,,,,\n"
     b"QTH9H59SOVJM,2,found,0,2,1970-01-01T00:00:00Z,1,,,,,\n", b"randlist-find: codes.txt:3: quote not closed\n"),
    ("-F sheet: a quote never closed after cells, CR LF", b"code;x\r\n2FYPZPDTACLK;\"a;b\r\n",
     ["-c", "code", "-F", "sheet", "-f", "codes.txt"], None, 2,
     b"code;x;status;seed;entry;second;seconds;batch;made;first_row;suggest;places\r\n"
     b"2FYPZPDTACLK;\"a;b\";invalid;;;;;;;;;\r\n",
     b"randlist-find: codes.txt:2: quote not closed\n"),
    ("-F sheet: a row longer than the header", b"code,x\n2FYPZPDTACLK,1,extra\nQTH9H59SOVJM,2\n",
     ["-c", "code", "-F", "sheet", "-f", "codes.txt"], None, 0,
     b"code,x,,status,seed,entry,second,seconds,batch,made,first_row,suggest,places\n"
     b"2FYPZPDTACLK,1,extra,found,0,1,1970-01-01T00:00:00Z,1,,,,,\n"
     b"QTH9H59SOVJM,2,,found,0,2,1970-01-01T00:00:00Z,1,,,,,\n", b""),
    ("-F sheet: no header, a later row longer than the first", b"2FYPZPDTACLK\nQTH9H59SOVJM,2,3\n",
     ["-c", "1", "-F", "sheet", "-f", "codes.txt"], None, 0,
     b"2FYPZPDTACLK,,,found,0,1,1970-01-01T00:00:00Z,1,,,,,\n"
     b"QTH9H59SOVJM,2,3,found,0,2,1970-01-01T00:00:00Z,1,,,,,\n", b""),
    ("-F sheet: no header, the first row the longest", b"2FYPZPDTACLK,1,2\nQTH9H59SOVJM\n",
     ["-c", "1", "-F", "sheet", "-f", "codes.txt"], None, 0,
     b"2FYPZPDTACLK,1,2,found,0,1,1970-01-01T00:00:00Z,1,,,,,\n"
     b"QTH9H59SOVJM,,,found,0,2,1970-01-01T00:00:00Z,1,,,,,\n", b""),
    ("-F sheet: a blank CR LF record kept as it was", b"code\r\n2FYPZPDTACLK\r\n\r\nQTH9H59SOVJM\r\n",
     ["-c", "code", "-F", "sheet", "-f", "codes.txt"], None, 0,
     b"code,status,seed,entry,second,seconds,batch,made,first_row,suggest,places\r\n"
     b"2FYPZPDTACLK,found,0,1,1970-01-01T00:00:00Z,1,,,,,\r\n\r\n"
     b"QTH9H59SOVJM,found,0,2,1970-01-01T00:00:00Z,1,,,,,\r\n", b""),
    ("-F sheet: UTF-16 big-endian back as UTF-16 big-endian, a four-byte character kept",
     "\ufeffcode;n\r\nGOVMX3QQ7TI9;\U0001F600\r\n".encode("utf-16-be"),
     ["-c", "code", "-F", "sheet", "-f", "codes.txt"], None, 0,
     ("\ufeffcode;n;status;seed;entry;second;seconds;batch;made;first_row;suggest;places\r\n"
      "GOVMX3QQ7TI9;\U0001F600;found;65535;1;1969-12-31T23:59:59Z;1;;;;;\r\n").encode("utf-16-be"), b""),
    ("-F sheet of two files", None, ["-c", "1", "-F", "sheet", "-f", "a.csv", "-f", "b.csv"], None, 2, b"",
     usage_error(b"-F sheet needs -c and one file, or the standard input")),
    ("-F sheet without -c", None, ["-F", "sheet", "-f", "a.csv"], None, 2, b"",
     usage_error(b"-F sheet needs -c and one file, or the standard input")),
    ("-F sheet with -o", None, ["-F", "sheet", "-o", "23912"], None, 2, b"",
     usage_error(b"-F sheet has no meaning with -o")),
    ("-F summary with -o", None, ["-F", "summary", "-o", "23912"], None, 2, b"",
     usage_error(b"-F summary has no meaning with -o")),
    ("-o for a spreadsheet", None, ["-F", "csv", "-o", "23912"], None, 0,
     b"seed,second,shared,offset\r\n25844,1969-12-31T12:58:28Z,499,1\r\n", b""),
    ("-o as JSON Lines", None, ["-F", "json", "-o", "23912"], None, 0,
     b'{"seed":25844,"second":"1969-12-31T12:58:28Z","shared":499,"offset":1}\n', b""),
    ("-o for a spreadsheet, no other list", None, ["-F", "csv", "-o", "0"], None, 1,
     b"seed,second,shared,offset\r\n", b"randlist-find: 0: no other list shares codes\n"),
    ("-F of no format", None, ["-F", "xml", "2FYPZPDTACLK"], None, 2, b"",
     usage_error(b"invalid format 'xml': expected text, csv, json, summary, unredeemed or sheet")),
    ("-F unredeemed without batches", None, ["-F", "unredeemed", "2FYPZPDTACLK"], None, 2, b"",
     usage_error(b"-F unredeemed needs -r")),
    ("-F with -l", None, ["-F", "csv", "-l", "0"], None, 2, b"", usage_error(b"-F has no meaning with -l")),
    ("-c twice", None, ["-c", "1", "-c", "2"], None, 2, b"", usage_error(b"-c given twice")),
    ("-c 0", None, ["-c", "0", "-f", "redeemed.csv"], None, 2, b"",
     usage_error(b"invalid column '0': expected a number from 1 or a header's name")),
    ("-c 0 with a blank", None, ["-c", " 0", "-f", "redeemed.csv"], None, 2, b"",
     usage_error(b"invalid column ' 0': expected a number from 1 or a header's name")),
    ("-d without -c", None, ["-d", ";", "2FYPZPDTACLK"], None, 2, b"", usage_error(b"-d has no meaning without -c")),
    ("-f with a pattern, expanded by the program", None, ["-c", " Voucher code ", "-f", "r*d.csv"], None, 1,
     REDEEMED_FOUND, invalid(b"AB/12", b"redeemed.csv:7: ") + b"randlist-find: ZZZZZZZZZZZ0: not found\n"
     + REDEEMED_TWICE),
    ("operands that are files: a usage error before anything is read", b"2FYPZPDTACLK\n",
     ["codes.txt", "redeemed.csv"], None, 2, b"",
     usage_error(b"2 operands are files: give each with -f, or quote the pattern: -f '*'")),
    ("-d of two characters", None, ["-c", "1", "-d", ";;"], None, 2, b"",
     usage_error(b"invalid separator ';;': expected one character")),
]


def test_find_csv():
    """Codes from a column of a spreadsheet, and rows for one."""
    with open(REDEEMED, "rb") as f:
        redeemed = f.read()
    for label, content, args, data, status, out, err in FIND_CSV:
        if not chosen(label):
            continue
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "redeemed.csv"), "wb") as f:
                f.write(redeemed)
            if content is not None:
                with open(os.path.join(d, "codes.txt"), "wb") as f:
                    f.write(content)
            got = run(([] if "-l" in args else ["-b", "0"]) + args, cwd=d, data=data)
            as_json = None
            if "-F" in args and args[args.index("-F") + 1] == "csv" and "-o" not in args and got[0] != 2:
                json_args = args[:args.index("-F") + 1] + ["json"] + args[args.index("-F") + 2:]
                as_json = run(["-b", "0"] + json_args, cwd=d, data=data)
        expect(label, got, status, out, err)
        if as_json is not None:
            check_json_back(label, got, as_json)
        if "sheet" in args and out:
            check_sheet_back(label, content if content is not None else data, out,
                             args[args.index("-d") + 1] if "-d" in args else None, b"quote not closed" in err)
    if chosen("a spreadsheet read in pieces"):
        check_csv_pieces()
    if chosen("the answer in the spreadsheet's separator"):
        check_dialect()


def check_json_back(label, csv_run, json_run):
    """The same run with -F json gives the CSV's rows, read with Python's
    csv, as JSON objects, read with Python's json: each field named as the
    column, numbers as numbers, an empty cell null (but the text, as read),
    suggest an array, and places the code's other places, from its other
    rows."""
    import csv
    import io
    records = list(csv.reader(io.StringIO(csv_run[1].decode(), newline="")))
    head, rows = records[0], records[1:]
    try:
        objects = [json.loads(line) for line in json_run[1].decode().split("\n") if line]
    except ValueError as e:
        fail(f"{label}: -F json is no JSON Lines: {e}: {json_run[1][:200]!r}")
    places = {}
    for r in rows:
        cell = dict(zip(head, r))
        if cell["seed"]:
            at = places.setdefault((cell["source"], cell["row"]), [])
            if {"seed": int(cell["seed"]), "entry": int(cell["entry"])} not in at:
                at.append({"seed": int(cell["seed"]), "entry": int(cell["entry"])})
    want = []
    for r in rows:
        cell = dict(zip(head, r))
        o = {}
        for name, value in zip(head, r):
            if name == "suggest":
                o[name] = value.split()
            elif name in ("row", "seed", "entry") and value:
                o[name] = int(value)
            elif name == "text":
                o[name] = value
            else:
                o[name] = value if value else None
        mine = {"seed": o["seed"], "entry": o["entry"]}
        o["places"] = [p for p in places.get((cell["source"], cell["row"]), []) if p != mine]
        want.append(o)
    keys = [list(o) for o in objects]
    if json_run[0] != csv_run[0] or json_run[2] != csv_run[2] or objects != want or \
            any(k != head + ["places"] for k in keys):
        fail(f"{label}: -F json: status {json_run[0]}, stderr {json_run[2]!r}, {objects[:3]} against {want[:3]}")


def decoded(data):
    """A file's text as a spreadsheet reads it, by its byte-order mark."""
    for bom, codec in ((b"\xef\xbb\xbf", "utf-8-sig"), (b"\xff\xfe", "utf-16"), (b"\xfe\xff", "utf-16")):
        if data.startswith(bom):
            return data.decode(codec)
    return data.decode()


def check_sheet_back(label, sent, out, separator, unclosed=False):
    """A sheet written back reads, with Python's csv, as a record for each
    of the answer's, every one as wide, each the sent record's cells then
    an answer's (where no quote was left open, which Python reads to the
    end of the file)."""
    import csv
    import io
    text = decoded(sent)
    if separator is None:
        first = text.split("\n", 1)[0]
        separator = max(",;\t", key=lambda c: (len(next(csv.reader([first], delimiter=c))), c == ","))
    got = [r for r in csv.reader(io.StringIO(decoded(out), newline=""), delimiter=separator) if r]
    sent_rows = [r for r in csv.reader(io.StringIO(text, newline=""), delimiter=separator) if r]
    answers = sum(1 for line in decoded(out).splitlines() if line.strip())
    widths = set(map(len, got))
    if len(got) != answers or len(widths) != 1 or any(
            r[-10] not in ("status", "found", "not found", "invalid", "incomplete", "empty", "other list") for r in got):
        fail(f"{label}: the sheet reads back as {len(got)} records of widths {widths}, for {answers} answers")
    if not unclosed and (len(sent_rows) != len(got) or any(r[:len(s)] != s for r, s in zip(got, sent_rows))):
        fail(f"{label}: the sheet's records read back otherwise than sent: {got} against {sent_rows}")


def check_dialect():
    """With -d, -F csv and -F summary write that separator too, after a
    byte-order mark where every file read had one: the same cells, read
    with Python's csv, as without -d."""
    import csv
    import io
    sheet = "Datum;Gutscheincode\r\n01.02.2026;2FYPZPDTACLK\r\n02.02.2026;\"a;b\"\r\n".encode()
    with tempfile.TemporaryDirectory() as d:
        for name, data in (("marked.csv", b"\xef\xbb\xbf" + sheet), ("plain.csv", sheet)):
            with open(os.path.join(d, name), "wb") as f:
                f.write(data)
        for fmt in ("csv", "summary"):
            for name, bom in (("marked.csv", True), ("plain.csv", False)):
                args = ["-b", "0", "-c", "Gutscheincode", "-F", fmt, "-f", name]
                status, plain, plain_err = run(args, cwd=d)
                status_d, out, err = run(args + ["-d", ";"], cwd=d)
                mark = out.startswith(b"\xef\xbb\xbf")
                want = list(csv.reader(io.StringIO(plain.decode(), newline="")))
                got = list(csv.reader(io.StringIO(out.decode("utf-8-sig"), newline=""), delimiter=";"))
                if (status_d, mark, got, err) != (status, bom, want, plain_err) or b";" not in out.split(b"\r\n")[0]:
                    fail(f"the answer in the spreadsheet's separator, -F {fmt}, {name}: {out[:120]!r}, {got} "
                         f"against {want}")
    print("ok the answer in the spreadsheet's separator")


def check_csv_pieces():
    """Some 5 MB of CSV read in four pieces with -j 4, cells with quoted
    newlines and separators at every cut; the expected rows come from
    Python's own CSV reader and the formula's lists."""
    import csv
    import io
    codes = formula_list(0) + formula_list(1)
    lines = ["code,note"]
    for i in range(100000):
        code = codes[i % 1000].decode() if i % 97 == 0 else "ZZZZ%08d" % i
        lines.append('%s,"note %d, on ""two""\r\nlines"' % (code, i))
    lines.append("AB/12,x")
    text = ("\r\n".join(lines) + "\r\n").encode()
    status, out, err = run(["-b", "0", "-j", "4", "-c", "code", "-F", "csv"], data=text)
    want = [CSV_HEAD]
    first = {}
    for n, row in enumerate(csv.reader(io.StringIO(text.decode(), newline="")), 1):
        if n == 1:
            continue
        code = row[0].encode()
        before = b"%d" % first[code] if code in first else b""
        first.setdefault(code, n)
        if code == b"AB/12":
            want.append(b"-,%d,AB/12,,invalid,,,,,\r\n" % n)
            continue
        seeds = [s for s in (0, 1) if code in formula_list(s)]
        if not seeds:
            want.append(b"-,%d,%s,%s,not found,,,,,\r\n" % (n, code, code))
        for s in seeds:
            when = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(-((-s) % 65536))).encode()
            want.append(b"-,%d,%s,%s,found,%d,%d,%s,%s,\r\n" % (n, code, code, s, formula_list(s).index(code) + 1,
                                                              when, before))
    want = b"".join(want)
    if (status, err) != (1, b"") or out != want:
        diff = next((i for i, (a, b) in enumerate(zip(out, want)) if a != b), min(len(out), len(want)))
        fail(f"a spreadsheet read in pieces: status {status}, stderr {err[:200]!r}, "
             f"first difference at byte {diff}: {out[diff - 60:diff + 60]!r} against {want[diff - 60:diff + 60]!r}")
    print("ok a spreadsheet read in pieces")


def utc(t):
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(t)).encode()


def seconds(seed, start, end):
    """Every second from start to end whose low 16 bits are seed."""
    return range(start + (seed - start) % 65536, end + 1, 65536)


def latest(seed, t):
    return t - (t - seed) % 65536


def find_when_cases():
    """Windows of seconds and local clocks. Zones' offsets are their
    published rules: Berlin +01:00, +02:00 from 29 March 02:00 to 25
    October 03:00 in 2026; Tokyo +09:00 all year."""
    jan = (1767225600, 1769903999)  # 2026-01-01T00:00:00Z to 2026-01-31T23:59:59Z
    tokyo = formula_list(30452)[0]  # made at 13:11:16 in Tokyo on 2026-12-22: 1797945076 as if UTC
    autumn = formula_list(27048)[0]  # 02:30 in Berlin on 2026-10-25, read twice: 1792895400 as if UTC
    tokyo_list = b"500\n" + b"".join(c + b"\n" for c in formula_list(30452))
    berlin = {"TZ": "Europe/Berlin"}
    beirut = {"TZ": "Asia/Beirut"}
    spring = [formula_list(20319)[0], formula_list(20320)[0]]
    return [
        # (label, environment, arguments, status, stdout, stderr)
        ("a window over a month", None, ["-a", "2026-01-01T00:00:00Z", "-b", "2026-01-31T23:59:59Z", "2FYPZPDTACLK"],
         0, b"".join(b"2FYPZPDTACLK 0 1 %s\n" % utc(t) for t in seconds(0, *jan)), b""),
        ("both ends of a window", None, ["-a", "@65536", "-b", "@131072", "2FYPZPDTACLK"], 0,
         b"2FYPZPDTACLK 0 1 1970-01-01T18:12:16Z\n2FYPZPDTACLK 0 1 1970-01-02T12:24:32Z\n", b""),
        ("a window that holds no second of the list", None, ["-a", "@65537", "-b", "@131071", "2FYPZPDTACLK"], 1,
         b"", b"randlist-find: 2FYPZPDTACLK: not found\n"),
        ("a code in two lists, each in a window", None, ["-a", "@0", "-b", "@131071", "Y61XK8TLPEEE"], 0,
         b"".join(b"Y61XK8TLPEEE %d %d %s\n" % (seed, entry, utc(t))
                  for seed, entry in ((23912, 2), (25844, 1)) for t in seconds(seed, 0, 131071)), b""),
        ("a window for a spreadsheet", None, ["-a", "@65536", "-b", "@131072", "-F", "csv", "2FYPZPDTACLK"], 0,
         CSV_HEAD + b",1,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T18:12:16Z,,\r\n"
         b",1,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-02T12:24:32Z,,\r\n", b""),
        ("-o in a window", None, ["-a", "@0", "-b", "@131071", "-o", "23912"], 0,
         b"25844 1970-01-01T07:10:44Z 499 1\n25844 1970-01-02T01:23:00Z 499 1\n", b""),
        ("-a later than -b", None, ["-a", "@2", "-b", "@1", "2FYPZPDTACLK"], 2, b"", usage_error(b"-a is later than -b")),
        ("-a with -l", None, ["-a", "@0", "-l", "0"], 2, b"", usage_error(b"-a has no meaning with -l")),
        ("a local time in a zone with summer time, read twice: the earlier", berlin,
         ["-b", "2026-10-25 02:30:00", "GOVMX3QQ7TI9"], 0,
         b"GOVMX3QQ7TI9 65535 1 %s\n" % utc(latest(65535, 1792888200)), b""),
        ("a local time as PowerShell writes it", berlin, ["-b", "2026-12-22T15:03:07.0000000", "2FYPZPDTACLK"], 0,
         b"2FYPZPDTACLK 0 1 %s\n" % utc(latest(0, 1797948187)), b""),
        ("a local time that the clock skips", berlin, ["-b", "2026-03-29 02:30:00", "2FYPZPDTACLK"], 2, b"",
         b"randlist-find: invalid time '2026-03-29 02:30:00" + BAD_WINDOW_TIME),
        # A date alone: -a its first second, -b its last; minutes without
        # seconds. Seed 65535's seconds are -1, 65535, ...
        ("a day, dates alone in UTC", None, ["-a", "1970-01-01Z", "-b", "1970-01-01Z", "GOVMX3QQ7TI9"], 0,
         b"GOVMX3QQ7TI9 65535 1 1970-01-01T18:12:15Z\n", b""),
        ("a day, dates alone in local time", berlin, ["-a", "1970-01-01", "-b", "1970-01-01", "GOVMX3QQ7TI9"], 0,
         b"GOVMX3QQ7TI9 65535 1 1969-12-31T23:59:59Z\nGOVMX3QQ7TI9 65535 1 1970-01-01T18:12:15Z\n", b""),
        # Beirut goes from 00:00 to 01:00 on 2026-03-29: 1774735200, seed
        # 20320, is the day's first second, the one before the last of the
        # day before.
        ("a day whose midnight the clock skips", beirut, ["-a", "2026-03-29", "-b", "@1774735200", spring[1].decode()],
         0, b"%s 20320 1 2026-03-28T22:00:00Z\n" % spring[1], b""),
        ("the day before it", beirut, ["-a", "@1774735199", "-b", "2026-03-28", spring[0].decode()], 0,
         b"%s 20319 1 2026-03-28T21:59:59Z\n" % spring[0], b""),
        ("minutes without seconds", None, ["-b", "1970-01-01 18:13Z", "2FYPZPDTACLK"], 0,
         b"2FYPZPDTACLK 0 1 1970-01-01T18:12:16Z\n", b""),
        ("a list from a local clock", {"TZ": "Asia/Tokyo"},
         ["-L", "-a", "2026-12-22 00:00:00", "-b", "2026-12-22 23:59:59", tokyo.decode()], 0,
         b"%s 30452 1 2026-12-22T13:11:16+09:00\n" % tokyo, b""),
        # The list that Tokyo's clock wrote at 13:11:16, by its local reading
        # and by the instant.
        ("-L -l: the list a local clock made", {"TZ": "Asia/Tokyo"}, ["-L", "-l", "2026-12-22 13:11:16"], 0,
         tokyo_list, b""),
        ("-L -l at an instant", {"TZ": "Asia/Tokyo"}, ["-L", "-l", "@1797912676"], 0, tokyo_list, b""),
        # -z: the same instants as local time with its offset, in every form.
        ("-z: local time with its offset", berlin, ["-z", "-b", "0", "Y61XK8TLPEEE"], 0,
         b"Y61XK8TLPEEE 23912 2 1969-12-31T13:26:16+01:00\nY61XK8TLPEEE 25844 1 1969-12-31T13:58:28+01:00\n", b""),
        ("-z in a spreadsheet's rows", berlin, ["-z", "-b", "0", "-F", "csv", "2FYPZPDTACLK"], 0,
         CSV_HEAD + b",1,2FYPZPDTACLK,2FYPZPDTACLK,found,0,1,1970-01-01T01:00:00+01:00,,\r\n", b""),
        ("-z with -o", {"TZ": "Asia/Tokyo"}, ["-z", "-b", "0", "-o", "23912"], 0,
         b"25844 1969-12-31T21:58:28+09:00 499 1\n", b""),
        ("-z with -l", None, ["-z", "-l", "0"], 2, b"", usage_error(b"-z has no meaning with -l")),
        ("a one-second window", None, ["-a", "@65536", "-b", "@65536", "2FYPZPDTACLK"], 0,
         b"2FYPZPDTACLK 0 1 1970-01-01T18:12:16Z\n", b""),
        # Tokyo's 13:11:16 is 1797912676; a window of that second alone, and
        # of the one after.
        ("a local clock, at a window's first and only second", {"TZ": "Asia/Tokyo"},
         ["-L", "-a", "@1797912676", "-b", "@1797912676", tokyo.decode()], 0,
         b"%s 30452 1 2026-12-22T13:11:16+09:00\n" % tokyo, b""),
        ("a local clock, the second after a window's start", {"TZ": "Asia/Tokyo"},
         ["-L", "-a", "@1797912677", "-b", "@1797978211", tokyo.decode()], 1, b"",
         b"randlist-find: %s: not found\n" % tokyo),
        # West of UTC: 26984 x 65536 = 1768423424 read as 20:43:44 on
        # 14 January 2026 in New York (-05:00), instant 1768441424.
        ("a local clock west of UTC", {"TZ": "America/New_York"},
         ["-L", "-a", "2026-01-14T12:00:00-05:00", "-b", "2026-01-15T05:00:00-05:00", "2FYPZPDTACLK"], 0,
         b"2FYPZPDTACLK 0 1 2026-01-14T20:43:44-05:00\n", b""),
        # The same second within the window's first five hours: the local
        # readings are looked for from before the window's first instant.
        ("a local clock west of UTC, early in the window", {"TZ": "America/New_York"},
         ["-L", "-a", "2026-01-14T18:00:00-05:00", "-b", "2026-01-14T21:00:00-05:00", "2FYPZPDTACLK"], 0,
         b"2FYPZPDTACLK 0 1 2026-01-14T20:43:44-05:00\n", b""),
        ("flags grouped in one word", {"TZ": "UTC"}, ["-Lj1", "-b0", "2FYPZPDTACLK"], 0,
         b"2FYPZPDTACLK 0 1 1970-01-01T00:00:00+00:00\n", b""),
        ("flags grouped, the valued option's argument the next word, options after it", {"TZ": "UTC"},
         ["-zLj", "1", "-b", "0", "2FYPZPDTACLK"], 0, b"2FYPZPDTACLK 0 1 1970-01-01T00:00:00+00:00\n", b""),
        ("a local clock that reads an hour twice", berlin,
         ["-L", "-a", "2026-10-25T00:00:00+02:00", "-b", "2026-10-25T12:00:00Z", autumn.decode()], 0,
         b"%s 27048 1 2026-10-25T02:30:00+02:00\n%s 27048 1 2026-10-25T02:30:00+01:00\n" % (autumn, autumn), b""),
    ]


def test_find_when():
    for label, env, args, status, out, err in find_when_cases():
        if not chosen(label):
            continue
        expect(label, run(args, env=env), status, out, err)


# The look-alike symbols a slip turns into each other.
ALIKE_GROUPS = [b"O0QD", b"I1L", b"S5", b"B8", b"Z2", b"G6", b"UV"]


def slips_of(code):
    """The codes one slip from code: a symbol read as a look-alike, or two
    unlike neighbours swapped."""
    out = set()
    for i, c in enumerate(code):
        for group in ALIKE_GROUPS:
            if c in group:
                out.update(code[:i] + bytes([o]) + code[i + 1:] for o in group if o != c)
        if i + 1 < len(code) and code[i] != code[i + 1]:
            out.add(code[:i] + bytes([code[i + 1], c]) + code[i + 2:])
    return out


def one_slip(typed, code):
    """Whether typed is one slip from code, by the kinds' meaning: a symbol
    wrong or two unlike neighbours swapped (12 symbols), one left out
    (11), one added (13)."""
    if abs(len(typed) - len(code)) == 1:
        longer, shorter = (typed, code) if len(typed) > len(code) else (code, typed)
        return any(longer[:i] + longer[i + 1:] == shorter for i in range(len(longer)))
    if len(typed) != len(code):
        return False
    differ = [i for i in range(len(code)) if typed[i] != code[i]]
    return len(differ) == 1 or (len(differ) == 2 and differ[1] == differ[0] + 1 and
                                typed[differ[0]] == code[differ[1]] and typed[differ[1]] == code[differ[0]])


def near(cell, ours):
    """The batch codes, of ours, one slip from a cell, blanks and dashes
    between groups aside, sorted."""
    typed = re.sub(rb"[- ]", b"", cell.strip()).upper()
    return sorted(c for c in ours if c != typed and one_slip(typed, c))


def seed_second(seed, before):
    """The latest Unix second at or before before whose low 16 bits are seed."""
    return before - ((before - seed) % 65536)


def utc(t):
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(t)).encode()


# Said once where a batch's file time does not give its list.
GUESSED_ONE = (b"randlist-find: 1 batch's file time does not give its list: its second is the window's latest; "
               b"give -a/-b or FILE@TIME\n")


def made(batches, b):
    """How a batch's second is known, as the answers name it: the shop
    fixture's batches have the file's time, or none of their own."""
    return "" if b is None else "file" if batches[b][3] else "window"


def shop_fixture(d):
    """A shop's three batches in d/batches (LF with the count line, CR LF
    without it, UTF-16 as PowerShell writes it), each file's time its
    second, one second after it, and a day after it; the second batch's
    list shares 499 codes with seed 25844's, which the shop never printed.
    And forty redemptions as a spreadsheet exports them: a byte-order mark,
    ";", CR LF, every kind of row. Returns the batches (name, seed, second,
    whether the file's time gives it) and the rows (code cell, expected
    status, expected batch index or seed of another list)."""
    end = calendar.timegm((2026, 12, 31, 23, 59, 59))
    seconds = [calendar.timegm((2026, 11, 6, 15, 0, 0)), seed_second(23912, calendar.timegm((2026, 11, 13, 16, 0, 0))),
               calendar.timegm((2026, 11, 20, 15, 0, 0))]
    os.mkdir(os.path.join(d, "batches"))
    batches = []
    for k, (t, after) in enumerate(zip(seconds, (0, 1, 86400))):
        seed = t % 65536
        name = "batches/gutscheine-%d.txt" % (k + 1)
        codes = formula_list(seed)
        if k == 0:
            data = b"500\n" + b"".join(c + b"\n" for c in codes)
        elif k == 1:
            data = b"".join(c + b"\r\n" for c in codes)
        else:
            data = ("\ufeff500\r\n" + "".join(c.decode() + "\r\n" for c in codes)).encode("utf-16-le")
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)
        os.utime(os.path.join(d, name), (t + after, t + after))
        batches.append((name, seed, t if after <= 2 else seed_second(seed, end), after <= 2))
    a, b, c = (formula_list(s) for _, s, _, _ in batches)
    shared = b[10]
    assert shared in formula_list(25844)
    only_other = next(x for x in formula_list(25844) if x not in b)
    elsewhere = formula_list(12345)[7]
    # A slip of a batch's code that makes no code of any batch or of seed 25844's.
    slipped = next(t for t in sorted(slips_of(a[4]) | slips_of(a[5])) if t not in a + b + c)
    fake = b"QQQQ7777ZZZZ"
    rows = [
        (a[0], "found", 0), (a[1].lower(), "found", 0), (a[2][:4] + b"-" + a[2][4:8] + b"-" + a[2][8:], "found", 0),
        (b[0], "found", 1), (shared, "found", 1), (b[499], "found", 1), (c[0], "found", 2), (c[250], "found", 2),
        (only_other, "other list", 25844), (elsewhere, "other list", 12345), (slipped, "not found", None),
        (fake, "not found", None), (b"", "empty", None), (b"AB/12", "invalid", None), (a[0], "found", 0),
        (b"  " + c[0] + b" ", "found", 2), (a[0], "found", 0),
    ]
    rows += [(a[10 + i], "found", 0) for i in range(8)] + [(c[100 + i], "found", 2) for i in range(8)]
    rows += [(b[100 + i], "found", 1) for i in range(7)]
    assert len(rows) == 40
    text = "\ufeffDatum;Gutscheincode;Betrag\r\n" + "".join(
        "%02d.12.2026;%s;20,00\r\n" % (i % 28 + 1, r[0].decode()) for i, r in enumerate(rows))
    with open(os.path.join(d, "einloesungen.csv"), "wb") as f:
        f.write(text.encode())
    return batches, rows, end, slipped


def shop_answers(batches, rows, end, slipped):
    """What the answer says of each of the shop's rows, from the formula's
    lists: its row, code (empty for no code), status, and where found its
    seed, entry and second as strings, where it was first read, the codes
    offered for it, and its batch's index (None for none)."""
    first, out = {}, []
    ours = set(c for _, seed, _, _ in batches for c in formula_list(seed))
    for n, (cell, state, owner) in enumerate(rows, 2):
        code = re.sub(rb"[- ]", b"", cell.strip()).upper()
        before = str(first[code]) if code in first else ""
        if state in ("found", "other list"):
            first.setdefault(code, n)
        seed = batches[owner][1] if state == "found" else owner
        own = [b for b in batches if b[1] == seed]
        out.append({
            "row": str(n), "code": code.decode() if state not in ("invalid", "empty") else "", "status": state,
            "seed": str(seed) if seed is not None else "",
            "entry": str(formula_list(seed).index(code) + 1) if seed is not None else "",
            "second": utc(own[0][2] if own else seed_second(seed, end)).decode() if seed is not None else "",
            "first_row": before,
            "suggest": " ".join(sorted(x.decode() for x in slips_of(slipped) & ours)) if cell == slipped else "",
            "batch": owner if state == "found" else None})
    return out


def test_find_batches():
    """The shop's batches (-r): each code in its batch, its second from the
    file's time where that tells it; another list's, a slip, a fake and a
    repeat told apart; the answer as rows for its spreadsheet, as text and
    as a summary. Expected rows from the formula's lists and Python's csv."""
    import csv
    import io
    with tempfile.TemporaryDirectory() as d:
        batches, rows, end, slipped = shop_fixture(d)
        shop = ["-b", "@%d" % end, "-r", "batches/gutscheine-*.txt", "-c", "Gutscheincode"]

        def second(seed):
            own = [bt for bt in batches if bt[1] == seed]
            return utc(own[0][2] if own else seed_second(seed, end))

        if chosen("the shop's spreadsheet"):
            status, out, err = run(shop + ["-F", "csv", "-f", "einloesungen.csv"], cwd=d)
            got = list(csv.reader(io.StringIO(out.decode(), newline="")))
            want = [["source", "row", "text", "code", "status", "seed", "entry", "second", "first_row", "suggest",
                     "batch", "made"]]
            for (cell, _, _), w in zip(rows, shop_answers(batches, rows, end, slipped)):
                b = w["batch"]
                want.append(["einloesungen.csv", w["row"], cell.decode()] + [w[k] for k in (
                    "code", "status", "seed", "entry", "second", "first_row", "suggest")] +
                    [batches[b][0] if b is not None else "", made(batches, b)])
            if (status, err.replace(b"\r\n", b"\n")) != (1, GUESSED_ONE) or got != want:
                bad = next((i for i, (x, y) in enumerate(zip(got, want)) if x != y), min(len(got), len(want)))
                fail(f"the shop's spreadsheet: status {status}, stderr {err!r}, row {bad}: "
                     f"{got[bad] if bad < len(got) else None} against {want[bad] if bad < len(want) else None}")
            check_json_back("the shop's spreadsheet", (status, out, err),
                            run(shop + ["-F", "json", "-f", "einloesungen.csv"], cwd=d))
            print("ok the shop's spreadsheet")
        if chosen("the shop's own sheet back"):
            status, out, err = run(shop + ["-F", "sheet", "-f", "einloesungen.csv"], cwd=d)
            with open(os.path.join(d, "einloesungen.csv"), "rb") as f:
                sent = f.read()
            got = list(csv.reader(io.StringIO(out.decode("utf-8-sig"), newline=""), delimiter=";"))
            records = list(csv.reader(io.StringIO(sent.decode("utf-8-sig"), newline=""), delimiter=";"))
            want = [records[0] + ["status", "seed", "entry", "second", "seconds", "batch", "made", "first_row",
                                  "suggest", "places"]]
            for w, record in zip(shop_answers(batches, rows, end, slipped), records[1:]):
                b = w["batch"]
                want.append(record + [w[k] for k in ("status", "seed", "entry", "second")] +
                            ["1" if w["seed"] else "", batches[b][0] if b is not None else "",
                             made(batches, b), w["first_row"], w["suggest"], ""])
            # The file's own bytes before each answer: its BOM, quoting and CR LF.
            kept = out.startswith(b"\xef\xbb\xbfDatum;Gutscheincode;Betrag;status;") and \
                out.count(b"\r\n") == sent.count(b"\r\n")
            if status != 1 or got != want or not kept:
                bad = next((i for i, (x, y) in enumerate(zip(got, want)) if x != y), min(len(got), len(want)))
                fail(f"the shop's own sheet back: status {status}, kept {kept}, row {bad}: "
                     f"{got[bad] if bad < len(got) else None} against {want[bad] if bad < len(want) else None}")
            print("ok the shop's own sheet back")
        if chosen("the shop's answer as text"):
            status, out, err = run(shop + ["-f", "einloesungen.csv"], cwd=d)
            lines = set()
            for cell, state, owner in rows:
                code = re.sub(rb"[- ]", b"", cell.strip()).upper()
                if state == "found":
                    name, seed, _, timed = batches[owner]
                    lines.add(b"%s %d %d %s %s%s" % (code, seed, formula_list(seed).index(code) + 1, second(seed),
                                                    name.encode(), b" (the file's time)" if timed else
                                                    b" (latest in the window: the file's time does not give its list)"))
                elif state == "other list":
                    lines.add(b"%s %d %d %s other list" % (code, owner, formula_list(owner).index(code) + 1,
                                                           second(owner)))
            got = out.replace(b"\r\n", b"\n").splitlines()
            want_err = (GUESSED_ONE + invalid(b"AB/12", b"einloesungen.csv:15: ")
                        + b"randlist-find: %s: not found (did you mean %s?)\n" % (slipped, b" or ".join(
                            sorted(x for x in slips_of(slipped) if any(x in formula_list(bt[1]) for bt in batches))))
                        + b"randlist-find: QQQQ7777ZZZZ: not found\n"
                        + b"randlist-find: %s: read 3 times (first einloesungen.csv:2)\n" % rows[0][0]
                        + b"randlist-find: %s: read 2 times (first einloesungen.csv:8)\n" % rows[6][0])
            if status != 1 or len(got) != len(set(got)) or set(got) != lines or \
                    err.replace(b"\r\n", b"\n") != want_err:
                fail(f"the shop's answer as text: status {status}, {sorted(set(got) ^ lines)[:4]}, stderr {err!r}")
            print("ok the shop's answer as text")
        if chosen("a code's first symbols alone, with batches"):
            codes = [x for _, seed, _, _ in batches for x in formula_list(seed)]
            ours = codes[3][:5].lower()
            # Six symbols that begin no batch code, though they may begin another list's.
            none = next(p for p in (b"%06d" % i for i in range(1000000)) if not any(x.startswith(p) for x in codes))
            args = ["-b", "@%d" % end, "-r", "batches/gutscheine-*.txt", ours.decode(), none.decode()]
            expect("a code's first symbols alone, with batches", run(args, cwd=d), 1, b"",
                   GUESSED_ONE + incomplete(ours) + b"randlist-find: %s: not found\n" % none)
            status, out, err = run(args[:4] + ["-F", "csv"] + args[4:], cwd=d)
            got = [(r[2], r[4]) for r in csv.reader(io.StringIO(out.decode(), newline=""))][1:]
            if (status, got) != (1, [(ours.decode(), "incomplete"), (none.decode(), "not found")]):
                fail(f"a code's first symbols alone, with batches, as rows: status {status}, {got}")
            check_json_back("a code's first symbols alone, with batches", (status, out, err),
                            run(args[:4] + ["-F", "json"] + args[4:], cwd=d))
        if chosen("the shop's summary"):
            status, out, err = run(shop + ["-F", "summary", "-f", "einloesungen.csv"], cwd=d)
            got = list(csv.reader(io.StringIO(out.decode(), newline="")))
            want = [["batch", "name", "seed", "second", "made", "found", "unredeemed", "repeats", "first_read",
                     "last_read"]]
            for k, (name, seed, _, _) in enumerate(batches):
                at = [n for n, r in enumerate(rows, 2) if r[1] == "found" and r[2] == k]
                codes = [re.sub(rb"[- ]", b"", rows[n - 2][0].strip()).upper() for n in at]
                want.append([name, os.path.basename(name), str(seed), second(seed).decode(), made(batches, k),
                             str(len(set(codes))), str(500 - len(set(codes))), str(len(codes) - len(set(codes))),
                             str(at[0]), str(at[-1])])
            if status != 1 or got != want:
                fail(f"the shop's summary: status {status}, {got} against {want}, stderr {err!r}")
            print("ok the shop's summary")
        if chosen("the shop's codes still out"):
            status, out, err = run(shop + ["-F", "unredeemed", "-f", "einloesungen.csv"], cwd=d)
            got = list(csv.reader(io.StringIO(out.decode(), newline="")))
            read = {re.sub(rb"[- ]", b"", cell.strip()).upper() for cell, state, _ in rows if state == "found"}
            want = [["batch", "name", "seed", "entry", "code", "second"]]
            for name, seed, _, _ in batches:
                want += [[name, os.path.basename(name), str(seed), str(e), c.decode(), second(seed).decode()]
                         for e, c in enumerate(formula_list(seed), 1) if c not in read]
            if status != 1 or got != want:
                fail(f"the shop's codes still out: status {status}, {len(got)} rows against {len(want)}, "
                     f"{got[:2]} against {want[:2]}, stderr {err!r}")
            print("ok the shop's codes still out")
        if chosen("a batch from a local clock (-L)", LINUX):
            # Tokyo's clock read t + 9 h when it wrote the list; the file's
            # time is the instant, a second later.
            t = calendar.timegm((2026, 12, 4, 6, 0, 0))
            seed = (t + 9 * 3600) % 65536
            with open(os.path.join(d, "tokyo.txt"), "wb") as f:
                f.write(b"500\r\n" + b"".join(c + b"\r\n" for c in formula_list(seed)))
            os.utime(os.path.join(d, "tokyo.txt"), (t + 1, t + 1))
            code = formula_list(seed)[0]
            expect("a batch from a local clock (-L)",
                   run(["-L", "-r", "tokyo.txt", code.decode()], cwd=d, env={"TZ": "Asia/Tokyo"}), 0,
                   b"%s %d 1 2026-12-04T15:00:00+09:00 tokyo.txt (the file's time)\n" % (code, seed), b"")
        for label, args, why in (
                ("a batch of 499 codes", ["-r", "short.txt"], b"short.txt: 499 codes, where a list has 500"),
                ("two lists in one file", ["-r", "two.txt"],
                 b"two.txt: holds more than one list (1000 codes): one list a file"),
                ("two lists with their count lines in one file", ["-r", "two-counted.txt"],
                 b"two-counted.txt: holds more than one list (1000 codes): one list a file"),
                ("a count line inside a batch", ["-r", "count-inside.txt"],
                 b"count-inside.txt: not a list as randlist writes it (line 252 is no code)"),
                ("a count line after a batch's codes", ["-r", "count-after.txt"],
                 b"count-after.txt: not a list as randlist writes it (line 502 is no code)"),
                ("a UTF-16 batch ending in half a character", ["-r", "half.txt"],
                 b"half.txt: ends in half a character"),
                ("a batch edited", ["-r", "edited.txt"],
                 b"edited.txt: not a list as randlist writes it (its codes are no list's, in order)"),
                ("a batch's line that is no code", ["-r", "bad.txt"],
                 b"bad.txt: not a list as randlist writes it (line 3 is no code)"),
                ("batches that match nothing", ["-r", "batches/none-*.txt"],
                 b"batches/none-*.txt: No such file or directory")):
            if not chosen(label):
                continue
            codes = formula_list(0)
            for name, lines in (("short.txt", codes[:499]), ("two.txt", codes + formula_list(1)),
                                ("two-counted.txt", [b"500"] + codes + [b"500"] + formula_list(1)),
                                ("count-inside.txt", [b"500"] + codes[:250] + [b"500"] + codes[250:]),
                                ("count-after.txt", [b"500"] + codes + [b"500"]),
                                ("edited.txt", codes[:5] + [codes[6], codes[5]] + codes[7:]),
                                ("bad.txt", codes[:2] + [b"AB/12"] + codes[3:]),
                                ("list.txt", codes), ("list - Kopie.txt", codes)):
                with open(os.path.join(d, name), "wb") as f:
                    f.write(b"".join(c + b"\n" for c in lines))
            with open(os.path.join(d, "half.txt"), "wb") as f:
                f.write(("\ufeff500\r\n" + "".join(c.decode() + "\r\n" for c in codes)).encode("utf-16-le") + b"\n")
            expect(label, run(args + ["2FYPZPDTACLK"], cwd=d), 2, b"", b"randlist-find: " + why + b"\n")
        check_copies(d)
        check_every_slip(d, batches, end)
        check_cinema_year(d)
        check_slip_in_window(d)
        check_batch_places(d, end)
        check_batch_given(d)


def check_copies(d):
    """Files holding one list are one batch, named by the one whose time
    gives its second, else the shortest name, and the copies said once;
    the same file given twice is one batch, unsaid."""
    codes = formula_list(0)
    t = 1767225600 - 1767225600 % 65536
    d = os.path.join(d, "copies")
    os.mkdir(d)
    for name, when in (("list.txt", None), ("list - Kopie.txt", None), ("kept-its-time - Kopie.txt", t),
                       ("kept.txt", None)):
        with open(os.path.join(d, name), "wb") as f:
            f.write(b"".join(c + b"\n" for c in codes))
        if when is not None:
            os.utime(os.path.join(d, name), (when, when))
    guessed = GUESSED_ONE
    for label, args, out, err in (
            ("a batch given twice, one batch unsaid", ["-b", "0", "-r", "list.txt", "-r", "l*t.txt"],
             b"2FYPZPDTACLK 0 1 1970-01-01T00:00:00Z list.txt (latest in the window: the file's time does not give "
             b"its list)\n", guessed),
            ("one list in two files: the shorter name, the copy said", ["-b", "0", "-r", "list - Kopie.txt", "-r",
             "list.txt"], b"2FYPZPDTACLK 0 1 1970-01-01T00:00:00Z list.txt (latest in the window: the file's time "
             b"does not give its list)\n",
             b"randlist-find: 1 file is a copy of another batch: list - Kopie.txt (of list.txt)\n" + guessed),
            ("copies: the one whose time gives its second names them", ["-b", "@%d" % (t + 10), "-r", "*.txt"],
             b"2FYPZPDTACLK 0 1 %s kept-its-time - Kopie.txt (the file's time)\n" % utc(t),
             b"randlist-find: 3 files are copies of other batches: kept.txt (of kept-its-time - Kopie.txt), "
             b"list - Kopie.txt (of kept-its-time - Kopie.txt), list.txt (of kept-its-time - Kopie.txt)\n")):
        if chosen(label):
            expect(label, run(args + ["2FYPZPDTACLK"], cwd=d), 0, out, err)
    shutil.rmtree(d)


def check_every_slip(d, batches, end):
    """Every kind of one-symbol slip of the shop's batch codes, each
    offered the batch codes one slip from it by the kinds' meaning, its
    status kept: as text, as rows and in the sheet."""
    import csv
    import io
    a = formula_list(batches[0][1])
    ours = [c for _, seed, _, _ in batches for c in formula_list(seed)]
    alike = next(a[4][:i] + bytes([o]) + a[4][i + 1:] for i in range(12) for g in ALIKE_GROUPS if a[4][i] in g
                 for o in g if o != a[4][i])
    wrong = a[20][:5] + (b"X" if a[20][5:6] != b"X" else b"Y") + a[20][6:]
    kinds = [  # (what was typed, its status)
        (alike, "not found"), (a[7][1:2] + a[7][0:1] + a[7][2:], "not found"), (wrong, "not found"),
        (a[30][:3] + a[30][4:], "not found"), (a[31][:11], "incomplete"), (a[40][:6] + b"X" + a[40][6:], "invalid"),
        (a[41] + b".", "invalid"), (a[42][:4] + b"-" + a[42][4:8] + b"-" + a[42][8:] + b".", "invalid")]
    kinds = [(t, state, near(t, ours)) for t, state in kinds]
    assert all(w for _, _, w in kinds)
    with open(os.path.join(d, "slips.csv"), "wb") as f:
        f.write(b"Gutscheincode\r\n" + b"".join(t + b"\r\n" for t, _, _ in kinds))
    shop = ["-b", "@%d" % end, "-r", "batches/gutscheine-*.txt"]
    label = "every one-symbol slip within the batches, as text"
    if chosen(label):
        def said(t, state, w):
            mean = b" (did you mean %s?)" % (b", ".join(w[:-1]) + b" or " + w[-1] if len(w) > 1 else w[0])
            if state == "invalid":
                return invalid(t)[:-1] + mean + b"\n"
            if state == "incomplete":
                return incomplete(t)[:-1] + mean + b"\n"
            return b"randlist-find: %s: not found%s\n" % (t, mean)
        # Lines that are no code first, as read; then the codes not found.
        want = b"".join(said(*k) for k in kinds if len(re.sub(rb"[-.]", b"", k[0])) != 12 or k[1] == "invalid")
        want += b"".join(said(*k) for k in kinds if len(re.sub(rb"[-.]", b"", k[0])) == 12 and k[1] != "invalid")
        expect(label, run(shop + [t.decode() for t, _, _ in kinds], cwd=d), 1, b"", GUESSED_ONE + want)
    label = "every one-symbol slip within the batches, as rows and in the sheet"
    if chosen(label):
        status, out, err = run(shop + ["-F", "csv"] + [t.decode() for t, _, _ in kinds], cwd=d)
        rows = [(r[2], r[4], r[9]) for r in csv.reader(io.StringIO(out.decode(), newline=""))][1:]
        status2, out2, _ = run(shop + ["-c", "Gutscheincode", "-F", "sheet", "-f", "slips.csv"], cwd=d)
        sheet = [(r[0], r[1], r[9]) for r in csv.reader(io.StringIO(out2.decode(), newline=""))][1:]
        want = [(t.decode(), state, " ".join(x.decode() for x in w)) for t, state, w in kinds]
        if (status, status2, rows, sheet) != (1, 1, want, want):
            fail(f"{label}: status {status} and {status2}, {rows} and {sheet} against {want}")
        print("ok", label)


def check_cinema_year(d):
    """A cinema's year (cinema.py): the year's summary by one command and
    July's check, the months before it read as redeemed before, by one
    more; every cell as the fixture's generator has it. The batches' copies,
    lost times and DOS names said on the way, the names only on a system
    that tells case apart."""
    import csv
    import io
    import cinema
    d = os.path.join(d, "cinema")
    os.mkdir(d)
    year = cinema.make(d, formula_list, capitals_read=platform != "linux")
    batches = year["batches"]
    said = b""
    capitals = [b["file"] for b in batches if b["file"].endswith(".TXT")]
    if platform == "linux":
        said += b"randlist-find: Gutscheine/*.txt: %d files match but for case, not read: %s\n" % (
            len(capitals), ", ".join(capitals).encode())
    copies = sorted((b["seed"], c, b["file"]) for b in batches for c in b["copies"])
    said += b"randlist-find: %d files are copies of other batches: %s\n" % (
        len(copies), ", ".join("%s (of %s)" % (c, f) for _, c, f in copies).encode())
    said += b"randlist-find: %d batches' file times do not give their lists: their seconds are the window's " \
            b"latest; give -a/-b or FILE@TIME\n" % sum(b["made"] == "window" for b in batches)
    shop = ["-b", "@%d" % cinema.END, "-r", "Gutscheine/*.txt", "-c", "Gutscheincode"]
    label = "a cinema's year in one summary"
    if chosen(label):
        status, out, err = run(shop + ["-F", "summary", "-f", "Kasse/*"], cwd=d)
        got = list(csv.reader(io.StringIO(out.decode(), newline="")))
        fakes, seen = [], set()
        for _, _, code in cinema.reads(year["exports"]):
            if code not in seen and not any(code in b["codes"] for b in batches):
                fakes.append(code)
            seen.add(code)
        ours = {c.encode() for b in batches if b["read"] for c in b["codes"]}
        want_err = said + b"".join(b"randlist-find: %s\n" % line.encode()
                                   for line in cinema.no_codes(year, year["exports"], near))
        want_err += b"".join(b"randlist-find: %s: not found%s\n" % (
            f.encode(), cinema.did_you_mean(near(f.encode(), ours)).encode()) for f in fakes)
        if (status, got, err.replace(b"\r\n", b"\n")) != (1, cinema.summary(year), want_err):
            fail(f"{label}: status {status}, stderr {err!r}, {got} against {cinema.summary(year)}")
        print("ok", label)
    label = "a cinema's July checked, the months before read as redeemed before (-p)"
    if chosen(label):
        status, out, err = run(shop + ["-p", "Kasse/*.txt", "-F", "sheet", "-f", "Kasse/Einloesungen_2026-07.csv"],
                               cwd=d)
        got = list(csv.reader(io.StringIO(out.decode("utf-8-sig"), newline=""), delimiter=";"))
        want = [["Datum", "Gutscheincode", "Betrag", "status", "seed", "entry", "second", "seconds", "batch", "made",
                 "first_row", "suggest", "places"]]
        want += [["%02d.07.2026" % (i % 28 + 1), r[0], "20,00"] + r[1:]
                 for i, r in enumerate(cinema.sheet(year, 7, formula_list, near))]
        kinds = {r[3] for r in want[1:]}
        earlier = sum(r[10].endswith(".txt:" + r[10].split(":")[-1]) for r in want[1:])
        if (status, err.replace(b"\r\n", b"\n")) != (1, said) or got != want or not out.startswith(b"\xef\xbb\xbf") \
                or not {"found", "not found", "invalid"} <= kinds or ("other list" in kinds) != (platform == "linux") \
                or earlier < 3 or sum(bool(r[11]) for r in want) < 4:
            bad = next((i for i, (x, y) in enumerate(zip(got, want)) if x != y), min(len(got), len(want)))
            fail(f"{label}: status {status}, stderr {err!r}, kinds {kinds}, {earlier} read before, row {bad}: "
                 f"{got[bad] if bad < len(got) else None} against {want[bad] if bad < len(want) else None}")
        print("ok", label)
    label = "a cinema's July as text: a voucher of a month before told as read again"
    if chosen(label):
        status, out, err = run(shop + ["-p", "Kasse/*.txt", "-f", "Kasse/Einloesungen_2026-07.csv"], cwd=d)
        upto = cinema.reads(year["exports"][:7])
        july = [c for f, _, c in upto if f.endswith("07.csv")]
        first, times = {}, {}
        for f, r, c in upto:
            first.setdefault(c, "%s:%d" % (f, r))
            times[c] = times.get(c, 0) + 1
        ours = {c for b in batches for c in b["codes"]}
        read = {c.encode() for b in batches if b["read"] for c in b["codes"]}
        order = sorted(set(july), key=list(first).index)
        want_err = said + b"".join(b"randlist-find: %s\n" % line.encode()
                                   for line in cinema.no_codes(year, year["exports"][6:7], near))
        want_err += b"".join(b"randlist-find: %s: not found%s\n" % (c.encode(), cinema.did_you_mean(
            near(c.encode(), read)).encode()) for c in order if c not in ours)
        want_err += b"".join(b"randlist-find: %s: read %d times (first %s)\n" % (c.encode(), times[c], first[c].encode())
                             for c in order if times[c] > 1)
        shown = {line.split()[0].decode() for line in out.splitlines()}
        if (status, err.replace(b"\r\n", b"\n")) != (1, want_err) or shown != set(july) & ours:
            fail(f"{label}: status {status}, stderr {err!r}, {sorted(shown ^ (set(july) & ours))}")
        print("ok", label)
    for label, args, status, err in (
            ("a month before that cannot be read is trouble", ["-p", "Kasse/none.csv", "-F", "csv"], 2,
             b"randlist-find: Kasse/none.csv: No such file or directory\n"),
            ("-p with -u", ["-p", "Kasse/*.txt", "-u"], 2, None)):
        if chosen(label):
            got = run(shop + args + ["-f", "Kasse/Einloesungen_2026-07.csv"], cwd=d)
            if err is None:
                err = usage_error(b"-p has no meaning with -u")
            # What the batches' reading says comes after a usage error's check.
            told = got[2].replace(b"\r\n", b"\n")
            expect(label, (got[0], got[1], told[len(said):] if told.startswith(said) else told), status, b"", err)
    shutil.rmtree(d)


def check_batch_given(d):
    """A batch's second given: after its name as FILE@TIME, or in a
    "# made TIME" line before its count line, which the readers of codes
    skip; a second that gives another list is refused; the batches with
    no second of their own named once."""
    t = 1767225600 + 7
    seed = t % 65536
    codes = formula_list(seed)
    listing = b"500\n" + b"".join(c + b"\n" for c in codes)
    for name, data in (("copied.txt", listing), ("made.txt", b"# made @%d\n" % t + listing),
                       ("guess1.txt", b"".join(c + b"\n" for c in formula_list(11))),
                       ("guess2.txt", b"".join(c + b"\n" for c in formula_list(12)))):
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)
        # Copied since: a file time of no list's second.
        os.utime(os.path.join(d, name), (t + 3600, t + 3600))
    line = b"%s %d 1 %s %%s (given)\n" % (codes[0], seed, utc(t))
    for label, args, status, out, err in (
            ("a batch's second given after its name", ["-r", "copied.txt@@%d" % t], 0, line % b"copied.txt", b""),
            ("a batch's second in its # made line", ["-r", "made.txt"], 0, line % b"made.txt", b""),
            ("a batch's second given that is not its list's", ["-r", "copied.txt@@%d" % (t + 1)], 2, b"",
             b"randlist-find: copied.txt: the second given does not give its list (seed %d)\n" % seed),
            ("a batch's time that is no time", ["-r", "copied.txt@soon"], 2, b"",
             b"randlist-find: copied.txt@soon: invalid time 'soon': expected a time as -b takes it\n"),
            ("batches whose file times give no list, named once",
             ["-r", "guess*.txt", "-r", "made.txt"], 0, line % b"made.txt",
             b"randlist-find: 2 batches' file times do not give their lists: their seconds are the window's latest; "
             b"give -a/-b or FILE@TIME\n")):
        if chosen(label):
            expect(label, run(["-b", "@%d" % (t + 7200)] + args + [codes[0].decode()], cwd=d), status, out, err)
    label = "a # made line is no code to the readers of codes"
    if chosen(label):
        expect(label, run(["-b", "@%d" % (t + 7200), "-f", "made.txt"], cwd=d), 0,
               b"".join(b"%s %d %d %s\n" % (c, seed, i, utc(t)) for i, c in enumerate(codes, 1)), b"")
    label = "a batch's second given, as rows"
    if chosen(label):
        import csv
        import io
        status, out, err = run(["-b", "@%d" % (t + 7200), "-r", "made.txt", "-F", "csv", codes[0].decode()], cwd=d)
        got = list(csv.reader(io.StringIO(out.decode(), newline="")))[1:]
        if (status, [r[-2:] for r in got], err) != (0, [["made.txt", "given"]], b""):
            fail(f"{label}: status {status}, {got}, stderr {err!r}")
        print("ok", label)


def check_slip_in_window(d):
    """A slip of a batch's code offered whatever the window, as the batch's
    own code is shown with its file's second, outside the window: as text,
    as rows and in the sheet."""
    import csv
    import io
    t = 1767225600
    seed = t % 65536
    code = formula_list(seed)[0]
    with open(os.path.join(d, "b1.txt"), "wb") as f:
        f.write(b"500\n" + b"".join(c + b"\n" for c in formula_list(seed)))
    os.utime(os.path.join(d, "b1.txt"), (t + 1, t + 1))
    slip = next(x for x in sorted(slips_of(code)) if x not in formula_list(seed))
    suggest = sorted(x for x in slips_of(slip) if x in formula_list(seed))
    with open(os.path.join(d, "codes.csv"), "wb") as f:
        f.write(b"code\r\n%s\r\n%s\r\n" % (slip, code))
    window = ["-r", "b1.txt", "-a", "2026-06-01T00:00:00Z", "-b", "2026-06-01T01:00:00Z"]
    second = utc(t).decode()
    label = "a slip in a window, as text"
    if chosen(label):
        expect(label, run(window + [slip.decode(), code.decode()], cwd=d), 1,
               b"%s %d 1 %s b1.txt (the file's time)\n" % (code, seed, second.encode()),
               b"randlist-find: %s: not found (did you mean %s?)\n" % (slip, b" or ".join(suggest)))
    label = "a slip in a window, as rows"
    if chosen(label):
        status, out, err = run(window + ["-F", "csv", slip.decode(), code.decode()], cwd=d)
        got = list(csv.reader(io.StringIO(out.decode(), newline="")))[1:]
        want = [["", "1", slip.decode(), slip.decode(), "not found", "", "", "", "", " ".join(x.decode() for x in suggest),
                 "", ""], ["", "2", code.decode(), code.decode(), "found", str(seed), "1", second, "", "", "b1.txt", "file"]]
        if (status, got, err) != (1, want, b""):
            fail(f"{label}: status {status}, {got} against {want}, stderr {err!r}")
        print("ok", label)
    label = "a slip in a window, in the sheet"
    if chosen(label):
        status, out, err = run(window + ["-c", "code", "-F", "sheet", "-f", "codes.csv"], cwd=d)
        got = list(csv.reader(io.StringIO(out.decode(), newline="")))
        want = [["code"] + SHEET_ANSWER,
                [slip.decode(), "not found", "", "", "", "", "", "", "", " ".join(x.decode() for x in suggest), ""],
                [code.decode(), "found", str(seed), "1", second, "1", "b1.txt", "file", "", "", ""]]
        if (status, got, err) != (1, want, b""):
            fail(f"{label}: status {status}, {got} against {want}, stderr {err!r}")
        print("ok", label)


def check_batch_places(d, end):
    """A code in two batches, each place with its own batch; a batch whose
    lines have blanks before them; a file's time two seconds late, as FAT
    keeps it; a batch's name quoted in a sheet for the sheet's separator
    alone."""
    import csv
    import io
    files = []
    for seed, name, late, indent in ((23912, "b,23912.txt", 0, b""), (25844, "b 25844.txt", 2, b"  ")):
        t = seed_second(seed, end)
        with open(os.path.join(d, name), "wb") as f:
            f.write(b"500\r\n" + b"".join(indent + c + b"\r\n" for c in formula_list(seed)))
        os.utime(os.path.join(d, name), (t + late, t + late))
        files += ["-r", name]
        code = b"Y61XK8TLPEEE"
    label = "a code in two batches, each place its own batch"
    if chosen(label):
        status, out, err = run(["-b", "@%d" % end] + files + ["-F", "csv", code.decode()], cwd=d)
        got = list(csv.reader(io.StringIO(out.decode(), newline="")))[1:]
        want = [["", "1", "Y61XK8TLPEEE", "Y61XK8TLPEEE", "found", str(seed), str(formula_list(seed).index(code) + 1),
                 utc(seed_second(seed, end)).decode(), "", "", name, "file"]
                for seed, name in ((23912, "b,23912.txt"), (25844, "b 25844.txt"))]
        if (status, got, err) != (0, want, b""):
            fail(f"{label}: status {status}, {got} against {want}, stderr {err!r}")
        print("ok", label)
    label = "a batch's name in a sheet, quoted for the sheet's separator alone"
    if chosen(label):
        with open(os.path.join(d, "sheet.csv"), "wb") as f:
            f.write(b"code;n\r\nY61XK8TLPEEE;1\r\n")
        want = (b"code;n;status;seed;entry;second;seconds;batch;made;first_row;suggest;places\r\n"
                b"Y61XK8TLPEEE;1;found;23912;2;%s;1;b,23912.txt;file;;;25844:1\r\n" % utc(seed_second(23912, end)))
        expect(label, run(["-b", "@%d" % end] + files + ["-c", "code", "-F", "sheet", "-f", "sheet.csv"], cwd=d), 0,
               want, b"")


def test_find_sheet_rows():
    """An answer of more rows than a spreadsheet holds (1,048,576, the
    header's among them) says so once on standard error, and is written
    whole: seed 0's seconds from 0 on, K of them, one a line or a row."""
    limit = 1 << 20
    for label, k, csv in (("a text answer of as many lines as a spreadsheet holds", limit, False),
                          ("one line more", limit + 1, False),
                          ("a spreadsheet's rows, the header among them, as many as it holds", limit - 1, True),
                          ("one row more", limit, True)):
        if not chosen(label, LINUX):
            continue
        args = ["-a", "@0", "-b", "@%d" % ((k - 1) * 65536), "2FYPZPDTACLK"] + (["-F", "csv"] if csv else [])
        status, out, err = run(args)
        rows = out.count(b"\n")
        want = k + csv
        warning = (b"randlist-find: the answer has %d %s, more than the %d rows a spreadsheet holds\n"
                   % (want, b"rows" if csv else b"lines", limit)) if want > limit else b""
        if status != 0 or rows != want or err != warning:
            fail(f"{label}: status {status}, {rows} rows, stderr {err!r}; expected {want} and {warning!r}")
        print("ok", label)


def test_find_list():
    """-l gives the pinned lists, and the list randlist wrote in that second."""
    if chosen("pinned lists"):
        for seed in LISTS:
            for when in (str(seed), str(seed - 65536)):
                status, out, err = run(["-l", when])
                if status != 0 or err:
                    fail(f"-l {when}: status {status}, stderr {err!r}")
                check_list(f"-l {when}", out, seed)
        print("ok pinned lists")
    if chosen("randlist's lists under a frozen clock", LINUX):
        for label, value, seed in CLOCKS:
            when = value if " " not in value else value.replace(" ", "T") + "Z"
            if run(["-l", when]) != (0, clean_run(program=other, env=frozen(value)), b""):
                fail(f"{label}: -l {when} is not randlist's list at that second")
        print("ok randlist's lists under a frozen clock")
    if chosen("randlist's list of now"):
        # The programs' clock is a coarse one: it may still give the second
        # before the one this process just read.
        before = int(time.time()) - 1
        want = clean_run(program=other)
        after = int(time.time())
        for second in range(before, after + 1):
            if run(["-l", str(second)]) == (0, want, b""):
                print("ok: randlist's list of second", second)
                return
        fail(f"randlist's list is not -l of any second from {before} to {after}")


def test_dos_launch():
    """randlist.com as another DOS program starts it (tests/dos_launcher.cpp).

    Started with the direction flag set, three times in one session: onto
    a full disk; onto one with room, while the clock passes midnight
    between two readings of the date; with its standard output closed."""
    if not chosen("full disk, midnight, a closed handle"):
        return
    status, out, err = run()
    if status != 0:
        fail(f"the launcher's session: status {status}, stderr {err!r}")
    files = {name: text.encode("latin-1") for name, text in json.loads(out).items()}
    codes = files.get("RC.TXT")
    if codes != b"101":
        fail(f"exit codes {codes!r}, expected 1 for the full disk, 0, then 1 for the closed handle")
    if files.get("ERR1.TXT") != b"randlist: write error: No space left on device\r\n":
        fail(f"full disk: standard error {files.get('ERR1.TXT')!r}")
    if files.get("ERR2.TXT") != b"":
        fail(f"second run: standard error {files.get('ERR2.TXT')!r}")
    check_list("second run, at midnight", files.get("OUT2.TXT", b""), 0xEC80)
    if files.get("ERR3.TXT") != b"randlist: write error: Bad file descriptor\r\n":
        fail(f"closed handle: standard error {files.get('ERR3.TXT')!r}")
    print("ok full disk, the list of 2027-01-01T00:00:00Z, then a closed handle")


GROUPS = {
    "clock": test_clock,
    "inputs": test_inputs,
    "format": test_format,
    "write_errors": test_write_errors,
    "disk_part_full": test_disk_part_full,
    "dos_launch": test_dos_launch,
    "host_list": test_host_list,
    "set_clock": test_set_clock,
    "disk_full": test_disk_full,
    "find": test_find,
    "find_list": test_find_list,
    "find_input": test_find_input,
    "find_limits": test_find_limits,
    "find_csv": test_find_csv,
    "find_when": test_find_when,
    "find_sheet_rows": test_find_sheet_rows,
    "find_batches": test_find_batches,
}


def absolute(args):
    """args with each path of a file that exists made absolute: some groups run in another folder."""
    return [os.path.abspath(a) if os.sep in a and os.path.exists(a) else a for a in args]


def main(argv):
    global crlf, command, other, platform, write_status
    if "--" not in argv:
        sys.exit(__doc__)
    sep = argv.index("--")
    opts, command = argv[1:sep], argv[sep + 1:]
    if "--" in command:
        sep = command.index("--")
        command, other = command[:sep], command[sep + 1:]
    command, other = absolute(command), absolute(other)
    while opts and opts[0] in ("--platform", "--status"):
        if len(opts) < 2:
            sys.exit(__doc__)
        if opts[0] == "--platform":
            platform = opts[1]
            if platform not in ("linux", "wine", "dos"):
                sys.exit(__doc__)
            crlf = platform != "linux"
        else:
            write_status = int(opts[1])
        opts = opts[2:]
    if not opts or opts[0] not in GROUPS or not command:
        sys.exit(__doc__)
    wanted.update(opts[1:])
    try:
        GROUPS[opts[0]]()
        unmatched = sorted(wanted - matched)
        if unmatched:
            fail(f"no case {', '.join(map(repr, unmatched))} in group {opts[0]} on {platform}")
    except AssertionError as e:
        print("FAIL:", e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
