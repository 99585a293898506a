#!/usr/bin/env python3
"""Runs the script tests: every tests/scripts/**/NAME.zrk with its expected standard
output NAME.out, either packed into the Windows run-time of one width (--width x64,
the default, or x86) and run under Wine (the display and the wineserver are started
by bin/zarnik test), or through the native runner (which counts as x64).

The x86 pass first runs a 32-bit probe program (see wine_widths.py); where this
machine cannot run 32-bit programs it prints one line saying so and exits with 77,
which ctest reports as skipped (never as passed). bin/zarnik test asks once per run
and hands the answer down in ZARNIK_X86 and ZARNIK_X86_REASON.

Header comments at the top of a script tune its test:
  ; exit: N            expected exit code (default 0)
  ; args: TEXT         the command line after the program (default: /ErrorStdOut)
  ; cmdline: TEXT      the whole command line after the program, used as given
  ; wine: no           native only;  ; native: no   Wine only
  ; width: x64         holds for the run-time of that width only (x64 or x86)
  ; dialog: CAPTION    a helper waits for a dialog with this caption, prints its text
                       and closes it; the text is compared with NAME.dialog
  ; file: MEMBER=PATH  packs PATH (relative to the script) as a member for FileInstall
  ; expect-file: NAME=PATH   after the run, the file NAME in the working folder must
                       hold the bytes of PATH (relative to the script) and its times
  ; setup-file: NAME=TEXT    the working folder gets the file NAME holding TEXT (a NAME
                       ending in "/" is an empty folder)
  ; actor: ARGS        runs tests/helpers/desktop_actor.exe ARGS beside the script (a
                       user's tray clicks, key presses, close requests); its output is
                       compared with NAME.actor when that file exists
  ; driver: STEPS      runs tests/helpers/gui_driver.exe with the steps file STEPS
                       (relative to the script) beside the script: real input to its GUI
                       windows; its output is compared with NAME.driver when that file
                       exists, and each screenshot it asks for is checked here
  ; expect-helper: NAME  the expected output is what tests/helpers/NAME.exe prints,
                       run in the same working folder (values only the system knows)
  ; helper: NAME       copies tests/helpers/NAME.exe into the working folder (Wine
                       only; may be given more than once)
  ; small-disk: NAME=KB  the working folder gets NAME, a file system of KB kilobytes
                       (tmpfs, unmounted afterwards) for writes that run out of room;
                       where mounting is not allowed the test is skipped, saying why
  ; read-only-disk: NAME   the working folder gets NAME, a small file system that holds
                       the test's setup-files under NAME and is then made read-only
                       (unmounted afterwards; skipped like small-disk where mounting
                       is not allowed)
  ; runtime-file: NAME  copies NAME from the folder of the run-time under test (a
                       library built for its width) into the working folder (Wine only)
  ; servers: ARGS      starts tests/helpers/sysnet_servers.py ARGS (servers on
                       127.0.0.1; see that file) for the run; the NAME=VALUE pairs it
                       announces are put into the script's environment (Wine only)
  ; expect-same: A=B   after the run, the files A and B of the working folder must
                       hold the same bytes (a download and what the server sent)
  ; sound: null        the run-time gets a sound device that plays into nothing at the
                       pace of the sound (ALSA's null device), where ALSA is installed
  ; private-trash: yes the recycle bin is the folder "xdg\\Trash" in the working folder
                       (Wine keeps it in $XDG_DATA_HOME/Trash), never the user's own
  ; target: PROGRAM ARGS   starts a program for the script to act on before the
                       script runs (a test helper such as automation_target.exe, or
                       one of Wine's programs such as notepad.exe); x86/PROGRAM is the
                       helper's 32-bit build, and the test is skipped where 32-bit
                       programs cannot run. After the script the program has a few
                       seconds to end (scripts close what they start) before it is
                       killed; the output of the first target is compared with
                       NAME.target when that file exists. May be given more than once.
  ; receiver: NAME ARGS   starts tests/helpers/NAME.exe ARGS --piped before the
                       script and waits until it prints "ready" (a window that
                       receives the script's keys and clicks has the focus); after
                       the script (and expect-helper) its standard input is closed
                       and what it prints then is compared with NAME.received when
                       that file exists
  ; companion: MS FILE.zrk   packs FILE.zrk (beside the script) and runs it MS ms after
                       the script started; it must exit with 0
  ; desktop: yes       uses the keyboard, mouse, screen or clipboard, starts programs
                       whose windows take the focus, leaves a window that stops
                       answering, or drives programs it starts itself (receiver,
                       companion and target imply it)
  ; script: PATH       packs and runs the script at PATH (relative to this one)
                       instead of this file, which holds only the headers (an
                       example under examples/, run as users run it)
  ; expect-text: NAME=PATH   after the run, the file NAME in the working folder must
                       hold the bytes of PATH (relative to this script)
  ; timeout: SECONDS   (default 30)
  ; memory: MIB        natively, the run gets at most MIB MiB of address space (not in
                       a sanitizer build, whose shadow memory needs far more); under Wine
                       the script runs as usual
  ; memory-limit: MIB  the run-time's memory ceiling: packed with the script under Wine
                       (zarnik-pack --memory-limit), given to the native runner
                       natively (skipped in a sanitizer build, whose runner counts
                       nothing against it)
  NAME.err             natively, the expected standard error (the native runner's
                       out-of-memory message, its error boxes)
  ; damage: checksum   one byte of the appended archive is changed after packing
  ; damage: version    the archive is written with format version 5
  ; archive: raw       the script is stored as written, without its includes put in
                       place and without the record of source lines (an archive made
                       by another packer); natively, the runner's --raw
  ; include-dir: PATH  a library folder for #include <...> (relative to the script)
A width-specific expectation sits beside the common one: NAME.x86.out (or .x64.out,
likewise .dialog and .actor) is compared instead of NAME.out when it exists; keep
such cases few (a 32-bit program on 64-bit Windows sees its own program folder).
A script holding lines "; case: NAME" is a table of cases: each case (its lines up to
the next such line, after the header lines at the top of the file) runs as a script of
its own, and NAME.out holds the expected outputs in sections that start with the same
"; case: NAME" lines. Paths in a case's headers cannot be relative to the script.
In NAME.out and NAME.dialog, {SCRIPT} stands for the full path of the running
script (the packed executable under Wine, the .zrk natively: @ScriptFullPath, and
the file of error reports when the archive has no record of source lines),
{SOURCE} for the full path of the .zrk, {SOURCEDIR} for its folder (the files of
error reports; under Wine, where the packer names them for another machine, {SOURCE}
is the script's name and {SOURCEDIR}/PATH.zrk the path from its folder) and {DIR} for the folder of the test's working files.

Natively, every script is also checked with zarnik-check (--checker): its output
must be that of NAME.check with exit code 1, or nothing with exit code 0 when there
is no NAME.check: a script that prepares without error must pass the check. Scripts
under a folder named "fixtures" are files the tests use (includes), not tests.
"""
import argparse
import io
import concurrent.futures
import difflib
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

