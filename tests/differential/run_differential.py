#!/usr/bin/env python3
"""Runs every script twice through the native runner, once under each interpreter
(ZARNIK_INTERPRETER=lines and =vm), and compares standard output, standard error and
the exit code byte for byte. On a difference it prints the script, both outputs and a
diff of them; with --reduce it also cuts the script down, line by line, to the
smallest one that still shows the difference.

The scripts: those under the given roots that the native script tests run (the same
header comments: args, setup files, include folders, raw archives, memory caps; a
table of cases becomes one script per case; "native: no" and tests that need a small
file system are left out), the benchmark workloads scaled down (--bench: integer
literals of 100 or more are divided by 100, those from 10 to 99 cut by a third), and
generated scripts (--generated N --seed S, see script_generator.py).

A difference is reported only when it repeats: each side is run a second time, and
a script whose output changes between two runs of the same interpreter (time, random
numbers) is listed as unstable instead. Both sides running out of time is listed
too, and is no difference.

    run_differential.py --native build/native/zarnik-native --work /tmp/diff \\
        --scripts tests/scripts --bench bench --generated 300 --seed 1
    run_differential.py --self-test ...   shows that differences are caught
"""
import argparse
import concurrent.futures
import difflib
import os
import re
import shlex
import shutil
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))
sys.path.insert(0, str(HERE))

import run_script_tests  # noqa: E402  the header conventions of the script tests
import script_generator  # noqa: E402

SHOWN_LINES = 60  # lines of a script or an output printed with a difference


@dataclass
class Side:
    """One way of running the native runner: its environment and an optional
    command put in front of it."""
    name: str
    env: dict
    wrapper: list = field(default_factory=list)


@dataclass
class Input:
    name: str
    script: Path
    options: list = field(default_factory=list)  # runner options before the script
    args: list = field(default_factory=list)
    setup_files: list = field(default_factory=list)
    memory: int = 0
    timeout: float = 30.0
    reducible: bool = False


@dataclass
class Outcome:
    stdout: bytes
    stderr: bytes
    code: int
    timed_out: bool = False

    def key(self):
        return (self.stdout, self.stderr, self.code, self.timed_out)


