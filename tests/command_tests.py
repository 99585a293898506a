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
import time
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
        "slow.zrk": "Sleep(2500)\nConsoleWrite('slow ' & $CmdLine[1] & @CRLF)\nExit $CmdLine[1]\n",
        "window.zrk": "GUICreate('side by side', 200, 100)\nGUISetState()\nSleep(4000)\n"
                      "ConsoleWrite('window ' & WinExists('side by side') & @CRLF)\n",
        "trace.zrk": "Func Square($n)\n\tReturn $n * $n\nEndFunc\nFunc Tick()\n\tAdlibDisable()\nEndFunc\n"
                     "AdlibEnable('Tick', 100)\nSleep(1000)\nLocal $s = Square(3)\nConsoleWrite($s & @CRLF)\n",
        "long.zrk": "Sleep(20000)\nConsoleWrite('not ended' & @CRLF)\n",
        "ender.zrk": "ConsoleWrite((ProcessWait('long.zrk.exe', 30) > 0) & ProcessClose('long.zrk.exe') & @CRLF)\n",
        "notepad.zrk": "$pid = Run('notepad.exe')\nWinWait('Untitled - Notepad', '', 20)\n"
                       "ConsoleWrite('started ' & ($pid > 0) & ' ' & WinExists('Untitled - Notepad') & @CRLF)\n"
                       "WinClose('Untitled - Notepad')\nProcessWaitClose($pid, 10)\n",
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

    # The trace: every line run, indented by calls, with the event that interrupted;
    # or the lines of one function and what it calls.
    def traced(err):
        return [line for line in err.replace("\r\n", "\n").splitlines() if "trace.zrk:" in line or ">>" in line]

    trace = str(folder / "trace.zrk")
    code, out, err = command(zarnik, "run", "--trace", trace)
    expect("run --trace: output", (code, out.replace("\r\n", "\n")), (0, "9\n"))
    expect("run --trace: the lines", traced(err), [
        f"{trace}:7: AdlibEnable('Tick', 100)", f"{trace}:8: Sleep(1000)", "  >> adlib function Tick",
        f"    {trace}:5: AdlibDisable()", f"    {trace}:6: EndFunc", f"{trace}:9: Local $s = Square(3)",
        f"  {trace}:2: Return $n * $n", f"{trace}:10: ConsoleWrite($s & @CRLF)"])
    code, out, err = command(zarnik, "run", "--trace=square", trace)
    expect("run --trace=square: the lines", traced(err), [f"  {trace}:2: Return $n * $n"])

    # Commands started on their own (as from terminals side by side, not under this
    # test's display) share the prefix's display; none ends another's programs.
    alone = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "ZARNIK_DISPLAY_STARTED")}

    def start(*words):
        return subprocess.Popen([zarnik, *words], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=alone)

    def finish(process):
        out, err = process.communicate(timeout=TIMEOUT)
        return process.returncode, out.decode("latin-1").replace("\r\n", "\n"), err.decode("latin-1")

    together = [start("run", str(folder / "slow.zrk"), str(n)) for n in (3, 4, 5)]
    gui = start("run", str(folder / "window.zrk"))
    time.sleep(1.5)
    code, out, err = finish(start("run", str(folder / "arguments.zrk"), "beside"))
    expect("a run beside running ones", (code, out), (3, "1 beside\n"))
    for n, process in zip((3, 4, 5), together):
        code, out, err = finish(process)
        expect(f"run {n} of three started together", (code, out), (n, f"slow {n}\n"))
    code, out, err = finish(gui)
    expect("a GUI script while others came and went", (code, out), (0, "window 1\n"))

    # A run whose process is ended from outside says so and does not end with 0.
    ended = start("run", str(folder / "long.zrk"))
    code, out, err = finish(start("run", str(folder / "ender.zrk")))
    expect("the script that ends another", (code, out), (0, "11\n"))
    code, out, err = finish(ended)
    expect("a run ended from outside", (code, out, "killed or crashed" in err), (125, "", True))

    # The packed script's own name never shadows a program it starts.
    code, out, err = command(zarnik, "run", str(folder / "notepad.zrk"))
    expect("a script named like the program it starts", (code, out.replace("\r\n", "\n")), (0, "started 1 1\n"))

    for problem in problems:
        print("FAIL " + problem)
    print(f"command tests: {'all passed' if not problems else f'{len(problems)} failed'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