import wine_widths

WINE = "/usr/lib/wine/wine64"
SKIPPED = 77  # ctest's SKIP_RETURN_CODE for the x86 pass
ALSA_CONFIG = "/usr/share/alsa/alsa.conf"
HEADER = re.compile(r"^;\s*([a-z-]+):\s?(.*)$")
CASE = re.compile(r"^;\s*case:\s*(\S.*?)\s*$")


def read_header(script: Path):
    options = {"exit": "0", "files": [], "expect-files": [], "expect-texts": [], "setup-files": [], "helpers": [],
               "runtime-files": [], "expect-sames": [], "targets": []}
    for raw in script.read_bytes().splitlines():
        line = raw.decode("latin-1").strip()
        match = HEADER.match(line)
        if not match:
            break
        key, value = match.group(1), match.group(2).rstrip()
        if key in ("file", "expect-file", "expect-text", "setup-file", "helper", "runtime-file", "expect-same",
                   "target"):
            options.setdefault(key + "s", []).append(value)
        else:
            options[key] = value
    return options


def case_sections(lines):
    """The "; case: NAME" sections of a list of lines: [(name, lines)], and the lines
    before the first section."""
    starts = [i for i, line in enumerate(lines) if CASE.match(line.strip())]
    sections = []
    for k, start in enumerate(starts):
        end = starts[k + 1] if k + 1 < len(starts) else len(lines)
        sections.append((CASE.match(lines[start].strip()).group(1), lines[start + 1:end]))
    return sections, lines[:starts[0]] if starts else lines


def expand_cases(root: Path, script: Path, cases_dir: Path):
    """The scripts of a table of cases, written under cases_dir with their expected
    outputs; None for an ordinary script."""
    lines = script.read_bytes().decode("latin-1").splitlines(keepends=True)
    sections, prefix = case_sections(lines)
    if not sections:
        return None
    common = [line for line in prefix if HEADER.match(line.strip())]
    expected = {}
    if script.with_suffix(".out").exists():
        out_lines = script.with_suffix(".out").read_bytes().decode("latin-1").splitlines(keepends=True)
        expected = dict(case_sections(out_lines)[0])
    target = cases_dir / script.relative_to(root).parent
    target.mkdir(parents=True, exist_ok=True)
    scripts = []
    for name, body in sections:
        case_script = target / (script.stem + "." + re.sub(r"[^A-Za-z0-9]+", "_", name) + ".zrk")
        case_script.write_bytes("".join(common + body).encode("latin-1"))
        if name in expected:
            case_script.with_suffix(".out").write_bytes("".join(expected[name]).encode("latin-1"))
        scripts.append(case_script)
    return scripts


