#!/usr/bin/env python3
"""Runs a DOS program under DOSBox as if it ran here.

usage: dosbox.py [--disk-full] PROGRAM.COM [ARG...]
       dosbox.py --launch LAUNCHER.COM PROGRAM.COM

The program's standard output, redirected to a file inside DOSBox, comes
out on this script's standard output, and its exit code (ERRORLEVEL 0, 1,
or 2 for "2 or more") becomes this script's. Its standard error goes to
the DOS console, which a headless run cannot show.

DOSBox starts its clock from the host's, read as UTC. RANDLIST_DOS_CLOCK
("YYYY-MM-DD HH:MM:SS") sets it instead, through the libfaketime preload
that RANDLIST_FAKETIME names, with the clock running on from there;
DOSBox counts time in BIOS ticks, so the program may read the second
before. No other preload reaches DOSBox: a frozen clock hangs it.
--disk-full sends the output to a floppy with 4 KB free.

--launch runs LAUNCHER.COM, which starts PROGRAM.COM (as RANDLIST.COM)
itself, with the floppy as A:, and prints the files it left on C: as a
JSON object of names and Latin-1 texts. A run that hangs fails after
LAUNCH_TIMEOUT seconds.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

FLOPPY_KB = 160
FREE_BYTES = 4096
TIMEOUT = 120
LAUNCH_TIMEOUT = 30


def floppy(work):
    """A FAT12 floppy image that is full but for FREE_BYTES."""
    img = os.path.join(work, "full.img")
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    # Debian keeps it in sbin, which a user's PATH may lack.
    mkfs = shutil.which("mkfs.fat", path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin")
    subprocess.run([mkfs or "mkfs.fat", "-C", img, str(FLOPPY_KB)], check=True,
                   stdout=subprocess.DEVNULL)
    listing = subprocess.run(["mdir", "-i", img, "::"], env=env, check=True,
                             capture_output=True, text=True).stdout
    free = int(re.search(r"([\d ]+) bytes free", listing).group(1).replace(" ", ""))
    filler = os.path.join(work, "FILLER")
    with open(filler, "wb") as f:
        f.write(b"\0" * (free - FREE_BYTES))
    subprocess.run(["mcopy", "-i", img, filler, "::FILLER"], env=env, check=True)
    return img


def run_dosbox(work, commands, timeout):
    """Runs the commands in a DOSBox session with work as C:."""
    conf = os.path.join(work, "dosbox.conf")
    with open(conf, "w") as f:
        f.write("[sdl]\noutput=surface\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
                "[cpu]\ncycles=max\n[autoexec]\n")
        f.write(f'mount c "{work}"\n' + "\n".join(commands) + "\nexit\n")
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LD_PRELOAD", "FAKETIME"))}
    env.update(HOME=work, TZ="UTC", SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    clock = os.environ.get("RANDLIST_DOS_CLOCK")
    if clock:
        env.update(LD_PRELOAD=os.environ["RANDLIST_FAKETIME"], FAKETIME="@" + clock,
                   FAKETIME_DONT_FAKE_MONOTONIC="1")
    subprocess.run(["dosbox", "-conf", conf, "-noconsole"], env=env, cwd=work,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=timeout, check=True)


def launch(work, launcher, program):
    shutil.copy(launcher, os.path.join(work, "LAUNCH.COM"))
    shutil.copy(program, os.path.join(work, "RANDLIST.COM"))
    run_dosbox(work, [f'imgmount a "{floppy(work)}" -t floppy', "c:", "LAUNCH.COM"],
               LAUNCH_TIMEOUT)
    files = {}
    for name in sorted(os.listdir(work)):
        if name.endswith(".TXT"):
            with open(os.path.join(work, name), "rb") as f:
                files[name] = f.read().decode("latin-1")
    print(json.dumps(files))
    return 0


def main(argv):
    args = argv[1:]
    home = os.environ.get("RANDLIST_DOSBOX_HOME") or tempfile.gettempdir()
    os.makedirs(home, exist_ok=True)
    if len(args) == 3 and args[0] == "--launch":
        with tempfile.TemporaryDirectory(dir=home) as work:
            try:
                return launch(work, args[1], args[2])
            except subprocess.TimeoutExpired:
                sys.exit(f"dosbox.py: the session hung: stopped after {LAUNCH_TIMEOUT} s")
    disk_full = bool(args) and args[0] == "--disk-full"
    if disk_full:
        args = args[1:]
    if not args:
        sys.exit(__doc__)
    program, tail = args[0], args[1:]
    with tempfile.TemporaryDirectory(dir=home) as work:
        shutil.copy(program, os.path.join(work, "PROGRAM.COM"))
        out = "OUT.TXT"
        mounts = []
        if disk_full:
            mounts.append(f'imgmount a "{floppy(work)}" -t floppy')
            out = "A:\\OUT.TXT"
        # The shell creates a redirect's file even when IF is false: one
        # file per outcome, read for its content.
        run_dosbox(work, mounts + ["c:", " ".join(["PROGRAM.COM"] + tail + [">", out]),
                                   "IF ERRORLEVEL 1 ECHO 1 > RC1.TXT",
                                   "IF ERRORLEVEL 2 ECHO 2 > RC2.TXT"], TIMEOUT)
        if disk_full:
            data = subprocess.run(["mtype", "-i", os.path.join(work, "full.img"), "::OUT.TXT"],
                                  env=dict(os.environ, MTOOLS_SKIP_CHECK="1"),
                                  capture_output=True, check=True).stdout
        else:
            with open(os.path.join(work, out), "rb") as f:
                data = f.read()

        def said(name, digit):
            try:
                with open(os.path.join(work, name), "rb") as f:
                    return f.read().strip() == digit
            except FileNotFoundError:
                return False
        status = 2 if said("RC2.TXT", b"2") else 1 if said("RC1.TXT", b"1") else 0
    sys.stdout.buffer.write(data)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
