"""The automation rows of bench/run: three window and control built-ins under Wine,
each beside a small C program that makes the same Win32 calls directly (the floor,
built from bench/automation/floor_*.c), against the test target of
tests/helpers/automation_target.cpp.

  WinExists    a title that no window has, with 200 more top-level windows open:
               microseconds per search (script and floor each time a loop of calls)
  WinWait      from the moment a window is shown to the moment the wait returns:
               the median of 50 windows, in milliseconds (the target and the waiting
               program both read the performance counter, one clock for all processes)
  ListView     every cell of a 1,000-row, 4-column list view of another process:
               milliseconds for all 4,000 (the floor lends its blocks once)

Times are wall-clock times measured inside the programs, after they found the target,
so the start-up of Wine and of the run-time is not in them; the best of several runs.
"""
import statistics
import subprocess
import time
from pathlib import Path

WINE = "/usr/lib/wine/wine64"
HERE = Path(__file__).resolve().parent


class Target:
    """The target program for one measurement; killed when the measurement ends."""

    def __init__(self, helpers, env, *arguments):
        self.process = subprocess.Popen([WINE, str(helpers / "automation_target.exe"), *arguments], env=env,
                                        cwd=helpers, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.process.kill()
        self.process.wait()


def output_of(command, env, timeout=600):
    ran = subprocess.run(command, env=env, capture_output=True, text=True, timeout=timeout)
    if ran.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, command))} failed ({ran.returncode}): {ran.stdout}{ran.stderr}")
    return ran.stdout


def wait_latencies(helpers, env, waiter, count):
    """Milliseconds from each window's showing to the waiter's seeing it."""
    title = "Zarnik Wait Bench"
    with Target(helpers, env, "--cycle", str(count), "200", "--title", title, "--delay", "5000") as target:
        waiting = subprocess.Popen(waiter + [title, str(count)], env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, text=True)
        target_output, _ = target.process.communicate(timeout=600)
        try:
            waiter_output, _ = waiting.communicate(timeout=5)
        except subprocess.TimeoutExpired:
            waiting.kill()  # it missed some windows and waits for more
            waiter_output, _ = waiting.communicate()
    frequency = None
    shown = {}
    for line in target_output.splitlines():
        words = line.split()
        if words[0] == "frequency":
            frequency = int(words[1])
        elif words[0] == "shown":
            shown[words[1]] = int(words[2])
    latencies = []
    for line in waiter_output.splitlines():
        words = line.split()
        if len(words) >= 2 and words[-2] in shown:
            latencies.append((int(words[-1]) - shown[words[-2]]) * 1000 / frequency)
    return latencies


def run(runtime, packer, env, runs=3, work=None):
    """The rows: (name, unit, Zarnik, floor, bound text)."""
    helpers = Path(runtime).parent
    work = Path(work or helpers)
    exes = {}
    for script in ("win_exists", "win_wait", "list_view"):
        exes[script] = work / f"bench_{script}.exe"
        subprocess.run([packer, "--runtime", runtime, "--script", str(HERE / f"{script}.zrk"), "-o",
                        str(exes[script])], check=True, stdout=subprocess.DEVNULL)
    rows = []

    calls = 100
    zarnik = floor = None
    with Target(helpers, env, "--windows", "200"):
        for _ in range(runs):
            z = float(output_of([WINE, str(exes["win_exists"]), str(calls)], env))
            f = float(output_of([WINE, str(helpers / "floor_win_exists.exe"), str(calls)], env))
            zarnik = z if zarnik is None else min(zarnik, z)
            floor = f if floor is None else min(floor, f)
    rows.append(("WinExists, no match, 200 windows", "us/call", zarnik, floor, "ratio <= 1.5"))

    count = 50
    zarnik_latencies = wait_latencies(helpers, env, [WINE, str(exes["win_wait"])], count)
    floor_latencies = wait_latencies(helpers, env, [WINE, str(helpers / "floor_win_wait.exe")], count)
    rows.append((f"WinWait latency, median of {len(zarnik_latencies)}", "ms",
                 statistics.median(zarnik_latencies) if zarnik_latencies else None,
                 statistics.median(floor_latencies) if floor_latencies else None, "Zarnik <= 15 ms"))

    zarnik = floor = None
    with Target(helpers, env, "--rows", "1000"):
        for _ in range(runs):
            z = float(output_of([WINE, str(exes["list_view"]), "1000", "4"], env))
            f = float(output_of([WINE, str(helpers / "floor_list_view.exe"), "1000", "4"], env))
            zarnik = z if zarnik is None else min(zarnik, z)
            floor = f if floor is None else min(floor, f)
    rows.append(("ControlListView, 1000x4 cells", "ms", zarnik, floor, "ratio <= 2"))
    return rows


def print_rows(rows):
    print(f"{'automation (x64 under Wine)':<36}{'unit':>8}{'Zarnik':>10}{'floor':>10}{'ratio':>8}  bound")
    for name, unit, zarnik, floor, bound in rows:
        def cell(value):
            return f"{value:10.1f}" if value is not None else f"{'-':>10}"
        ratio = f"{zarnik / floor:7.2f}x" if zarnik is not None and floor else f"{'-':>8}"
        print(f"{name:<36}{unit:>8}{cell(zarnik)}{cell(floor)}{ratio}  {bound}")