def windows_path(path: Path) -> str:
    return "Z:" + str(path.resolve()).replace("/", "\\")


def expected_text(path: Path, script_path: str, work_dir: str, source: Path, packed=False) -> str:
    """A packed script names its files as the packer recorded them for another machine:
    the script by its name, the files below its folder from there, with backslashes."""
    text = path.read_bytes().decode("latin-1").replace("{SCRIPT}", script_path).replace("{DIR}", work_dir)
    if packed:
        text = re.sub(r"\{SOURCEDIR\}/(\S+?\.zrk)", lambda m: m.group(1).replace("/", "\\"), text)
        return text.replace("{SOURCE}", source.name)
    return text.replace("{SOURCEDIR}", str(source.parent)).replace("{SOURCE}", str(source))


def expected_file(script: Path, suffix: str, width: str) -> Path:
    specific = script.with_suffix(f".{width}{suffix}")
    return specific if specific.exists() else script.with_suffix(suffix)


class GuiDriver:
    """The GUI driver helper and its screenshots. A "snap NAME X Y" line is followed by
    check lines up to "end": "pixel X Y =RRGGBB" (or "!RRGGBB" for any other colour,
    "~RRGGBB" for a colour within 24 of it in each channel, as lossy pictures give),
    in client coordinates from the origin X, Y. The screen is taken with ImageMagick's
    import, the checks are made, and the driver is told to go on. A failed snapshot is
    kept as NAME.png in the test's folder."""

    def __init__(self, command, test_dir):
        self.test_dir = test_dir
        self.output = []
        self.problems = []
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, cwd=test_dir)
        self.thread = threading.Thread(target=self.follow, daemon=True)
        self.thread.start()

    def follow(self):
        lines = iter(self.process.stdout.readline, b"")
        for raw in lines:
            line = raw.decode("latin-1").rstrip("\r\n")
            if not line.startswith("snap "):
                self.output.append(line)
                continue
            _, name, x, y = line.split()
            checks = []
            for check in lines:
                check = check.decode("latin-1").strip()
                if check == "end":
                    break
                checks.append(check)
            self.check_snapshot(name, int(x), int(y), checks)
            try:
                self.process.stdin.write(b"go on\n")
                self.process.stdin.flush()
            except OSError:
                return

    def check_snapshot(self, name, origin_x, origin_y, checks):
        picture = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True, timeout=30).stdout
        stream = io.BytesIO(picture)
        fields = []
        while len(fields) < 4:
            token = stream.readline().split(b"#")[0].split()
            if not token and stream.tell() >= len(picture):
                break
            fields += token
        if len(fields) < 4 or fields[0] != b"P6":
            self.problems.append(f"snapshot {name}: the screen could not be read")
            return
        width, height = int(fields[1]), int(fields[2])
        pixels = stream.read()
        failed = []
        for check in checks:
            words = check.split()
            if len(words) != 4 or words[0] != "pixel":
                failed.append(f"bad check: {check}")
                continue
            x, y = origin_x + int(words[1]), origin_y + int(words[2])
            if not (0 <= x < width and 0 <= y < height):
                failed.append(f"{check}: off the screen")
                continue
            offset = (y * width + x) * 3
            seen = pixels[offset:offset + 3].hex().upper()
            wanted = words[3][1:].upper()
            if words[3][0] == "~":
                close = all(abs(a - b) <= 24 for a, b in zip(bytes.fromhex(seen), bytes.fromhex(wanted)))
                matched = close
            else:
                matched = (words[3][0] == "=") == (seen == wanted)
            if not matched:
                failed.append(f"{check}: the screen shows {seen}")
        if failed:
            kept = self.test_dir / f"{name}.png"
            subprocess.run(["convert", "ppm:-", str(kept)], input=picture, capture_output=True)
            self.problems.append(f"snapshot {name} (kept as {kept}): " + "; ".join(failed))

    def finish(self, timeout):
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.problems.append("the GUI driver did not finish")
        self.thread.join(timeout=5)
        return "".join(line + "\n" for line in self.output)


def compare(name, what, expected, actual):
    if expected == actual:
        return []
    diff = difflib.unified_diff(expected.splitlines(True), actual.splitlines(True),
                                f"{name} expected {what}", f"{name} actual {what}")
    return ["".join(diff) or f"{what} differs only in line ends: {actual!r}"]