class Runner:
    def __init__(self, native, work: Path, sides, sanitized=False):
        self.native = native
        self.work = work
        self.sides = sides
        self.sanitized = sanitized
        self.lock = threading.Lock()

    def run(self, item: Input, side: Side, script=None) -> Outcome:
        """Runs one script under one side in a fresh working folder; the folder has the
        same path for both sides, since scripts print it."""
        folder = self.work / "run" / re.sub(r"[^A-Za-z0-9]+", "_", item.name)
        if folder.exists():
            shutil.rmtree(folder)
        folder.mkdir(parents=True)
        for entry in item.setup_files:
            name, _, text = entry.partition("=")
            (folder / name).parent.mkdir(parents=True, exist_ok=True)
            (folder / name).write_bytes(text.encode("latin-1"))
        command = side.wrapper + [self.native] + item.options + [str(script or item.script)] + item.args
        if item.memory and not self.sanitized:
            command = ["prlimit", f"--as={item.memory * 1024 * 1024}"] + command
        env = dict(os.environ, **side.env)
        try:
            done = subprocess.run(command, capture_output=True, timeout=item.timeout, cwd=folder, env=env)
        except subprocess.TimeoutExpired as expired:
            return Outcome(expired.stdout or b"", expired.stderr or b"", -1, True)
        return Outcome(done.stdout, done.stderr, done.returncode)

    def compare(self, item: Input, script=None):
        """'same', 'different', 'unstable' or 'timeout', and the two outcomes."""
        left, right = (self.run(item, side, script) for side in self.sides)
        if left.key() == right.key():
            return ("timeout" if left.timed_out else "same"), left, right
        if left.timed_out and right.timed_out:
            return "timeout", left, right
        # A difference counts when each side repeats itself.
        left_again, right_again = (self.run(item, side, script) for side in self.sides)
        if left_again.key() != left.key() or right_again.key() != right.key():
            return "unstable", left, right
        return "different", left, right

    def reduce(self, item: Input):
        """The smallest script, taken line by line from the input's, that still shows a
        difference: chunks of lines are dropped while the difference stays."""
        lines = item.script.read_bytes().decode("latin-1").splitlines(keepends=True)
        trial = self.work / "reduce" / (re.sub(r"[^A-Za-z0-9]+", "_", item.name) + ".zrk")
        trial.parent.mkdir(parents=True, exist_ok=True)

        def differs(candidate):
            trial.write_bytes("".join(candidate).encode("latin-1"))
            return self.compare(item, trial)[0] == "different"

        chunk = max(1, len(lines) // 2)
        while chunk >= 1:
            start = 0
            while start < len(lines):
                candidate = lines[:start] + lines[start + chunk:]
                if candidate and differs(candidate):
                    lines = candidate
                else:
                    start += chunk
            chunk //= 2
        trial.write_bytes("".join(lines).encode("latin-1"))
        return trial


def excerpt(text: str, limit=SHOWN_LINES):
    lines = text.splitlines()
    if len(lines) <= limit:
        return text
    return "\n".join(lines[:limit]) + f"\n... ({len(lines) - limit} more lines)\n"


def describe(item: Input, sides, left: Outcome, right: Outcome, script=None) -> str:
    """The report of one difference: the script, both outputs and their diff."""
    source = Path(script or item.script)
    out = [f"DIFFERENT {item.name}", f"  script {source}:"]
    out += ["  | " + line for line in excerpt(source.read_bytes().decode("latin-1")).splitlines()]
    for what, a, b in (("standard output", left.stdout, right.stdout), ("standard error", left.stderr, right.stderr)):
        if a == b:
            continue
        a_text, b_text = a.decode("latin-1"), b.decode("latin-1")
        for side, text in ((sides[0], a_text), (sides[1], b_text)):
            out.append(f"  {what} of {side.name}:")
            out += ["  | " + line for line in excerpt(text).splitlines()]
        out.append(f"  diff of {what}:")
        diff = difflib.unified_diff(a_text.splitlines(), b_text.splitlines(), sides[0].name, sides[1].name,
                                    n=1, lineterm="")
        out += ["  " + line for line in list(diff)[:SHOWN_LINES]]
    if left.code != right.code or left.timed_out != right.timed_out:
        out.append(f"  exit code: {sides[0].name} {'timed out' if left.timed_out else left.code}, "
                   f"{sides[1].name} {'timed out' if right.timed_out else right.code}")
    return "\n".join(out)


# --- inputs --------------------------------------------------------------------------

def script_inputs(roots, work: Path, name_filter="", longest=30.0, sanitized=False):
    """The scripts the native script tests run, with what their headers ask for; those
    that ask for more than `longest` seconds (the limits of memory, which the
    interpreters reach through the same built-ins) are left out."""
    inputs = []
    cases_dir = work / "cases"
    for root in map(Path, roots):
        root = root.resolve()
        for script in sorted(root.rglob("*.zrk")):
            if "fixtures" in script.relative_to(root).parts or name_filter not in str(script):
                continue
            cases = run_script_tests.expand_cases(root, script, cases_dir)
            for case_root, path in ([(root, script)] if cases is None else [(cases_dir, c) for c in cases]):
                item = test_input(case_root, path)
                if item is None or item.timeout > longest or (item.memory and sanitized):
                    continue
                inputs.append(item)
    return inputs


def test_input(root: Path, script: Path):
    options = run_script_tests.read_header(script)
    if options.get("native", "yes") == "no" or options.get("width", "x64") != "x64" or "small-disk" in options:
        return None
    source = (script.parent / options["script"] if "script" in options else script).resolve()
    runner_options = []
    if options.get("archive") == "raw":
        runner_options = ["--raw"]
    elif "include-dir" in options:
        runner_options = ["--include-dir", str(source.parent / options["include-dir"])]
    return Input(name=str(script.relative_to(root)), script=source, options=runner_options,
                 args=shlex.split(options.get("args", "")), setup_files=options["setup-files"],
                 memory=int(options.get("memory", 0)), timeout=float(options.get("timeout", 30)),
                 reducible="include-dir" not in options and "#include" not in source.read_text("latin-1"))


def scale_literal(match):
    value = int(match.group(0))
    if value >= 100:
        return str(value // 100)
    if value >= 10:
        return str(value * 2 // 3)
    return match.group(0)


def scaled_script(text: str) -> str:
    """A benchmark made small: its integer literals outside strings and comments cut
    down, so loops, recursion and texts shrink together."""
    out = []
    for line in text.splitlines(keepends=True):
        if line.lstrip().startswith(";"):
            out.append(line)
            continue
        pieces = re.split(r"(\"[^\"]*\"|'[^']*')", line)
        out.append("".join(piece if i % 2 else re.sub(r"(?<![\w.$])\d+(?![\w.])", scale_literal, piece)
                           for i, piece in enumerate(pieces)))
    return "".join(out)


def bench_inputs(folder: Path, work: Path, name_filter=""):
    target = work / "bench"
    target.mkdir(parents=True, exist_ok=True)
    inputs = []
    for bench in sorted(folder.glob("*.zrk")):
        if name_filter not in str(bench):
            continue
        scaled = target / bench.name
        scaled.write_bytes(scaled_script(bench.read_bytes().decode("latin-1")).encode("latin-1"))
        inputs.append(Input(name="bench/" + bench.name, script=scaled, reducible=True))
    return inputs


def generated_inputs(count, seed, work: Path, first=0):
    target = work / "generated"
    target.mkdir(parents=True, exist_ok=True)
    inputs = []
    for index in range(first, first + count):
        path = target / f"gen_{seed}_{index}.zrk"
        path.write_bytes(script_generator.generate(seed, index).encode("latin-1"))
        inputs.append(Input(name=f"generated/{path.name}", script=path, timeout=20, reducible=True))
    return inputs


# --- the run ---------------------------------------------------------------------------

def compare_all(runner: Runner, inputs, jobs, reduce=False, quiet=False):
    """Compares every input; returns the counts and the names that differ."""
    counts = {"same": 0, "different": 0, "unstable": 0, "timeout": 0}
    different = []

    def one(item):
        verdict, left, right = runner.compare(item)
        report = None
        if verdict == "different":
            report = describe(item, runner.sides, left, right)
            if reduce and item.reducible:
                smallest = runner.reduce(item)
                report += "\n  smallest script that shows it:\n" + "\n".join(
                    "  | " + line for line in smallest.read_bytes().decode("latin-1").splitlines())
        return item, verdict, report

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for item, verdict, report in pool.map(one, inputs):
            counts[verdict] += 1
            if verdict == "different":
                different.append(item.name)
                print(report, flush=True)
            elif verdict != "same" and not quiet:
                print(f"{verdict.upper()} {item.name}", flush=True)
    return counts, different


def write_seed_corpus(inputs, folder: Path):
    """The inputs as seeds of the differential fuzzer: each a script as it stands, which
    the fuzz entry takes from an input that starts with ";". Scripts that include
    others are left out: the fuzzer runs the text alone."""
    folder.mkdir(parents=True, exist_ok=True)
    written = 0
    for item in inputs:
        if not item.reducible:
            continue
        text = item.script.read_bytes()
        if not text.startswith(b";"):
            text = b"; " + item.name.encode("latin-1") + b"\n" + text
        (folder / re.sub(r"[^A-Za-z0-9]+", "_", item.name)).write_bytes(text)
        written += 1
    print(f"{written} seeds written to {folder}")


def self_test(native, work: Path):
    """The runner must catch what differs and pass what does not: pairs of sides
    made to differ on purpose (by the interpreter variable the script expands, by an
    extra line on standard error, by the exit code) and a pair that agrees."""
    work.mkdir(parents=True, exist_ok=True)
    reads_mode = work / "reads_mode.zrk"
    reads_mode.write_text("; prints which interpreter was asked for\n"
                          "$x = 1\nOpt('ExpandEnvStrings', 1)\n$y = 2\n"
                          "ConsoleWrite('mode %ZARNIK_INTERPRETER%' & @LF)\n"
                          "ConsoleWrite($x + $y & @LF)\n", encoding="latin-1")
    plain = work / "plain.zrk"
    plain.write_text("ConsoleWrite('same' & @LF)\nExit 3\n", encoding="latin-1")
    lines, vm = Side("lines", {"ZARNIK_INTERPRETER": "lines"}), Side("vm", {"ZARNIK_INTERPRETER": "vm"})
    noisy = Side("noisy", {"ZARNIK_INTERPRETER": "lines"},
                 ["sh", "-c", '"$0" "$@"; status=$?; echo extra >&2; exit $status'])
    failing = Side("failing", {"ZARNIK_INTERPRETER": "lines"}, ["sh", "-c", '"$0" "$@"; exit 9'])
    checks = [
        ("an output that reads the interpreter", [lines, vm], reads_mode, "different"),
        ("the same script and interpreter", [lines, lines], reads_mode, "same"),
        ("a line more on standard error", [lines, noisy], plain, "different"),
        ("another exit code", [lines, failing], plain, "different"),
    ]
    failures = 0
    for what, sides, script, expected in checks:
        runner = Runner(native, work, sides)
        item = Input(name=script.name, script=script, reducible=True)
        verdict, left, right = runner.compare(item)
        report = describe(item, sides, left, right) if verdict == "different" else ""
        if verdict != expected:
            failures += 1
            print(f"FAIL {what}: {verdict}, expected {expected}\n{report}")
            continue
        if expected == "different" and "diff of" not in report and "exit code" not in report:
            failures += 1
            print(f"FAIL {what}: the report shows no difference\n{report}")
            continue
        print(f"ok   {what}: {verdict}")
    # The reduction keeps only the line that makes the difference.
    smallest = Runner(native, work, [lines, vm]).reduce(Input(name="reduce", script=reads_mode))
    kept = smallest.read_text("latin-1").splitlines()
    if kept != ["Opt('ExpandEnvStrings', 1)", "ConsoleWrite('mode %ZARNIK_INTERPRETER%' & @LF)"]:
        failures += 1
        print(f"FAIL the reduction kept {kept!r}")
    else:
        print("ok   the reduction keeps the two lines that make the difference")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--native", required=True, help="the native runner")
    parser.add_argument("--work", required=True)
    parser.add_argument("--scripts", action="append", default=[], help="a folder of script tests")
    parser.add_argument("--bench", help="the folder of the benchmark workloads")
    parser.add_argument("--generated", type=int, default=0, help="how many generated scripts")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--first", type=int, default=0, help="index of the first generated script")
    parser.add_argument("--modes", default="lines,vm", help="the two interpreters compared")
    parser.add_argument("--filter", default="", help="only scripts whose path holds this text")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--reduce", action="store_true", help="cut each differing script down")
    parser.add_argument("--sanitized", action="store_true",
                        help="a sanitizer build: scripts with a memory cap are left out")
    parser.add_argument("--longest", type=float, default=30,
                        help="script tests whose header allows them more seconds are left out")
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("--seed-corpus", metavar="DIR",
                        help="write the scripts as seeds for the differential fuzzer instead of running them")
    args = parser.parse_args()
    native = str(Path(args.native).resolve())
    work = Path(args.work).resolve()
    if args.self_test:
        return self_test(native, work / "self-test")
    modes = args.modes.split(",")
    if len(modes) != 2:
        parser.error("--modes takes two interpreters")
    sides = [Side(mode, {"ZARNIK_INTERPRETER": mode}) for mode in modes]
    started = time.time()
    inputs = script_inputs(args.scripts, work, args.filter, args.longest, args.sanitized)
    if args.bench:
        inputs += bench_inputs(Path(args.bench), work, args.filter)
    if args.generated:
        inputs += generated_inputs(args.generated, args.seed, work, args.first)
    if args.seed_corpus:
        write_seed_corpus(inputs, Path(args.seed_corpus))
        return 0
    runner = Runner(native, work, sides, args.sanitized)
    counts, different = compare_all(runner, inputs, args.jobs, args.reduce)
    print(f"differential {modes[0]} / {modes[1]}: {len(inputs)} scripts in {time.time() - started:.1f} s: "
          f"{counts['same']} same, {counts['different']} different, {counts['unstable']} unstable, "
          f"{counts['timeout']} out of time in both")
    if different:
        print("different: " + " ".join(different))
    return 1 if different else 0


if __name__ == "__main__":
    sys.exit(main())
