#!/usr/bin/env python3
"""Runs the manual's examples and compares what they print with the page.

    run_examples.py --native ZARNIK_NATIVE [--docs DOCS] [--filter TEXT]
    run_examples.py --packer ZARNIK_PACK --runtime ZARNIK_EXE [--x86-probe PROBE.exe] [--docs DOCS] [--filter TEXT]

An example is a ```zarnik block followed by an ```output block: the script runs
through the native runner in a folder of its own, as example.zrk, and its standard
output must be the output block (line ends and trailing blanks aside; the folder's
path is left out of error records, which then read "example.zrk (2) : ==> ...").
The expected exit code is 1 when the output holds an error record, else 0, unless
a line right before the script says another (`<!-- exit: 3 -->`). A
```zarnik block without an output block is shown, not run.

Pages of families that need Windows say `examples: wine` in their front matter,
and a single example that needs Windows has a line `<!-- wine -->` before it.
Given the native runner, those examples are counted and left out; given the packer
and a Windows run-time, only they run: each is packed as example.zrk.exe and run
under Wine with /ErrorStdOut (the display and the wineserver are the caller's, as
for the Wine script tests), so that its error records read the same. Examples run
side by side, except those of the pages that say `examples-in-turn: GROUP` (their
examples start programs or windows and look for them by name, or need the focus, and
must not meet another example's): the examples of one group run one after the other,
while the other groups and examples go on. With --x86-probe (the 32-bit
run-time's pass) the machine is first asked whether it runs 32-bit programs, as the
Wine script tests ask it: where it cannot, one line says so and the exit code is 77,
which ctest reports as skipped.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests"))
FENCE = re.compile(r"^(\s*)```(\S*)\s*$")


def blocks_of(text):
    """(info, body, first line) of every fenced block, in order."""
    blocks = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        match = FENCE.match(lines[i])
        if not match:
            i += 1
            continue
        indent, info = match.group(1), match.group(2)
        start = i
        body = []
        i += 1
        while i < len(lines) and lines[i].strip() != "```":
            body.append(lines[i][len(indent):] if lines[i].startswith(indent) else lines[i].lstrip())
            i += 1
        blocks.append((info, "\n".join(body), start + 1, i))
        i += 1
    return blocks


def examples_of(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    matter = text.split("\n---", 1)[0]
    wine = re.search(r"^examples:\s*wine\s*$", matter, re.M) is not None
    in_turn = re.search(r"^examples-in-turn:\s*(\S+)\s*$", matter, re.M)
    in_turn = in_turn and in_turn.group(1)
    lines = text.split("\n")
    found = []
    blocks = blocks_of(text)
    for (info, body, line, end), following in zip(blocks, blocks[1:] + [None]):
        if info != "zarnik" or following is None or following[0] != "output":
            continue
        between = lines[end + 1:following[2] - 1]
        if any(l.strip() for l in between):
            continue
        code, needs_windows = None, wine
        for marker in reversed(lines[:line - 1]):
            exit_marker = re.fullmatch(r"\s*<!--\s*exit:\s*(\d+)\s*-->\s*", marker)
            if exit_marker:
                code = int(exit_marker.group(1))
            elif re.fullmatch(r"\s*<!--\s*wine\s*-->\s*", marker):
                needs_windows = True
            else:
                break
        found.append((line, body + "\n", following[1], code, needs_windows))
    return in_turn, found


def normal(text):
    return "\n".join(line.rstrip() for line in text.replace("\r\n", "\n").replace("\r", "\n").rstrip("\n").split("\n"))


def run_one(runner, script, expected, code):
    with tempfile.TemporaryDirectory(prefix="manual-example-") as work:
        path = os.path.join(work, "example.zrk")
        with open(path, "w", encoding="utf-8", newline="\r\n") as f:
            f.write(script)
        if runner["native"]:
            command = [runner["native"], "example.zrk"]
        else:
            exe = os.path.join(work, "example.zrk.exe")
            pack = subprocess.run([runner["packer"], "--runtime", runner["runtime"], "--script", path, "-o", exe],
                                  capture_output=True, text=True)
            if pack.returncode != 0:
                return "the packer refused it: " + (pack.stdout + pack.stderr).strip()
            command = ["/usr/lib/wine/wine64", exe, "/ErrorStdOut"]
        # Output goes to files, not pipes: a wineserver that the run starts inherits them,
        # and a pipe would stay open for as long as that server lives.
        with open(os.path.join(work, "stdout"), "w+b") as out, open(os.path.join(work, "stderr"), "w+b") as err:
            try:
                process = subprocess.run(command, cwd=work, stdout=out, stderr=err, timeout=30)
            except subprocess.TimeoutExpired:
                return "did not end within 30 s"
            out.seek(0)
            err.seek(0)
            run = subprocess.CompletedProcess(command, process.returncode, out.read(), err.read())
        printed = run.stdout.decode("cp1252", "replace").replace(work + "/", "").replace(work + "\\", "")
        want_code = code if code is not None else 1 if " : ==> " in expected else 0
        problems = []
        if normal(printed) != normal(expected):
            problems.append("printed:\n%s\n    the page says:\n%s" % (
                indent(normal(printed)), indent(normal(expected))))
        if run.returncode != want_code:
            problems.append("exit code %d, expected %d%s" % (
                run.returncode, want_code, ("; stderr: " + run.stderr.decode(errors="replace").strip()) if run.stderr else ""))
        return "; ".join(problems) or None


def indent(text):
    return "\n".join("      " + line for line in text.split("\n"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native")
    parser.add_argument("--packer")
    parser.add_argument("--runtime")
    parser.add_argument("--x86-probe")
    parser.add_argument("--docs", default=os.path.join(ROOT, "docs"))
    parser.add_argument("--filter", default="")
    options = parser.parse_args()
    if bool(options.native) == bool(options.packer and options.runtime):
        parser.error("give either --native or both --packer and --runtime")
    if options.x86_probe:
        from pathlib import Path
        import run_script_tests
        verdict = run_script_tests.x86_verdict(Path(options.x86_probe))
        if verdict is not None:
            return verdict
    runner = {"native": options.native and os.path.abspath(options.native),
              "packer": options.packer and os.path.abspath(options.packer),
              "runtime": options.runtime and os.path.abspath(options.runtime)}
    jobs = []
    left_out = 0
    for path, _, files in os.walk(options.docs):
        for file in sorted(files):
            if not file.endswith(".md"):
                continue
            page = os.path.join(path, file)
            shown = os.path.relpath(page, options.docs)
            if options.filter not in shown:
                continue
            in_turn, examples = examples_of(page)
            for line, script, expected, code, needs_windows in examples:
                if needs_windows != (runner["native"] is None):
                    left_out += 1
                else:
                    where = "%s:%d" % (shown, line)
                    jobs.append(("in turn: " + in_turn if in_turn else where, where, script, expected, code))
    groups = {}
    for job in jobs:
        groups.setdefault(job[0], []).append(job[1:])
    in_order = lambda group: [(job[0], run_one(runner, *job[1:])) for job in group]
    with concurrent.futures.ThreadPoolExecutor(8 if runner["native"] else 4) as pool:
        results = [result for group in pool.map(in_order, groups.values()) for result in group]
    # Under Wine on a loaded machine an example now and then loses its output or meets
    # a desktop another example left busy; one that fails runs once more, by itself,
    # after the others, and the first failure is printed either way.
    if not runner["native"]:
        retried = []
        for index, (where, problem) in enumerate(results):
            if not problem:
                continue
            job = next(job for job in jobs if job[1] == where)
            again = run_one(runner, *job[2:])
            if again is None:
                print("RETRIED %s: passed on its second run; the first: %s" % (where, problem))
                retried.append(index)
        for index in retried:
            results[index] = (results[index][0], None)
    failures = [(where, problem) for where, problem in results if problem]
    for where, problem in failures:
        print("FAIL %s: %s" % (where, problem))
    if runner["native"]:
        print("%d examples run natively, %d failed; %d on pages that need Windows left to the Wine run"
              % (len(jobs), len(failures), left_out))
    else:
        print("%d examples run under Wine, %d failed; %d on portable pages left to the native run"
              % (len(jobs), len(failures), left_out))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