class Runner:
    def __init__(self, args):
        self.args = args
        self.work = Path(args.work).resolve()
        self.work.mkdir(parents=True, exist_ok=True)
        self.desktop = threading.Lock()
        self.probe_lock = threading.Lock()
        self.x86_runs = None

    def run_one(self, root: Path, script: Path):
        name, ok, problems = self.run_once(root, script)
        if ok is False and self.args.native is None and problems[:1] and problems[0].startswith(("timed out", "ended")):
            # Under Wine on a loaded machine a program a test drives now and then never
            # shows its window, and now and then a test's own program ends before its
            # script writes anything; such a test runs once more, and the first run's
            # failure is printed either way. Wrong output is never run again.
            again = self.run_once(root, script)
            if again[1]:
                print(f"RETRIED {name}: passed on its second run; the first {problems[0]}", flush=True)
                return again
            return name, False, problems + ["run again: " + line for line in again[2]]
        return name, ok, problems

    def run_once(self, root: Path, script: Path):
        options = read_header(script)
        if any(key in options for key in ("dialog", "actor", "receiver", "companion", "desktop", "driver")) or options["targets"]:
            # Boxes share one caption, hot keys and typing one keyboard, clicks one
            # mouse, and the windows a test acts on must not meet another test's: such
            # tests take the desktop one at a time.
            with self.desktop:
                return self.run_test(root, script, options)
        return self.run_test(root, script, options)

    def run_test(self, root: Path, script: Path, options):
        name = str(script.relative_to(root))
        native = self.args.native is not None
        # The script that runs: the test itself, or one kept elsewhere that it names.
        source = (script.parent / options["script"] if "script" in options else script).resolve()
        raw = options.get("archive") == "raw"
        include_dirs = []
        if "include-dir" in options:
            include_dirs = ["--include-dir", str(source.parent / options["include-dir"])]
        # Every script is checked in the native pass, those that only run under Wine too.
        checked = []
        if native and not raw and self.args.checker:
            checked = self.check(name, source, include_dirs)
        if options.get("native" if native else "wine", "yes") == "no":
            return name, (False if checked else None), checked
        width = options.get("width", self.args.width)
        if width not in ("x64", "x86"):
            return name, False, [f"width: {width!r} is neither x64 nor x86"]
        if width != self.args.width:
            return name, None, []
        expected_out = expected_file(script, ".out", self.args.width)
        test_dir = self.work / re.sub(r"[^A-Za-z0-9]+", "_", str(script.relative_to(root).with_suffix("")))
        if test_dir.exists():
            shutil.rmtree(test_dir)
        test_dir.mkdir(parents=True)
        timeout = float(options.get("timeout", os.environ.get("ZARNIK_TEST_TIMEOUT", "30")))
        env = None
        if native:
            ceiling = ["--memory-limit", options["memory-limit"]] if "memory-limit" in options else []
            if ceiling and self.args.sanitized:
                return name, None, []
            command = [self.args.native] + (["--raw"] if raw else include_dirs) + ceiling + [str(source)]
            if "args" in options:
                command += shlex.split(options["args"])
            if "memory" in options:
                if self.args.sanitized:
                    return name, None, []
                command = ["prlimit", f"--as={int(options['memory']) * 1024 * 1024}"] + command
            reported_path = str(source.resolve())
            work_dir = str(test_dir.resolve())
        else:
            exe = test_dir / (script.stem + ".exe")
            # Scripts that test the run-time's own refusals must be packable.
            pack = [self.args.packer, "--runtime", self.args.runtime, "--script", str(source), "-o", str(exe),
                    "--no-check"] + include_dirs
            if "memory-limit" in options:
                pack += ["--memory-limit", options["memory-limit"]]
            for member in options["files"]:
                member_name, _, member_path = member.partition("=")
                pack += ["--file", f"{member_name}={script.parent / member_path}"]
            damage = options.get("damage")
            if damage == "version" or raw:
                pack = [self.args.forge, "--runtime", self.args.runtime, "--script", str(source),
                        "--version", "5" if damage == "version" else "4", "-o", str(exe)]
            packed = subprocess.run(pack, capture_output=True, text=True)
            if packed.returncode != 0:
                return name, False, [f"packing failed: {packed.stderr.strip()}"]
            if damage == "checksum":
                image = bytearray(exe.read_bytes())
                image[-13] ^= 0x01  # the last archive byte before the 12-byte trailer
                exe.write_bytes(bytes(image))
            command_line = options.get("cmdline")
            if command_line is None:
                command_line = ("/ErrorStdOut " + options.get("args", "")).strip()
            command, env = self.wine_command(exe, command_line)
            reported_path = windows_path(exe)
            work_dir = windows_path(test_dir)
        for helper_name in ([] if native else options["helpers"]):
            shutil.copy(Path(self.args.helpers) / (helper_name + ".exe"), test_dir)
        for file_name in ([] if native else options["runtime-files"]):
            shutil.copy(Path(self.args.runtime).parent / file_name, test_dir)
        if "private-trash" in options and not native:
            (test_dir / "xdg").mkdir()  # without it Wine has no bin and deletes for good
            env = dict(env or os.environ, XDG_DATA_HOME=str(test_dir / "xdg"))
        mounted = []
        disks = []
        if "small-disk" in options:
            mount_name, _, size = options["small-disk"].partition("=")
            disks.append((mount_name, int(size)))
        if "read-only-disk" in options:
            disks.append((options["read-only-disk"], 64))
        for mount_name, size in disks:
            mount_point = test_dir / mount_name
            mount_point.mkdir()
            refused = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}k", "zarnik-test", str(mount_point)],
                                     capture_output=True, text=True)
            if refused.returncode != 0:
                for done in mounted:
                    subprocess.run(["umount", "-l", str(done)], capture_output=True)
                print(f"SKIP {name}: no small file system ({refused.stderr.strip() or 'mount refused'})")
                return name, None, []
            mounted.append(mount_point)
        if options.get("sound") == "null" and not native and Path(ALSA_CONFIG).exists():
            null_sound = Path(__file__).resolve().parent / "helpers" / "sysnet_null_sound.conf"
            env = dict(env or os.environ, ALSA_CONFIG_PATH=f"{ALSA_CONFIG}:{null_sound}")
        servers = None
        if "servers" in options and not native:
            servers, announced = self.start_servers(options["servers"], test_dir)
            if servers is None:
                return name, False, [announced]
            env = dict(env or os.environ, **announced)
        try:
            return self.run_prepared(name, script, options, native, test_dir, timeout, command, env,
                                     reported_path, work_dir, expected_out, checked)
        finally:
            for mount_point in mounted:
                subprocess.run(["umount", "-l", str(mount_point)], capture_output=True)
            if servers is not None:
                servers.stdin.close()
                try:
                    servers.wait(timeout=60)
                except subprocess.TimeoutExpired:
                    servers.kill()

    def start_servers(self, arguments, test_dir):
        """Starts the test servers of a `servers:` header with Debian's python3 (which
        has pyftpdlib); returns the process and the pairs of its READY line, or None
        and what went wrong. The servers stop when their standard input closes."""
        helper = Path(__file__).resolve().parent / "helpers" / "sysnet_servers.py"
        with open(test_dir / "servers.log", "wb") as log:
            process = subprocess.Popen(["/usr/bin/python3", str(helper), "--dir", str(test_dir),
                                        "--helpers", self.args.helpers] + shlex.split(arguments),
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log)
        line = process.stdout.readline().decode("latin-1")
        if not line.startswith("READY"):
            process.kill()
            process.wait()
            return None, f"servers did not start ({line.strip()!r}): " + (test_dir / "servers.log").read_text()[-2000:]
        return process, dict(pair.split("=", 1) for pair in line.split()[1:])

    def run_prepared(self, name, script, options, native, test_dir, timeout, command, env, reported_path,
                     work_dir, expected_out, checked):
        problems = list(checked)
        # What {SOURCE} and {SOURCEDIR} stand for: the script that runs.
        origin = (script.parent / options["script"] if "script" in options else script).resolve()
        for entry in options["setup-files"]:
            file_name, _, text = entry.partition("=")
            if file_name.endswith("/"):
                (test_dir / file_name).mkdir(parents=True, exist_ok=True)
                continue
            (test_dir / file_name).parent.mkdir(parents=True, exist_ok=True)
            (test_dir / file_name).write_bytes(text.encode("latin-1"))
        if "read-only-disk" in options:
            read_only = test_dir / options["read-only-disk"]
            refused = subprocess.run(["mount", "-o", "remount,ro", str(read_only)], capture_output=True, text=True)
            if refused.returncode != 0:
                print(f"SKIP {name}: no read-only file system ({refused.stderr.strip() or 'remount refused'})")
                return name, None, []
        targets = []
        if options["targets"] and not native:
            for target in options["targets"]:
                words = shlex.split(target)
                program = self.target_program(words[0])
                if program is None:
                    for started in targets:
                        started.kill()
                    return name, None, []
                # Not in the test's folder: Wine would find the packed script there
                # before one of its own programs of the same name.
                targets.append(subprocess.Popen([WINE, program] + words[1:], cwd=self.args.helpers,
                                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL))
        receiver = companion = None
        if "receiver" in options and not native:
            receiver, problem = self.start_receiver(options["receiver"], test_dir)
            if problem:
                for started in targets:
                    started.kill()
                return name, False, [problem]
        if "companion" in options and not native:
            companion, problem = self.start_companion(options["companion"], script, test_dir)
            if problem:
                self.stop_receiver(receiver, timeout)
                for started in targets:
                    started.kill()
                return name, False, [problem]
        dialog = None
        if "dialog" in options and not native:
            dialog = subprocess.Popen([WINE, str(Path(self.args.helpers) / "dialog_closer.exe"),
                                       options["dialog"], str(int(timeout * 1000))],
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        actor = None
        if "actor" in options and not native:
            actor = subprocess.Popen([WINE, str(Path(self.args.helpers) / "desktop_actor.exe")]
                                     + shlex.split(options["actor"]),
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        driver = None
        if "driver" in options and not native:
            steps = windows_path(script.parent / options["driver"])
            driver = GuiDriver([WINE, str(Path(self.args.helpers) / "gui_driver.exe"), steps], test_dir)
        try:
            result = run_to_files(command, timeout, test_dir, None if native else env)
        except subprocess.TimeoutExpired as expired:
            if companion:
                companion.timer.cancel()
            for helper in [dialog, actor, receiver, companion and companion.process, driver and driver.process] + targets:
                if helper:
                    helper.kill()
            partial = (expired.stdout or b"").decode("latin-1")
            late = [f"timed out after {timeout:.0f} s; output so far: {partial!r}"]
            if driver:
                late += driver.problems + [f"driver output: {driver.finish(1)!r}"]
            return name, False, late
        actual = result.stdout.decode("latin-1").replace("\r\n", "\n")
        if "expect-helper" in options and not native:
            helper = subprocess.run([WINE, str(Path(self.args.helpers) / (options["expect-helper"] + ".exe"))],
                                    capture_output=True, timeout=timeout, cwd=test_dir)
            problems += compare(name, "output", helper.stdout.decode("latin-1").replace("\r\n", "\n"), actual)
        elif expected_out.exists():
            problems += compare(name, "output", expected_text(expected_out, reported_path, work_dir, origin, not native), actual)
        elif actual:
            problems.append(f"unexpected output: {actual!r}")
        if receiver:
            received = self.stop_receiver(receiver, timeout)
            expected_received = expected_file(script, ".received", self.args.width)
            if expected_received.exists():
                problems += compare(name, "receiver output",
                                    expected_text(expected_received, reported_path, work_dir, origin, not native), received)
        if companion:
            problems += companion.finish(timeout)
        expected_err = script.with_suffix(".err")
        if native and expected_err.exists():
            problems += compare(name, "standard error", expected_text(expected_err, reported_path, work_dir, origin, not native),
                                result.stderr.decode("latin-1"))
        want_exit = int(options["exit"])
        if result.returncode != want_exit:
            problems.append(f"exit code {result.returncode}, expected {want_exit}")
        if not native and not actual and problems and problems[0].startswith("---"):
            # Ended without any output where some was expected: the program never got
            # to the script (seen once under load with no message anywhere), or its
            # output was lost on the way (seen once under load from a script whose
            # fatal error ends it with the exit code it was meant to have).
            problems.insert(0, f"ended with exit code {result.returncode} before any output")
        for helper, suffix, what in ((dialog, ".dialog", "dialog"), (actor, ".actor", "actor output")):
            if helper is None:
                continue
            try:
                helper_out, _ = helper.communicate(timeout=timeout)
            except subprocess.TimeoutExpired:
                helper.kill()
                helper_out = b""
            expected_helper = expected_file(script, suffix, self.args.width)
            if expected_helper.exists():
                problems += compare(name, what, expected_text(expected_helper, reported_path, work_dir, origin, not native),
                                    helper_out.decode("latin-1").replace("\r\n", "\n"))
        if driver:
            driver_out = driver.finish(timeout)
            problems += driver.problems
            expected_driver = expected_file(script, ".driver", self.args.width)
            if expected_driver.exists():
                problems += compare(name, "driver output", expected_text(expected_driver, reported_path, work_dir, origin, not native),
                                    driver_out)
            elif driver_out:
                problems.append(f"unexpected driver output: {driver_out!r}")
        target_outputs = []
        for target in targets:
            try:
                output, _ = target.communicate(timeout=5)
            except subprocess.TimeoutExpired:
                target.kill()
                output, _ = target.communicate()
            target_outputs.append(output.decode("latin-1").replace("\r\n", "\n"))
        expected_target = script.with_suffix(".target")
        if target_outputs and expected_target.exists():
            problems += compare(name, "target output", expected_text(expected_target, reported_path, work_dir, origin, not native),
                                target_outputs[0])
        for entry in options["expect-files"]:
            file_name, _, fixture = entry.partition("=")
            produced, source = test_dir / file_name, script.parent / fixture
            if not produced.exists():
                problems.append(f"{file_name} was not written")
            elif produced.read_bytes() != source.read_bytes():
                problems.append(f"{file_name} differs from {fixture}")
            elif abs(produced.stat().st_mtime - source.stat().st_mtime) > 2:
                problems.append(f"{file_name} did not get the member's last-write time")
        for entry in options["expect-texts"]:
            file_name, _, fixture = entry.partition("=")
            produced = test_dir / file_name
            if not produced.exists():
                problems.append(f"{file_name} was not written")
            else:
                problems += compare(name, file_name, (script.parent / fixture).read_bytes().decode("latin-1"),
                                    produced.read_bytes().decode("latin-1"))
        for entry in options["expect-sames"]:
            first, second = (test_dir / part for part in entry.partition("=")[::2])
            if not first.exists() or not second.exists():
                problems.append(f"{entry}: {first.name if not first.exists() else second.name} is missing")
            elif first.read_bytes() != second.read_bytes():
                problems.append(f"{entry}: the two files differ")
        if problems and result.stderr:
            problems.append("stderr: " + result.stderr.decode("latin-1")[-2000:])
        return name, not problems, problems

    def target_program(self, word):
        """The Windows path of a target: a helper of either width, or a program Wine
        finds by itself. None when it is a 32-bit helper and this machine cannot run
        32-bit programs."""
        if word.startswith("x86/"):
            x86_dir = Path(self.args.helpers).parent / "x86"
            with self.probe_lock:
                if self.x86_runs is None:
                    if "ZARNIK_X86" in os.environ:
                        status, why = int(os.environ["ZARNIK_X86"]), os.environ.get("ZARNIK_X86_REASON", "")
                    else:
                        status, why = wine_widths.x86_status(x86_dir / "pointer_width.exe")
                    self.x86_runs = status == wine_widths.RUNS
                    if not self.x86_runs:
                        print(f"tests with 32-bit targets skipped: {why}")
            return windows_path(x86_dir / word[4:]) if self.x86_runs else None
        helper = Path(self.args.helpers) / word
        return windows_path(helper) if helper.exists() else word

    def start_receiver(self, header, test_dir):
        """Starts the receiving program and waits for its "ready" line: (process, problem)."""
        words = shlex.split(header)
        process = subprocess.Popen([WINE, str(Path(self.args.helpers) / (words[0] + ".exe"))] + words[1:] + ["--piped"],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   cwd=test_dir)
        ready = []
        reader = threading.Thread(target=lambda: ready.append(process.stdout.readline()), daemon=True)
        reader.start()
        reader.join(60)
        line = ready[0].decode("latin-1").strip() if ready else "(nothing within 60 s)"
        if line != "ready":
            process.kill()
            return None, f"receiver {words[0]} did not get ready: {line}"
        return process, None

    @staticmethod
    def stop_receiver(process, timeout):
        """Closes the receiver's standard input (its signal to end) and returns what it
        printed after "ready"."""
        if process is None:
            return ""
        try:
            out, _ = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            out, _ = process.communicate()
        return out.decode("latin-1").replace("\r\n", "\n")

    def start_companion(self, header, script, test_dir):
        """Packs the companion script now and starts it after its delay, in the background."""
        delay, _, file_name = header.partition(" ")
        source = script.parent / file_name.strip()
        exe = test_dir / (source.stem + ".exe")
        packed = subprocess.run([self.args.packer, "--runtime", self.args.runtime, "--script", str(source),
                                 "-o", str(exe)], capture_output=True, text=True)
        if packed.returncode != 0:
            return None, f"packing {file_name} failed: {packed.stderr.strip()}"
        return Companion([WINE, str(exe), "/ErrorStdOut"], int(delay) / 1000, test_dir), None

    def check(self, name, script: Path, include_dirs):
        checked = subprocess.run([self.args.checker] + include_dirs + [str(script.resolve())],
                                 capture_output=True, timeout=60)
        expected = script.with_suffix(".check")
        actual = checked.stdout.decode("latin-1")
        if expected.exists():
            problems = compare(name, "check", expected_text(expected, "", "", script.resolve()), actual)
            if checked.returncode != 1:
                problems.append(f"check exit code {checked.returncode}, expected 1")
        else:
            problems = [f"the check reports a script that prepares without error:\n{actual}"] if actual else []
            if checked.returncode != 0:
                problems.append(f"check exit code {checked.returncode}, expected 0")
        if problems and checked.stderr:
            problems.append("check stderr: " + checked.stderr.decode("latin-1")[-2000:])
        return problems

    def wine_command(self, exe, command_line):
        """Wine re-quotes argv items (a quote becomes \\"), so a command line holding
        quotes reaches the program through the raw_launch helper, exactly as written."""
        if '"' in command_line or "\t" in command_line or "  " in command_line or command_line != command_line.strip():
            env = dict(os.environ, ZARNIK_RAW_ARGS=command_line)
            return [WINE, str(Path(self.args.helpers) / "raw_launch.exe"), windows_path(exe)], env
        return [WINE, str(exe)] + command_line.split(), None


def run_to_files(command, timeout, cwd, env):
    """Runs the script to its end with its output going to files, not pipes. Under Wine
    a program the script starts (Run, a console's host) inherits the Unix side of the
    script's output, so a pipe stays open after the script has ended for as long as
    such a program lives; the script's own end is what counts. On a time-out the
    process is killed and TimeoutExpired carries the output so far."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(command, stdout=out, stderr=err, cwd=cwd, env=env)
        try:
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            out.seek(0)
            raise subprocess.TimeoutExpired(command, timeout, output=out.read())
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(command, process.returncode, out.read(), err.read())


class Companion:
    """A second script started while the test script runs."""

    def __init__(self, command, delay, cwd):
        self.process = None
        self.failed = None
        self.timer = threading.Timer(delay, self.start, (command, cwd))
        self.timer.start()

    def start(self, command, cwd):
        try:
            self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, cwd=cwd)
        except OSError as error:
            self.failed = str(error)

    def finish(self, timeout):
        self.timer.join()
        if self.failed or self.process is None:
            return [f"companion did not start: {self.failed}"]
        try:
            out, _ = self.process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return ["companion did not end"]
        if self.process.returncode != 0:
            return [f"companion exited with {self.process.returncode}: {out.decode('latin-1')!r}"]
        return []


def x86_verdict(probe: Path):
    """None when the x86 pass can run; else its exit code, after one line saying why."""
    if "ZARNIK_X86" in os.environ:
        status, why = int(os.environ["ZARNIK_X86"]), os.environ.get("ZARNIK_X86_REASON", "")
    else:
        status, why = wine_widths.x86_status(probe)
    if status == wine_widths.RUNS:
        return None
    if status == wine_widths.CANNOT:
        print(f"x86 run-time built but not run: {why}")
        return SKIPPED
    print(f"FAIL x86 run-time: {why}")
    return 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--packer")
    parser.add_argument("--forge")
    parser.add_argument("--runtime")
    parser.add_argument("--helpers")
    parser.add_argument("--native")
    parser.add_argument("--checker")
    parser.add_argument("--sanitized", action="store_true",
                        help="the native runner is a sanitizer build: tests with a memory cap are skipped")
    parser.add_argument("--width", choices=("x64", "x86"), default="x64",
                        help="width of the --runtime (the native runner counts as x64)")
    parser.add_argument("--work", required=True)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--filter", default="")
    parser.add_argument("roots", nargs="+")
    args = parser.parse_args()
    for name in ("packer", "forge", "runtime", "helpers", "native", "checker"):
        if getattr(args, name):
            setattr(args, name, str(Path(getattr(args, name)).resolve()))
    runner = Runner(args)
    tests = []
    for root in map(Path, args.roots):
        for script in sorted(root.rglob("*.zrk")):
            if "fixtures" in script.relative_to(root).parts or args.filter not in str(script):
                continue
            cases_dir = Path(args.work).resolve() / "cases"
            cases = expand_cases(root, script, cases_dir)
            if cases is None:
                tests.append((root, script))
            else:
                tests += [(cases_dir, case) for case in cases]
    started = time.time()
    passed = failed = skipped = 0
    keeper = None
    if not args.native and args.width == "x86":
        verdict = x86_verdict(Path(args.runtime).parent / "pointer_width.exe")
        if verdict is not None:
            return verdict
    if not args.native:
        # One Wine process lives for the whole run, so the desktop process starts once,
        # before the tests, instead of racing between two tests that start together.
        keeper = subprocess.Popen([WINE, str(Path(args.helpers) / "desktop_actor.exe"), "idle", "3600"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # A first script run on its own lets the desktop and its tray come up fully.
        subprocess.run([WINE, args.runtime, "/c", "Sleep(10)"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for name, ok, problems in pool.map(lambda t: runner.run_one(*t), tests):
            if ok is None:
                skipped += 1
                continue
            if ok:
                passed += 1
            else:
                failed += 1
                print(f"FAIL {name}")
                for problem in problems:
                    print("    " + problem.replace("\n", "\n    "))
    if keeper:
        keeper.kill()
    elapsed = time.time() - started
    print(f"script tests ({'native' if args.native else 'wine ' + args.width}) in {elapsed:.1f} s")
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
