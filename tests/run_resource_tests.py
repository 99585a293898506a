#!/usr/bin/env python3
"""Runs the native runner on scripts too large to keep in the repository, generated
here, and checks that what a small file can ask for stays within bounds: preparation
and block matching in time proportional to the script (under a processor-time limit
far above what that takes, and far below what a quadratic pass would), and memory a
small multiple of the script (under an address-space limit).

Each case is a row of CASES: the script, its expected standard output and exit code,
the processor seconds it may use and, optionally, the address space it may use. In a
sanitizer build (--sanitized) the address space is not limited: the sanitizers' shadow
memory alone is larger than any limit worth setting.

usage: tests/run_resource_tests.py --native zarnik-native --work DIR [--sanitized] [--filter TEXT]
"""
import argparse
import concurrent.futures
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

MiB = 1024 * 1024


@dataclass
class Case:
    name: str
    script: Callable[[], str]
    output: str
    exit: int = 0
    cpu_seconds: int = 60
    memory_mib: Optional[int] = None


def filler_lines(count):
    """Ordinary statements, about 40 characters each, none calling a function."""
    return "".join(f"$v{i % 97} = {i} * ($w + {i}) & 'text {i}'\n" for i in range(count))


def nested(depth, opening, closing, inner):
    return opening * depth + inner + closing * depth


def mixed_blocks(depth):
    """For, Do, Select and If blocks nested in turn, each entered once."""
    kinds = [("For $f = 1 To 1\n", "Next\n"), ("Do\n", "Until 1\n"),
             ("Select\nCase 0\nCase 1\n", "EndSelect\n"), ("If 0 Then\nElseIf 1 Then\n", "Else\nEndIf\n")]
    opening = "".join(kinds[i % 4][0] for i in range(depth))
    closing = "".join(kinds[i % 4][1] for i in reversed(range(depth)))
    return "$n = 0\n" + opening + "$n = $n + 1\n" + closing + "ConsoleWrite($n)\n"


def many_functions(count):
    functions = "".join(f"Func f{i}($a, $b = {i})\nReturn $a + $b\nEndFunc\n" for i in range(count))
    return f"ConsoleWrite(f{count - 1}(1) & ' ' & F0(2, 3))\n" + functions


def blocks_past_held_tokens(filler):
    """Loops, a Select, loop control and a function after more lines than compiled code
    keeps the tokens of: their tokens are fetched as they run."""
    loop = ("$t = 0\nFor $i = 1 To 300\n$j = 0\nWhile 1\n$j = $j + 1\nIf $j > 3 Then ExitLoop\n"
            "Select\nCase Mod($j, 2)\n$t = $t + $j\nCase Else\nContinueLoop\nEndSelect\nWEnd\nNext\n")
    return ("$w = 1\n" + loop + "ConsoleWrite($t & ' ' & Twice(2))\n"
            "Func Filler()\n" + filler_lines(filler) + "EndFunc\n"
            "Func Twice($x)\nDo\n$x = $x * 2\nUntil $x > 100\nReturn $x\nEndFunc\n")


CASES = [
    # A script of about 20 MB: every line is tokenised for the checks before the run, but
    # no line's tokens may stay behind for the whole run.
    Case("a long script whose lines never run", lambda: "ConsoleWrite('start')\nExit 3\n" + filler_lines(500_000),
         "start", exit=3, memory_mib=400),
    Case("a long script whose lines all run once", lambda: "$w = 1\n" + filler_lines(500_000) + "ConsoleWrite($v5)",
         f"{499943 * 499944}text 499943", memory_mib=400),
    Case("100,000 nested If blocks with Else", lambda: "$n = 0\n" + nested(100_000, "If $n = 0 Then\n", "Else\nEndIf\n",
                                                                             "$n = 1\n") + "ConsoleWrite($n)", "1"),
    Case("100,000 nested While loops", lambda: "$n = 0\n" + nested(100_000, "While $n < 1\n", "WEnd\n", "$n = 1\n")
         + "ConsoleWrite($n)", "1"),
    Case("ExitLoop out of 100,000 nested loops", lambda: nested(100_000, "While 1\n", "WEnd\n", "ExitLoop 100000\n")
         + "ConsoleWrite('out')", "out"),
    Case("blocks past the tokens compiled code keeps", lambda: blocks_past_held_tokens(40_000), "1200 128"),
    Case("60,000 nested For, Do, Select and If blocks", lambda: mixed_blocks(60_000), "1"),
    Case("100,000 functions", lambda: many_functions(100_000), "100000 5"),
]


def run_case(case, args):
    work = Path(args.work)
    script = work / (case.name.replace(" ", "_").replace(",", "") + ".zrk")
    script.write_text(case.script(), encoding="latin-1")
    command = ["prlimit", f"--cpu={case.cpu_seconds}"]
    if case.memory_mib and not args.sanitized:
        command.append(f"--as={case.memory_mib * MiB}")
    command += [args.native, str(script)]
    started = time.time()
    try:
        result = subprocess.run(command, capture_output=True, timeout=case.cpu_seconds * 10)
    except subprocess.TimeoutExpired:
        return case.name, [f"still running after {case.cpu_seconds * 10} s"]
    finally:
        elapsed = time.time() - started
    problems = []
    output = result.stdout.decode("latin-1")
    if output != case.output:
        problems.append(f"output {output[:300]!r}, expected {case.output!r}")
    if result.returncode != case.exit:
        problems.append(f"exit code {result.returncode}, expected {case.exit}")
    if problems and result.stderr:
        problems.append("stderr: " + result.stderr.decode("latin-1")[-1000:])
    script.unlink()
    return case.name + f" ({elapsed:.1f} s)", problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--sanitized", action="store_true")
    parser.add_argument("--filter", default="")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    Path(args.work).mkdir(parents=True, exist_ok=True)
    cases = [case for case in CASES if args.filter in case.name]
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for name, problems in pool.map(lambda case: run_case(case, args), cases):
            if problems:
                failed += 1
                print(f"FAIL {name}")
                for problem in problems:
                    print("    " + problem)
            else:
                print(f"ok   {name}")
    print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
