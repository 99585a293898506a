#!/usr/bin/env python3
"""Holds the compiled path to what is known of its output, byte for byte (standard
output, standard error and the exit code):

- recorded results (--recorded DIR): generated scripts stored with the output the
  line interpreter, the reference before the compiled path replaced it, gave them
  (see tests/differential/recorded/README.md); each must give that output again;
- the script tests' expected outputs: the native script tests (run as the script
  tests run them: args, setup files, include folders, raw archives, memory caps and
  ceilings; a table of cases becomes one script per case; "native: no" and tests
  that need a small file system are left out) must print their .out (and .err) and
  exit as their header says;
- itself, two ways: every script (those above, the benchmark workloads scaled down
  with --bench, generated ones with --generated N --seed S) runs with the lines'
  tokens held by the compiled code and with every instruction fetching its line's
  tokens through the token cache (ZARNIK_HELD_TOKENS=0), and both must agree.

On a difference it prints the script, both outputs and a diff of them; with --reduce
it also cuts a script that differs between the two ways down, line by line, to the
smallest one that still shows the difference.

A difference is reported only when it repeats: each side is run a second time, and
a script whose output changes between two runs of the same side (time, random
numbers) is listed as unstable instead. Both sides running out of time is listed
too, and is no difference.

    run_differential.py --native build/native/zarnik-native --work /tmp/diff \\
        --recorded tests/differential/recorded --scripts tests/scripts --bench bench \\
        --generated 300 --seed 1
    run_differential.py --self-test ...   shows that differences are caught
    run_differential.py --record FILE --reference-env NAME=VALUE --generated N --seed S ...
        records generated scripts and the outcomes of a reference run in a bundle
"""
import argparse
import concurrent.futures
import difflib
import json
import lzma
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


HELD = Side("held", {})
FETCHED = Side("fetched", {"ZARNIK_HELD_TOKENS": "0"})


@dataclass
class Outcome:
    stdout: bytes
    stderr: bytes
    code: int
    timed_out: bool = False

    def key(self):
        return (self.stdout, self.stderr, self.code, self.timed_out)


@dataclass
class Expected:
    """What a script must give, whatever the side: a recorded outcome (its texts
    with {SCRIPT} and {DIR} standing for the script's path and its working folder),
    or a script test's expected files. stderr None: not compared."""
    what: str
    stdout: str
    stderr: object
    code: int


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
    expected: object = None  # Expected, or a function of (script path, folder) giving one


class Runner:
    def __init__(self, native, work: Path, sides, sanitized=False):
        self.native = native
        self.work = work
        self.sides = sides
        self.sanitized = sanitized
        self.lock = threading.Lock()

    def folder(self, item: Input) -> Path:
        """The working folder of a script's runs: the same path for both sides,
        since scripts print it."""
        return self.work / "run" / re.sub(r"[^A-Za-z0-9]+", "_", item.name)

    def run(self, item: Input, side: Side, script=None) -> Outcome:
        """Runs one script under one side in a fresh working folder."""
        folder = self.folder(item)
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

    def expected(self, item: Input):
        """The outcome the script must give (None: only the sides are compared), its
        texts as bytes with the script's path and folder put in."""
        expected = item.expected
        if callable(expected):
            expected = expected(str(item.script), str(self.folder(item)))
        if expected is None:
            return None
        fill = lambda text: (text.replace("{SCRIPT}", str(item.script))
                             .replace("{DIR}", str(self.folder(item))).encode("latin-1"))
        return Outcome(fill(expected.stdout), None if expected.stderr is None else fill(expected.stderr),
                       expected.code), expected.what

    def compare(self, item: Input, script=None):
        """'same', 'different', 'unstable' or 'timeout', and the two outcomes with
        their labels."""
        left, right = (self.run(item, side, script) for side in self.sides)
        names = (self.sides[0].name, self.sides[1].name)
        if left.key() != right.key():
            if left.timed_out and right.timed_out:
                return "timeout", left, right, names
            # A difference counts when each side repeats itself.
            left_again, right_again = (self.run(item, side, script) for side in self.sides)
            if left_again.key() != left.key() or right_again.key() != right.key():
                return "unstable", left, right, names
            return "different", left, right, names
        if left.timed_out:
            return "timeout", left, right, names
        expected = None if script else self.expected(item)
        if expected is None:
            return "same", left, right, names
        wanted, what = expected
        if matches(wanted, left, what):
            return "same", left, right, names
        names = (what, names[0] + " and " + names[1])
        if not matches(wanted, self.run(item, self.sides[0]), what):
            return "different", wanted, left, names
        return "unstable", wanted, left, names

    def reduce(self, item: Input):
        """The smallest script, taken line by line from the input's, that still shows a
        difference between the sides: chunks of lines are dropped while it stays."""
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


