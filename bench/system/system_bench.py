"""The system workloads of bench/run: reading a 50 MB text file line by line and
writing 1,000,000 lines (against CPython doing the same), and 10,000 RegWrite and
RegRead pairs under Wine (against a C program making the same registry calls,
tests/helpers/system_registry_floor.cpp). bench/run prints the table() after its own
(bench/run system: only this one).

Times are processor time with the start-up of an empty twin subtracted, best of the
rounds, as in bench/run."""
import random
from pathlib import Path

HERE = Path(__file__).resolve().parent
MEGABYTES = 50


def write_text_file(path):
    """50 MB of lines of 2 to 22 words, Windows and Unix line ends taking turns."""
    random.seed(14)
    words = ("the quick brown fox jumps over a lazy dog while seven wizards quietly pack "
             "boxes of liquor jugs").split()
    size, number = 0, 0
    with open(path, "w", newline="") as out:
        while size < MEGABYTES * 1024 * 1024:
            line = " ".join(random.choice(words) for _ in range(random.randint(2, 22)))
            line += "\r\n" if number % 2 else "\n"
            out.write(line)
            size += len(line)
            number += 1


def windows_path(path):
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def table(runner, python, wine, widths, best_times, runs, tmp):
    tmp = Path(tmp)
    text = tmp / "lines.txt"
    write_text_file(text)
    written = tmp / "written.txt"
    empty_zrk, empty_py = tmp / "system_empty.zrk", tmp / "system_empty.py"
    empty_zrk.write_text("; empty\n")
    empty_py.write_text("")

    def native_pair(name, argument):
        return [[runner, str(empty_zrk)], [runner, str(HERE / f"{name}.zrk")] + argument]

    def wine_pairs(name, argument):
        pairs = []
        for width in widths:
            pairs += [wine.command(empty_zrk, width), wine.command(HERE / f"{name}.zrk", width) + argument]
        return pairs

    rows, notes = [], []
    for name, target in (("file_lines", text), ("file_write", written)):
        local = [python + [str(empty_py)], python + [str(HERE / f"{name}.py"), str(target)]]
        best = best_times(local + native_pair(name, [str(target)]), runs)
        if wine:
            best += wine.best_times(wine_pairs(name, [windows_path(target)]), runs)
        times = [max(best[i + 1] - best[i], 0.0) * 1000 for i in range(0, len(best), 2)]
        rows.append((name, "CPython", times[0], times[1], times[2:]))
    if wine:
        floors = []
        for width in widths:
            floor = str(Path(wine.runtime[width]).parent / "system_registry_floor.exe")
            floors += [["/usr/lib/wine/wine64", floor, "0"], ["/usr/lib/wine/wine64", floor, "10000"]]
        best_floor = wine.best_times(floors, runs)
        best = wine.best_times(wine_pairs("registry", []), runs)
        floor_times = [max(best_floor[i + 1] - best_floor[i], 0.0) * 1000 for i in range(0, len(best_floor), 2)]
        times = [max(best[i + 1] - best[i], 0.0) * 1000 for i in range(0, len(best), 2)]
        rows.append(("registry", "C (Wine)", floor_times[0], None, times))
        for width, floor_time in zip(widths[1:], floor_times[1:]):
            notes.append(f"registry C floor, {width}: {floor_time:.1f} ms")

    def cell(value):
        return f"{value:9.1f}" if value is not None else f"{'-':>9}"

    def ratio(a, b):
        return f"{a / b:8.2f}x" if a is not None and b else f"{'-':>9}"

    lines = [f"{'system workload':<16}{'peer':>10}{'peer ms':>10}{'native':>10}"
             + "".join(f"{'Wine ' + w:>10}" for w in widths) + f"{'nat/peer':>10}"
             + "".join(f"{w + '/peer':>10}" for w in widths)]
    for name, peer, peer_time, native, wine_times in rows:
        lines.append(f"{name:<16}{peer:>10}{cell(peer_time)} {cell(native)}" + "".join(f" {cell(t)}" for t in wine_times)
                     + f" {ratio(native, peer_time)}" + "".join(f" {ratio(t, peer_time)}" for t in wine_times))
    return "\n".join(notes + lines)
