#!/usr/bin/env python3
"""Whether this machine runs 32-bit Windows programs under Wine: asked once per run by
bin/zarnik, by the script-test runner and by bench/run.

A 32-bit program needs Debian's wine32:i386, a kernel that executes 32-bit code, and a
Wine prefix made where both were there (its drive_c/windows/syswow64 holds the 32-bit
system DLLs; elsewhere wineboot leaves that folder empty).
The answer comes from a real 32-bit program that prints its pointer width (the x86
build of tests/helpers/pointer_width.cpp), never from the packages alone; when it does
not run, the first missing piece is named.

usage: tests/wine_widths.py PROBE.exe
prints why 32-bit programs do not run; exit code 0 when they run (RUNS), 1 when this
machine cannot run them (CANNOT), 2 when it could but the program did not (BROKEN).
"""
import errno
import os
import subprocess
import sys
import tempfile
from pathlib import Path

WINE = "/usr/lib/wine/wine64"
LOADER32 = "/usr/lib/wine/wine"  # the 32-bit loader, a 32-bit Linux program itself

RUNS, CANNOT, BROKEN = 0, 1, 2


def kernel_runs_32bit():
    """None when it does, else why not. Only wine32:i386 brings a 32-bit program to try."""
    if not os.path.exists(LOADER32):
        return "wine32:i386 is not installed (bin/zarnik setup installs it)"
    try:
        ran = subprocess.run([LOADER32, "--version"], capture_output=True, timeout=60)
    except OSError as error:
        if error.errno == errno.ENOEXEC:
            return "this kernel cannot execute 32-bit programs"
        return f"{LOADER32} does not start: {error.strerror}"
    if not ran.stdout.startswith(b"wine-"):
        return f"{LOADER32} --version failed: {(ran.stdout + ran.stderr).decode(errors='replace').strip()[-200:]}"
    return None


def x86_status(probe, env=None):
    """(RUNS, "") or (CANNOT or BROKEN, why) for the 32-bit probe program."""
    env = dict(os.environ if env is None else env)
    env.setdefault("WINEDEBUG", "-all")
    output = ""
    if os.path.exists(probe):
        # Output goes to files, not pipes: a wineserver that this run starts would
        # inherit a pipe and hold it open for seconds after the program ended.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            try:
                subprocess.run([WINE, str(probe)], stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                               timeout=120, env=env)
                out.seek(0)
                err.seek(0)
                printed = out.read().decode(errors="replace").strip()
                if printed == "32":
                    return RUNS, ""
                output = (printed + "\n" + err.read().decode(errors="replace")).strip()
            except subprocess.TimeoutExpired:
                output = "no answer within 120 s"
    else:
        output = f"{probe} is missing (bin/zarnik build makes it)"
    cannot = kernel_runs_32bit()
    if cannot:
        return CANNOT, cannot
    prefix = Path(env.get("WINEPREFIX") or Path.home() / ".wine")
    if not (prefix / "drive_c/windows/syswow64/kernel32.dll").is_file():
        return BROKEN, (f"the Wine prefix {prefix} has no 32-bit half (syswow64): it was made where "
                        "32-bit programs could not run (bin/zarnik setup makes the project's prefix again)")
    return BROKEN, f"a 32-bit test program did not run: {output[-300:] or 'no output'}"


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.split("\n\n")[-1])
    status, why = x86_status(sys.argv[1])
    if why:
        print(why)
    sys.exit(status)