def matches(wanted: Outcome, actual: Outcome, what: str) -> bool:
    # A script test's .out holds its lines as the script tests read them, \r\n as \n.
    stdout = actual.stdout.replace(b"\r\n", b"\n") if what == "expected" else actual.stdout
    return (not actual.timed_out and wanted.stdout == stdout
            and (wanted.stderr is None or wanted.stderr == actual.stderr) and wanted.code == actual.code)


def excerpt(text: str, limit=SHOWN_LINES):
    lines = text.splitlines()
    if len(lines) <= limit:
        return text
    return "\n".join(lines[:limit]) + f"\n... ({len(lines) - limit} more lines)\n"


def describe(item: Input, names, left: Outcome, right: Outcome, script=None) -> str:
    """The report of one difference: the script, both outputs and their diff."""
    source = Path(script or item.script)
    out = [f"DIFFERENT {item.name}", f"  script {source}:"]
    out += ["  | " + line for line in excerpt(source.read_bytes().decode("latin-1")).splitlines()]
    for what, a, b in (("standard output", left.stdout, right.stdout), ("standard error", left.stderr, right.stderr)):
        if a is None or b is None or a == b:
            continue
        a_text, b_text = a.decode("latin-1"), b.decode("latin-1")
        for name, text in ((names[0], a_text), (names[1], b_text)):
            out.append(f"  {what} of {name}:")
            out += ["  | " + line for line in excerpt(text).splitlines()]
        out.append(f"  diff of {what}:")
        diff = difflib.unified_diff(a_text.splitlines(), b_text.splitlines(), names[0], names[1], n=1, lineterm="")
        out += ["  " + line for line in list(diff)[:SHOWN_LINES]]
    if left.code != right.code or left.timed_out != right.timed_out:
        out.append(f"  exit code: {names[0]} {'timed out' if left.timed_out else left.code}, "
                   f"{names[1]} {'timed out' if right.timed_out else right.code}")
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
                item = test_input(case_root, path, script)
                if item is None or item.timeout > longest or ((item.memory or "--memory-limit" in item.options)
                                                              and sanitized):
                    continue
                inputs.append(item)
    return inputs


def test_input(root: Path, script: Path, test: Path):
    """A script test as an input (None for one the native runner does not run); it
    must print its .out, write its .err when it has one and exit as its header says.
    `test` is the test's file (script itself, or the table it is a case of)."""
    options = run_script_tests.read_header(script)
    if (options.get("native", "yes") == "no" or options.get("width", "x64") != "x64" or "small-disk" in options
            or "read-only-disk" in options):
        return None
    source = (script.parent / options["script"] if "script" in options else script).resolve()
    runner_options = []
    if options.get("archive") == "raw":
        runner_options = ["--raw"]
    elif "include-dir" in options:
        runner_options = ["--include-dir", str(source.parent / options["include-dir"])]
    if "memory-limit" in options:
        runner_options += ["--memory-limit", options["memory-limit"]]
    out = run_script_tests.expected_file(script, ".out", "x64")
    err = test.with_suffix(".err")

    def expected(path, folder):
        text = lambda file: run_script_tests.expected_text(file, path, folder, source)
        return Expected("expected", text(out) if out.exists() else "", text(err) if err.exists() else None,
                        int(options["exit"]))

    return Input(name=str(script.relative_to(root)), script=source, options=runner_options,
                 args=shlex.split(options.get("args", "")), setup_files=options["setup-files"],
                 memory=int(options.get("memory", 0)), timeout=float(options.get("timeout", 30)),
                 reducible="include-dir" not in options and "#include" not in source.read_text("latin-1"),
                 expected=expected)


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


def generated_inputs(count, seed, work: Path, first=0, indices=None):
    """Generated scripts first..first + count - 1 of the seed, or those of the
    given indices."""
    target = work / "generated"
    target.mkdir(parents=True, exist_ok=True)
    inputs = []
    for index in indices or range(first, first + count):
        path = target / f"gen_{seed}_{index}.zrk"
        path.write_bytes(script_generator.generate(seed, index).encode("latin-1"))
        inputs.append(Input(name=f"generated/{path.name}", script=path, timeout=20, reducible=True))
    return inputs


def read_bundle(path: Path):
    with lzma.open(path, "rt", encoding="utf-8") as bundle:
        return json.load(bundle)


