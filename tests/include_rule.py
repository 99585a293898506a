#!/usr/bin/env python3
"""The include rule of the source tree: a file includes headers of its own folder and
of the folders ranked below it, never above. Ranks, bottom to top:

  0  core/
  1  text/, archive/               (each: core/ and itself)
  2  engine/                       (core/, text/, archive/)
  3  host/, automation/, system/, gui/   (everything below, and each other)
  4  tools/, tests/, bench/        (anything)

Every `#include "..."` line of every C and C++ file is checked; the run fails and
names each include that goes up (or sideways between text/ and archive/), that names
no file of the tree, or that comes from a folder without a rank. `--self-test` runs
the rule over small made-up trees first, so that a broken checker cannot pass.
"""
import argparse
import os
import re
import sys
import tempfile

RANKS = {
    "core": 0,
    "text": 1, "archive": 1,
    "engine": 2,
    "host": 3, "automation": 3, "system": 3, "gui": 3,
    "tools": 4, "tests": 4, "bench": 4,
}
# Ranks whose folders may include each other.
PEER_RANKS = {3, 4}
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def may_include(source_folder, target_folder):
    if source_folder == target_folder:
        return True
    source, target = RANKS[source_folder], RANKS[target_folder]
    return target < source or (target == source and source in PEER_RANKS)


def source_files(root):
    for top in sorted(os.listdir(root)):
        path = os.path.join(root, top)
        if top.startswith(".") or top == "build" or not os.path.isdir(path):
            continue
        for directory, subdirectories, files in os.walk(path):
            subdirectories[:] = sorted(d for d in subdirectories if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")


def resolve(root, including, included):
    """The tree-relative path an include names, or None. Paths are taken from the
    root first (the build's include directory), then from the including file's folder."""
    for base in (root, os.path.join(root, os.path.dirname(including))):
        candidate = os.path.normpath(os.path.join(base, included))
        if os.path.isfile(candidate):
            relative = os.path.relpath(candidate, root).replace(os.sep, "/")
            if not relative.startswith("../"):
                return relative
    return None


def violations(root):
    found = []
    for path in source_files(root):
        folder = path.split("/")[0]
        if folder not in RANKS:
            found.append(f"{path}: the folder {folder}/ has no rank in the include rule")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                target = resolve(root, path, included)
                if target is None:
                    found.append(f"{path}:{number}: \"{included}\" names no file of the tree")
                    continue
                target_folder = target.split("/")[0]
                if target_folder not in RANKS:
                    found.append(f"{path}:{number}: \"{included}\" is in {target_folder}/, which has no rank")
                elif not may_include(folder, target_folder):
                    why = "ranks above it" if RANKS[target_folder] > RANKS[folder] else "is a peer of the same rank"
                    found.append(f"{path}:{number}: {folder}/ may not include \"{included}\" ({target_folder}/ {why})")
    return found


# (including file, the name it includes, the file that exists in the made-up tree or
# None, whether the include breaks the rule)
SELF_TEST_CASES = [
    ("core/a.h", "core/b.h", "core/b.h", False),
    ("core/a.cpp", "engine/b.h", "engine/b.h", True),
    ("core/a.cpp", "../engine/b.h", "engine/b.h", True),
    ("text/a.cpp", "core/b.h", "core/b.h", False),
    ("text/a.cpp", "archive/b.h", "archive/b.h", True),
    ("archive/a.cpp", "text/b.h", "text/b.h", True),
    ("archive/a.cpp", "engine/b.h", "engine/b.h", True),
    ("engine/a.cpp", "text/b.h", "text/b.h", False),
    ("engine/a.cpp", "archive/b.h", "archive/b.h", False),
    ("engine/a.cpp", "host/b.h", "host/b.h", True),
    ("engine/a.cpp", "automation/b.h", "automation/b.h", True),
    ("host/a.cpp", "engine/b.h", "engine/b.h", False),
    ("automation/a.cpp", "gui/b.h", "gui/b.h", False),
    ("system/a.cpp", "host/b.h", "host/b.h", False),
    ("gui/a.cpp", "tools/b.h", "tools/b.h", True),
    ("tests/unit/a.cpp", "host/b.h", "host/b.h", False),
    ("tests/unit/a.cpp", "../fuzz/b.cpp", "tests/fuzz/b.cpp", False),
    ("host/resources/a.h", "b.h", "host/resources/b.h", False),
    ("core/a.cpp", "core/missing.h", None, True),
    ("widgets/a.cpp", "core/b.h", "core/b.h", True),
]


def self_test():
    failures = []
    for including, included, existing, breaks in SELF_TEST_CASES:
        with tempfile.TemporaryDirectory() as root:
            for path in filter(None, (existing, including)):
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                open(os.path.join(root, path), "w").close()
            with open(os.path.join(root, including), "w") as source:
                source.write(f'// #include "engine/engine.h" in a comment is no include\n'
                             f'#include <vector>\n#include "{included}"\n')
            found = violations(root)
            if bool(found) != breaks:
                failures.append(f'{including} including "{included}": expected '
                                f'{"a violation" if breaks else "none"}, got {found or "none"}')
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--self-test", action="store_true", help="check the checker on made-up trees first")
    options = parser.parse_args()
    if options.self_test:
        failures = self_test()
        if failures:
            print("the include checker itself is wrong:", *failures, sep="\n  ")
            return 1
    found = violations(os.path.abspath(options.root))
    if found:
        print(f"{len(found)} include(s) break the layout's rule (see the top of tests/include_rule.py):")
        print(*found, sep="\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
