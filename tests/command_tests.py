#!/usr/bin/env python3
"""The commands of a script author's loop, run as a person runs them: bin/zarnik check
names every error, bin/zarnik pack refuses a script the check fails, bin/zarnik run
puts a failing script's report on the terminal with its real line and ends with the
script's exit code (a report that waited on a box would run into the time-out).

Run by ctest under bin/zarnik test, which has started the display and built the
tools: the commands find both ready and change neither.

usage: command_tests.py ZARNIK WORK_DIR
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

TIMEOUT = 120  # a first Wine start on a loaded machine; a hang is what this catches


def command(zarnik, *words, env=None):
    result = subprocess.run([zarnik, *words], capture_output=True, timeout=TIMEOUT, env=env)
    return result.returncode, result.stdout.decode("latin-1"), result.stderr.decode("latin-1")


def main():
    zarnik, work = sys.argv[1], Path(sys.argv[2])
    work.mkdir(parents=True, exist_ok=True)
    folder = Path(tempfile.mkdtemp(dir=work))
    (folder / "lib").mkdir()
    scripts = {
        "failing.zrk": "ConsoleWrite('start' & @CRLF)\r\nConsoleWrite($x + )\r\n",
        "arguments.zrk": "ConsoleWrite($CmdLine[0] & ' ' & $CmdLine[1] & @CRLF)\nExit 3\n",
        "split.zrk": "#include <words.zrk>\nConsoleWrite(Word() & @CRLF)\n",
        "lib/words.zrk": "Func Word()\n    Return 'from the library'\nEndFunc\n",
        "broken.zrk": "ConsoleWrite('x')\nNoSuchFunction()\nWhile 1\n",
    }
    for name, text in scripts.items():
        (folder / name).write_text(text, encoding="latin-1")
    lib = ["--include-dir", str(folder / "lib")]
    problems = []

    def expect(what, actual, wanted):
        if actual != wanted:
            problems.append(f"{what}: got {actual!r}, expected {wanted!r}")

    code, out, err = command(zarnik, "run", str(folder / "failing.zrk"))
    expect("run of a failing script: exit code", code, 1)
    expect("run of a failing script: output", out.replace("\r\n", "\n"),
           f"start\n{folder / 'failing.zrk'} (2) : ==> Variable used without being declared.: \n"
           "ConsoleWrite($x + ) \nConsoleWrite(^ ERROR\n")

    code, out, err = command(zarnik, "run", str(folder / "arguments.zrk"), "one")
    expect("run with arguments: exit code", code, 3)
    expect("run with arguments: output", out.replace("\r\n", "\n"), "1 one\n")

    code, out, err = command(zarnik, "run", *lib, str(folder / "split.zrk"))
    expect("run with a library folder: exit code", code, 0)
    expect("run with a library folder: output", out.replace("\r\n", "\n"), "from the library\n")

    code, out, err = command(zarnik, "check", str(folder / "broken.zrk"), str(folder / "failing.zrk"))
    expect("check of a broken script: exit code", code, 1)
    expect("check of a broken script: output", out,
           f"{folder / 'broken.zrk'}:2:1: Unknown function name.\n"
           f"{folder / 'broken.zrk'}:3:1: \"While\" statement has no matching \"Wend\" statement.\n")
    code, out, err = command(zarnik, "check", *lib, str(folder / "split.zrk"))
    expect("check of a good script", (code, out), (0, ""))

    exe = folder / "broken.exe"
    code, out, err = command(zarnik, "pack", str(folder / "broken.zrk"), "-o", str(exe))
    expect("pack of a broken script: exit code", code, 1)
    expect("pack of a broken script: nothing written", exe.exists(), False)
    expect("pack of a broken script names its errors",
           f"{folder / 'broken.zrk'}:2:1: Unknown function name." in err, True)
    code, out, err = command(zarnik, "pack", str(folder / "split.zrk"), *lib, "-o", str(folder / "split.exe"))
    expect("pack of a good script", (code, (folder / "split.exe").exists()), (0, True))

    no_display = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    code, out, err = command(zarnik, "run", "--show", str(folder / "arguments.zrk"), env=no_display)
    expect("run --show without a display", (code, "DISPLAY is not set" in err), (2, True))

    for problem in problems:
        print("FAIL " + problem)
    print(f"command tests: {'all passed' if not problems else f'{len(problems)} failed'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