def recorded_inputs(folder: Path, work: Path, name_filter=""):
    """The recorded scripts of every bundle in folder, each with its recorded outcome."""
    inputs = []
    for path in sorted(folder.glob("*.json.xz")):
        target = work / "recorded" / path.name.split(".")[0]
        target.mkdir(parents=True, exist_ok=True)
        for entry in read_bundle(path)["scripts"]:
            name = f"recorded/{path.name.split('.')[0]}/{entry['name']}"
            if name_filter not in name:
                continue
            script = target / entry["name"]
            script.write_bytes(entry["script"].encode("latin-1"))
            inputs.append(Input(name=name, script=script, timeout=20, reducible=True,
                                expected=Expected("recorded", entry["stdout"], entry["stderr"], entry["code"])))
    return inputs


# --- the run ---------------------------------------------------------------------------

def compare_all(runner: Runner, inputs, jobs, reduce=False, quiet=False):
    """Compares every input; returns the counts and the names that differ."""
    counts = {"same": 0, "different": 0, "unstable": 0, "timeout": 0}
    different = []

    def one(item):
        verdict, left, right, names = runner.compare(item)
        report = None
        if verdict == "different":
            report = describe(item, names, left, right)
            if reduce and item.reducible and names == (runner.sides[0].name, runner.sides[1].name):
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


