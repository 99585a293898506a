"""The keystroke and pixel rows of bench/run: Send, PixelSearch and PixelChecksum under
Wine, each beside a small C program that makes the same calls directly (the floor,
built from bench/input/floor_*.c).

  Send           2,000 characters with SendKeyDelay and SendKeyDownDelay -1 into the
                 edit control of tests/helpers/input_recorder.cpp: characters per
                 second of the sending call; every run checks that all of them arrived
  PixelSearch    the whole 1024 x 768 screen for a colour that is not on it: ms per call
  PixelChecksum  the whole screen: ms per call
  GetPixel       for comparison, the same screen read one GetPixel at a time (timed over
                 a band of rows and scaled to the screen): ms

Times are wall-clock times measured inside the programs around the calls, so the
start-up of Wine and of the run-time is not in them; the best of several runs.
"""
import subprocess
import threading
from pathlib import Path

WINE = "/usr/lib/wine/wine64"
HERE = Path(__file__).resolve().parent
CHARACTERS = 2000
LINE = "Zarnik types quickly, and every key arrives. "


def output_of(command, env, timeout=300):
    ran = subprocess.run(command, env=env, capture_output=True, text=True, timeout=timeout)
    if ran.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, command))} failed ({ran.returncode}): {ran.stdout}{ran.stderr}")
    return ran.stdout


def typed_into_recorder(helpers, env, sender):
    """Runs the sender while the recorder's edit control has the focus: the
    milliseconds the sender reports, and whether exactly the text arrived."""
    recorder = subprocess.Popen([WINE, str(helpers / "input_recorder.exe"), "keys", "text", "--piped"], env=env,
                                cwd=helpers, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True, encoding="latin-1")
    try:
        ready = []
        reader = threading.Thread(target=lambda: ready.append(recorder.stdout.readline()), daemon=True)
        reader.start()
        reader.join(60)
        if not ready or ready[0].strip() != "ready":
            raise RuntimeError(f"the input recorder is not ready: {ready[0].strip() if ready else 'no answer'}")
        milliseconds = float(output_of(sender, env).split()[0])
        received, _ = recorder.communicate(timeout=300)  # Wine's edit control is slow to take them all
    finally:
        if recorder.poll() is None:
            recorder.kill()
            recorder.wait()
    expected = (LINE * (CHARACTERS // len(LINE) + 1))[:CHARACTERS]
    return milliseconds, received.strip() == "text: " + expected


def best(values):
    values = [v for v in values if v is not None]
    return min(values) if values else None


def run(runtime, packer, env, runs=3, work=None):
    """The rows: (name, unit, Zarnik, floor, bound text)."""
    helpers = Path(runtime).resolve().parent
    work = Path(work or helpers)
    exes = {}
    for script in ("send_text", "pixel_search", "pixel_checksum"):
        exes[script] = work / f"bench_{script}.exe"
        subprocess.run([packer, "--runtime", runtime, "--script", str(HERE / f"{script}.zrk"), "-o",
                        str(exes[script])], check=True, stdout=subprocess.DEVNULL)
    rows = []

    zarnik, floor, complete = [], [], True
    for _ in range(runs):
        ms, arrived = typed_into_recorder(helpers, env, [WINE, str(exes["send_text"]), str(CHARACTERS)])
        zarnik.append(CHARACTERS * 1000 / ms if ms > 0 else None)
        complete = complete and arrived
        ms, arrived = typed_into_recorder(helpers, env, [WINE, str(helpers / "floor_send.exe"), str(CHARACTERS)])
        floor.append(CHARACTERS * 1000 / ms if ms > 0 else None)
        complete = complete and arrived
    # More characters per second is better: the ratio is floor / Zarnik, the time's.
    z, f = max(filter(None, zarnik), default=None), max(filter(None, floor), default=None)
    rows.append((f"Send, {CHARACTERS} characters" + ("" if complete else " (CHARACTERS LOST)"), "chars/s", z, f,
                 "time ratio <= 1.3", f / z if z and f else None))

    calls = 5
    for name, script, mode in (("PixelSearch, absent colour", "pixel_search", "search"),
                               ("PixelChecksum", "pixel_checksum", "checksum")):
        z = best(float(output_of([WINE, str(exes[script]), str(calls)], env).split()[0]) for _ in range(runs))
        f = best(float(output_of([WINE, str(helpers / "floor_pixels.exe"), mode, str(calls)], env).split()[0])
                 for _ in range(runs))
        rows.append((f"{name}, 1024x768", "ms", z, f, "ratio <= 1.5", z / f if z and f else None))
    band = 16
    measured, scaled, _ = output_of([WINE, str(helpers / "floor_pixels.exe"), "getpixel", str(band)], env).split()
    rows.append((f"GetPixel per pixel, 1024x768 (from {band} rows)", "ms", None, float(scaled), "for comparison", None))
    return rows


def print_rows(rows):
    print(f"{'keys and pixels (x64 under Wine)':<44}{'unit':>8}{'Zarnik':>10}{'floor':>10}{'ratio':>8}  bound")
    for name, unit, zarnik, floor, bound, ratio in rows:
        def cell(value):
            return f"{value:10.1f}" if value is not None else f"{'-':>10}"
        shown = f"{ratio:7.2f}x" if ratio is not None else f"{'-':>8}"
        print(f"{name:<44}{unit:>8}{cell(zarnik)}{cell(floor)}{shown}  {bound}")
