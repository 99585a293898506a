"""The network and DllCall workloads of bench/run (bench/run sysnet: only these), each
against its peer on the same machine:
  inet_get  InetGet of a 200 MB file from lighttpd on 127.0.0.1 under Wine, against
            curl fetching the same file from the same server; throughput in MB/s by
            the wall clock (a download waits on the network stack, not the processor),
            each side's time for a 34-byte file subtracted as its start-up
  dll_call  DllCalls of kernel32 GetTickCount by a DllOpen handle under Wine, against
            CPython's ctypes calling the C library's rand; processor time per call, an
            empty program's subtracted (under Wine the wineserver's share counted), as
            in bench/run; 1,000,000 calls a side, since 100,000 take less time than
            Wine's start-up varies by
Best of the rounds; the sides take turns."""
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(ROOT / "tests" / "helpers"))
import sysnet_servers  # noqa: E402

DOWNLOAD_MB = 200
CALLS = 1000000


def wall_time(command, env=None):
    started = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    elapsed = time.perf_counter() - started
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed with {done.returncode}")
    return elapsed


def download_rows(wine, widths, runs, tmp):
    """Throughput (MB/s) of curl and of each width's InetGet, from the best round."""
    curl = shutil.which("curl")
    served, work = tmp / "served", tmp / "server"
    served.mkdir()
    work.mkdir()
    with open(served / "large.bin", "wb") as large:
        for _ in range(DOWNLOAD_MB):
            large.write(os.urandom(1 << 20))
    (served / "small.txt").write_bytes(sysnet_servers.SMALL_TEXT)
    port, server = sysnet_servers.start_lighttpd(served, work)
    target = tmp / "downloaded.bin"
    url = f"http://127.0.0.1:{port}"
    try:
        sides = []
        if curl:
            sides.append(("curl", lambda name: [curl, "-s", "-f", "-o", str(target), f"{url}/{name}"], None))
        for width in widths:
            exe = wine.command(HERE / "inet_get.zrk", width)
            sides.append((f"Wine {width}",
                          lambda name, exe=exe: exe + [f"{url}/{name}", sysnet_servers.windows_path(target)],
                          wine.env))
        best = {}
        for _ in range(max(1, min(runs, 3))):
            for label, command, env in sides:
                small = wall_time(command("small.txt"), env)
                large = wall_time(command("large.bin"), env)
                if target.stat().st_size != DOWNLOAD_MB << 20:
                    sys.exit(f"{label} downloaded {target.stat().st_size} bytes")
                target.unlink()
                best[label] = min(best.get(label, large), max(large - small, 1e-6))
        return {label: DOWNLOAD_MB / seconds for label, seconds in best.items()}
    finally:
        server.terminate()
        server.wait()


def dll_call_rows(python, wine, widths, best_times, runs, tmp):
    """Microseconds per call of ctypes and of each width's DllCall."""
    empty_py, empty_zrk = tmp / "sysnet_empty.py", tmp / "sysnet_empty.zrk"
    empty_py.write_text("import ctypes\n")
    empty_zrk.write_text("; empty\n")
    best = best_times([python + [str(empty_py)], python + [str(HERE / "dll_call.py")]], runs)
    per_call = {"CPython ctypes": max(best[1] - best[0], 0.0) / CALLS * 1e6}
    pairs = []
    for width in widths:
        pairs += [wine.command(empty_zrk, width), wine.command(HERE / "dll_call.zrk", width)]
    best = wine.best_times(pairs, runs)
    for i, width in enumerate(widths):
        per_call[f"Wine {width}"] = max(best[2 * i + 1] - best[2 * i], 0.0) / CALLS * 1e6
    return per_call


def table(python, wine, widths, best_times, runs, tmp):
    if not wine:
        return "network and DllCall workloads left out: they need the Windows run-time under Wine"
    tmp = Path(tmp)
    lines = [f"{'workload':<12}{'side':<16}{'figure':>14}{'ratio to peer':>16}"]
    speeds = download_rows(wine, widths, runs, tmp)
    peer = speeds.get("curl")
    for label, speed in speeds.items():
        ratio = f"{speed / peer:15.2f}x" if peer and label != "curl" else f"{'-':>16}"
        lines.append(f"{'inet_get':<12}{label:<16}{speed:9.0f} MB/s{ratio}")
    calls = dll_call_rows(python, wine, widths, best_times, runs, tmp)
    peer = calls["CPython ctypes"]
    for label, micros in calls.items():
        ratio = f"{micros / peer:15.2f}x" if peer and label != "CPython ctypes" else f"{'-':>16}"
        lines.append(f"{'dll_call':<12}{label:<16}{micros:9.3f} us  {ratio}")
    lines.append("(inet_get: higher is better, ratio Wine/curl; dll_call: processor time per call, lower is "
                 "better, ratio Wine/ctypes)")
    return "\n".join(lines)