def record(runner: Runner, reference: Side, inputs, target: Path, jobs, about):
    """Writes the inputs with the reference side's outcome into the bundle `target`:
    only those whose outcome repeats, ends in time and is the first side's too."""
    def one(item):
        first, again = runner.run(item, reference), runner.run(item, reference)
        if first.timed_out or first.key() != again.key():
            return item, None, "unstable or out of time"
        if runner.run(item, runner.sides[0]).key() != first.key():
            return item, None, f"{runner.sides[0].name} differs"
        normal = lambda text: (text.decode("latin-1").replace(str(runner.folder(item)), "{DIR}")
                               .replace(str(item.script), "{SCRIPT}"))
        return item, {"name": item.script.name, "script": item.script.read_bytes().decode("latin-1"),
                      "stdout": normal(first.stdout), "stderr": normal(first.stderr), "code": first.code}, None

    scripts = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for item, entry, why in pool.map(one, inputs):
            if entry is None:
                print(f"LEFT OUT {item.name}: {why}", flush=True)
            else:
                scripts.append(entry)
    target.parent.mkdir(parents=True, exist_ok=True)
    with lzma.open(target, "wt", encoding="utf-8", preset=9) as bundle:
        json.dump({"about": about, "scripts": scripts}, bundle, indent=0, ensure_ascii=True)
        bundle.write("\n")
    print(f"{len(scripts)} of {len(inputs)} scripts recorded in {target}")
    return 0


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
    made to differ on purpose (by the variable the script expands, by an extra line
    on standard error, by the exit code), a pair that agrees, and outcomes that are
    not the expected one."""
    work.mkdir(parents=True, exist_ok=True)
    reads_mode = work / "reads_mode.zrk"
    reads_mode.write_text("; prints how the tokens were held\n"
                          "$x = 1\nOpt('ExpandEnvStrings', 1)\n$y = 2\n"
                          "ConsoleWrite('held %ZARNIK_HELD_TOKENS%' & @LF)\n"
                          "ConsoleWrite($x + $y & @LF)\n", encoding="latin-1")
    plain = work / "plain.zrk"
    plain.write_text("ConsoleWrite('same' & @LF)\nConsoleWrite(1 +)\n", encoding="latin-1")
    noisy = Side("noisy", {}, ["sh", "-c", '"$0" "$@"; status=$?; echo extra >&2; exit $status'])
    failing = Side("failing", {}, ["sh", "-c", '"$0" "$@"; exit 9'])
    report = "{SCRIPT} (2) : ==> Error in expression.: \nConsoleWrite(1 +) \nConsoleWrite(^ ERROR\n"
    right = Expected("recorded", "same\n" + report, "", 1)
    checks = [
        ("an output that reads the variable", [HELD, FETCHED], reads_mode, None, "different"),
        ("the same script and side", [HELD, HELD], reads_mode, None, "same"),
        ("a line more on standard error", [HELD, noisy], plain, None, "different"),
        ("another exit code", [HELD, failing], plain, None, "different"),
        ("the recorded outcome", [HELD, FETCHED], plain, right, "same"),
        ("another recorded output", [HELD, FETCHED], plain,
         Expected("recorded", "same\n", right.stderr, 1), "different"),
        ("another recorded standard error", [HELD, FETCHED], plain,
         Expected("recorded", right.stdout, "a report\n", 1), "different"),
        ("another recorded exit code", [HELD, FETCHED], plain, Expected("recorded", right.stdout, "", 0), "different"),
        ("an expected output, standard error not compared", [HELD, FETCHED], plain,
         Expected("expected", right.stdout, None, 1), "same"),
    ]
    failures = 0
    for what, sides, script, expected, wanted in checks:
        runner = Runner(native, work, sides)
        item = Input(name=script.name, script=script, reducible=True, expected=expected)
        verdict, left, right_outcome, names = runner.compare(item)
        shown = describe(item, names, left, right_outcome) if verdict == "different" else ""
        if verdict != wanted:
            failures += 1
            print(f"FAIL {what}: {verdict}, expected {wanted}\n{shown}")
            continue
        if wanted == "different" and "diff of" not in shown and "exit code" not in shown:
            failures += 1
            print(f"FAIL {what}: the report shows no difference\n{shown}")
            continue
        print(f"ok   {what}: {verdict}")
    # The reduction keeps only the lines that make the difference.
    smallest = Runner(native, work, [HELD, FETCHED]).reduce(Input(name="reduce", script=reads_mode))
    kept = smallest.read_text("latin-1").splitlines()
    if kept != ["Opt('ExpandEnvStrings', 1)", "ConsoleWrite('held %ZARNIK_HELD_TOKENS%' & @LF)"]:
        failures += 1
        print(f"FAIL the reduction kept {kept!r}")
    else:
        print("ok   the reduction keeps the two lines that make the difference")
    # A recorded bundle gives its scripts back with their outcomes.
    bundle = work / "bundle" / "sample.json.xz"
    generated = generated_inputs(2, 5, work / "record")
    record(Runner(native, work, [HELD, FETCHED]), HELD, generated, bundle, 1, "self-test")
    back = recorded_inputs(bundle.parent, work / "replay")
    if back:
        back[-1].expected.stdout += "a line the script never printed\n"
    counts, different = compare_all(Runner(native, work / "replay", [HELD, FETCHED]), back, 1, quiet=True)
    if len(back) != 2 or counts["same"] != 1 or different != [back[-1].name]:
        failures += 1
        print(f"FAIL a recorded bundle read back: {len(back)} scripts, {counts}")
    else:
        print("ok   a recorded bundle read back gives its outcomes, and a changed one is caught")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--native", required=True, help="the native runner")
    parser.add_argument("--work", required=True)
    parser.add_argument("--recorded", help="a folder of recorded bundles (*.json.xz)")
    parser.add_argument("--scripts", action="append", default=[], help="a folder of script tests")
    parser.add_argument("--bench", help="the folder of the benchmark workloads")
    parser.add_argument("--generated", type=int, default=0, help="how many generated scripts")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--first", type=int, default=0, help="index of the first generated script")
    parser.add_argument("--indices", help="the generated scripts of these indices (comma-separated) instead")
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
    parser.add_argument("--record", metavar="FILE",
                        help="record the generated scripts and their outcomes in this bundle instead")
    parser.add_argument("--reference-env", action="append", default=[], metavar="NAME=VALUE",
                        help="with --record: the environment of the run whose outcomes are recorded")
    parser.add_argument("--about", default="", help="with --record: how the outcomes were made")
    args = parser.parse_args()
    native = str(Path(args.native).resolve())
    work = Path(args.work).resolve()
    if args.self_test:
        return self_test(native, work / "self-test")
    sides = [HELD, FETCHED]
    runner = Runner(native, work, sides, args.sanitized)
    indices = [int(index) for index in args.indices.split(",")] if args.indices else None
    if args.record:
        reference = Side("reference", dict(pair.split("=", 1) for pair in args.reference_env))
        inputs = generated_inputs(args.generated, args.seed, work, args.first, indices)
        return record(runner, reference, inputs, Path(args.record).resolve(), args.jobs, args.about)
    started = time.time()
    inputs = recorded_inputs(Path(args.recorded), work, args.filter) if args.recorded else []
    inputs += script_inputs(args.scripts, work, args.filter, args.longest, args.sanitized)
    if args.bench:
        inputs += bench_inputs(Path(args.bench), work, args.filter)
    if args.generated or indices:
        inputs += generated_inputs(args.generated, args.seed, work, args.first, indices)
    if args.seed_corpus:
        write_seed_corpus(inputs, Path(args.seed_corpus))
        return 0
    counts, different = compare_all(runner, inputs, args.jobs, args.reduce)
    print(f"differential {sides[0].name} / {sides[1].name} and expected outcomes: {len(inputs)} scripts in "
          f"{time.time() - started:.1f} s: {counts['same']} same, {counts['different']} different, "
          f"{counts['unstable']} unstable, {counts['timeout']} out of time in both")
    if different:
        print("different: " + " ".join(different))
    return 1 if different else 0


if __name__ == "__main__":
    sys.exit(main())
