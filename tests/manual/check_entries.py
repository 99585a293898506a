#!/usr/bin/env python3
"""The manual's entries against the run-time: every entry names a built-in, macro or
option that exists, and a built-in's argument counts are the run-time's.

    check_entries.py --names ZARNIK_NAMES --native ZARNIK_NATIVE --docs DOCS [--self-test]

An entry is a marker comment in a page, written where the entry starts:

    <!-- function: StringInStr 2-4 -->     (2 for exactly two, 2-* for two or more)
    ```
    StringInStr ( "string", "substring" [, casesense [, occurrence]] )
    ```
    <!-- macro: @CRLF -->
    <!-- option: WinTitleMatchMode -->
    <!-- message: 121 -->                   (a message of the catalogue, core/messages.h)

The block after a function marker is its call form: the name, the required
arguments, then the optional ones in brackets, either nested (`[, a [, b]]`) or as a
group given together (`[, a, b]`), "..." for any number more; the counts it
shows must be the marker's, and the marker's the run-time table's (zarnik-names
prints it). A reference page says in its front matter which built-ins are its family
(`builtins: [...]`) and whether it is finished (`complete: true`); a page for all
macros, all options or all messages says `family: macros`, `family: options` or
`family: messages`. Entries missing
from an unfinished page are counted and printed; missing from a finished page they
fail the run, as does any wrong entry.

Macros have no table to print: the names are gathered from the run-time's macro
sources, and a name counts as a macro when the native runner evaluates it (the
values published to exit and GUI event functions, @ExitCode and the like, are taken
from the sources as they are). `--self-test` first runs the checks over made-up
pages, one case per kind of fault, so that a broken checker cannot pass.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MARKER = re.compile(r"<!--\s*(function|macro|option|message):\s*(\S+)(?:\s+(\S+))?\s*-->")
ANY = 255  # the table's "any number of arguments"
MACRO_SOURCES = ["engine/macros.cpp", "host/macros_native.cpp", "host/macros_win32.cpp"]
PUBLISHING_FOLDERS = ["engine", "gui", "host"]


def front_matter(text):
    """The page's leading `key: value` lines between two `---` lines."""
    values = {}
    lines = text.split("\n")
    if not lines or lines[0].strip() != "---":
        return values
    for line in lines[1:]:
        if line.strip() == "---":
            break
        key, _, value = line.partition(":")
        value = value.strip()
        if value.startswith("[") and value.endswith("]"):
            value = [item.strip() for item in value[1:-1].split(",") if item.strip()]
        values[key.strip()] = value
    return values


def counts_of_marker(text):
    """'2' -> (2, 2), '2-4' -> (2, 4), '2-*' -> (2, ANY); None when malformed."""
    match = re.fullmatch(r"(\d+)(?:-(\d+|\*))?", text or "")
    if not match:
        return None
    low = int(match.group(1))
    high = match.group(2)
    return low, (low if high is None else ANY if high == "*" else int(high))


def counts_of_call_form(name, form):
    """The counts a call form shows, or an explanation of why it cannot be read."""
    match = re.fullmatch(r"\s*(\w+)\s*\((.*)\)\s*", form)
    if not match:
        return None, "the call form %r is not NAME ( arguments )" % form
    if match.group(1).upper() != name.upper():
        return None, "the call form names %s, the marker %s" % (match.group(1), name)
    inside = match.group(2)
    required_part = inside.split("[", 1)[0]
    required = len([item for item in required_part.split(",") if item.strip()])
    if "..." in inside:
        return (required, ANY), None
    optional_part = inside[len(required_part):]
    optional = optional_part.count(",") + (0 if optional_part.lstrip("[ ").startswith(",") else 1)
    return (required, required + (optional if optional_part else 0)), None


def spell(counts):
    low, high = counts
    return "%d" % low if low == high else "%d-%s" % (low, "*" if high == ANY else high)


def entries_of_page(path, text):
    """(kind, name, counts text, call form, line) for every marker of a page."""
    found = []
    lines = text.split("\n")
    for number, line in enumerate(lines, 1):
        if line.startswith(("    ", "\t")):
            continue  # an indented code block shows a marker, as this checker's documentation does
        for match in MARKER.finditer(line):
            form = None
            if match.group(1) == "function":
                following = [l for l in lines[number:number + 4] if l.strip()]
                if len(following) >= 2 and following[0].strip().startswith("```"):
                    form = following[1].strip()
            found.append((match.group(1), match.group(2), match.group(3), form, number))
    return found


def run_time_names(names_tool):
    output = subprocess.run([names_tool], capture_output=True, text=True, check=True).stdout
    functions, options = {}, set()
    for line in output.splitlines():
        parts = line.split()
        if parts[0] == "function":
            functions[parts[1]] = (int(parts[2]), int(parts[3]))
        elif parts[0] == "option":
            options.add(parts[1].upper())
    return functions, options


def catalogue_ids():
    with open(os.path.join(ROOT, "core", "messages.h"), encoding="utf-8") as f:
        return set(re.findall(r"ZARNIK_MESSAGE\((\d+),", f.read()))


def macro_candidates():
    names = set()
    for source in MACRO_SOURCES:
        with open(os.path.join(ROOT, source), encoding="utf-8") as f:
            text = f.read()
        names.update(re.findall(r'"([A-Z][A-Z0-9_]+)"', text))
        if 'starts_with("IPADDRESS")' in text:
            names.update("IPADDRESS%d" % i for i in range(1, 5))
    published = set()
    for folder in PUBLISHING_FOLDERS:
        for path, _, files in os.walk(os.path.join(ROOT, folder)):
            for file in files:
                if file.endswith(".cpp"):
                    with open(os.path.join(path, file), encoding="utf-8") as f:
                        published.update(re.findall(r'"@([A-Z][A-Z0-9_]+)"', f.read()))
    published.discard("NAME")  # the placeholder of a comment's example
    return names - published, published


def evaluates(native, name, work):
    script = os.path.join(work, name + ".zrk")
    with open(script, "w") as f:
        f.write("$value = @%s\n" % name)
    run = subprocess.run([native, script], capture_output=True, text=True, timeout=30)
    return "Unknown macro" not in run.stdout + run.stderr


def run_time_macros(native):
    candidates, published = macro_candidates()
    with tempfile.TemporaryDirectory(prefix="manual-macros-") as work:
        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            answers = dict(zip(sorted(candidates), pool.map(lambda n: evaluates(native, n, work), sorted(candidates))))
    return {name for name, known in answers.items() if known} | published


def check(docs, functions, options, macros, messages):
    """(errors, report lines)."""
    errors = []
    documented = {"function": {}, "macro": {}, "option": {}, "message": {}}
    family_of = {}
    pages = []
    for path, _, files in os.walk(docs):
        for file in sorted(files):
            if not file.endswith(".md"):
                continue
            page = os.path.join(path, file)
            with open(page, encoding="utf-8") as f:
                text = f.read()
            shown = os.path.relpath(page, docs)
            matter = front_matter(text)
            pages.append((shown, matter))
            for member in matter.get("builtins", []):
                if member.upper() not in functions:
                    errors.append("%s: the family names %s, which is no built-in" % (shown, member))
                elif member.upper() in family_of:
                    errors.append("%s: %s is already of the family of %s" % (shown, member, family_of[member.upper()]))
                else:
                    family_of[member.upper()] = shown
            for kind, name, counts_text, form, line in entries_of_page(page, text):
                where = "%s:%d" % (shown, line)
                key = name.lstrip("@").upper()
                if key in documented[kind]:
                    errors.append("%s: a second entry for %s (the first is at %s)" % (where, name, documented[kind][key]))
                    continue
                documented[kind][key] = where
                if kind == "macro":
                    if not name.startswith("@") or key not in macros:
                        errors.append("%s: %s is no macro of the run-time" % (where, name))
                elif kind == "message":
                    if key not in messages:
                        errors.append("%s: %s is no message of the catalogue" % (where, name))
                elif kind == "option":
                    if key not in options:
                        errors.append("%s: %s is no option of the run-time" % (where, name))
                elif key not in functions:
                    errors.append("%s: %s is no built-in of the run-time" % (where, name))
                else:
                    if family_of.get(key, shown) != shown:
                        errors.append("%s: %s belongs to the family of %s" % (where, name, family_of[key]))
                    marked = counts_of_marker(counts_text)
                    if marked is None:
                        errors.append("%s: the argument counts %r of %s are not N, N-M or N-*" % (where, counts_text, name))
                    elif marked != functions[key]:
                        errors.append("%s: %s takes %s arguments in the run-time, the entry says %s"
                                      % (where, name, spell(functions[key]), spell(marked)))
                    if form is None:
                        errors.append("%s: the entry of %s has no call form block after its marker" % (where, name))
                    else:
                        shown_counts, problem = counts_of_call_form(name, form)
                        if problem:
                            errors.append("%s: %s" % (where, problem))
                        elif marked is not None and shown_counts != marked:
                            errors.append("%s: the call form of %s shows %s arguments, the marker says %s"
                                          % (where, name, spell(shown_counts), spell(marked)))
    for shown, matter in pages:
        if matter.get("complete") != "true":
            continue
        family = matter.get("family")
        if family == "macros":
            lacking = sorted(macros - set(documented["macro"]))
        elif family == "options":
            lacking = sorted(options - set(documented["option"]))
        elif family == "messages":
            lacking = sorted(messages - set(documented["message"]), key=int)
        else:
            lacking = sorted(m.upper() for m in matter.get("builtins", []) if m.upper() not in documented["function"])
        for name in lacking:
            errors.append("%s: the page is marked complete but has no entry for %s" % (shown, name))

    report = []
    missing = [name for name in functions if name not in documented["function"]]
    by_family = {}
    for name in missing:
        family = family_of.get(name, "no family page")
        by_family[family] = by_family.get(family, 0) + 1
    report.append("built-ins: %d, %d without an entry%s" % (
        len(functions), len(missing),
        (" (" + ", ".join("%s %d" % item for item in sorted(by_family.items())) + ")") if missing else ""))
    for kind, known in (("macro", macros), ("option", options), ("message", messages)):
        lacking = sorted(known - set(documented[kind]))
        report.append("%ss: %d, %d without an entry%s" % (
            kind, len(known), len(lacking), (": " + " ".join(lacking)) if lacking else ""))
    return errors, report


SELF_TEST_CASES = [
    # (case, page text, the error expected, or None for a page that passes)
    ("a right entry", "---\nbuiltins: [Mid]\n---\n<!-- function: Mid 2-3 -->\n```\nMid ( s, start [, count] )\n```\n", None),
    ("an unknown built-in", "<!-- function: Nothing 1 -->\n```\nNothing ( x )\n```\n", "Nothing is no built-in"),
    ("counts unlike the table", "<!-- function: Mid 2 -->\n```\nMid ( s, start )\n```\n", "takes 2-3 arguments in the run-time"),
    ("a call form unlike its marker", "<!-- function: Mid 2-3 -->\n```\nMid ( s, start )\n```\n", "shows 2 arguments, the marker says 2-3"),
    ("optional arguments given together", "<!-- function: Mid 2-3 -->\n```\nMid ( s [, start, count] )\n```\n",
     "shows 1-3 arguments"),
    ("only optional arguments", "<!-- function: Mid 2-3 -->\n```\nMid ( [s [, start [, count]]] )\n```\n",
     "shows 0-3 arguments"),
    ("any number of arguments", "<!-- function: Join 1-* -->\n```\nJoin ( a [, b ...] )\n```\n", None),
    ("a call form of another name", "<!-- function: Mid 2-3 -->\n```\nLeft ( s, start [, n] )\n```\n", "the call form names Left"),
    ("no call form", "<!-- function: Mid 2-3 -->\nMid takes a string.\n", "has no call form block"),
    ("a second entry", "<!-- function: Join 1-* -->\n```\nJoin ( a [, b ...] )\n```\n"
     "<!-- function: join 1-* -->\n```\nJoin ( a [, b ...] )\n```\n", "a second entry for join"),
    ("an unknown macro", "<!-- macro: @Nowhere -->\n", "@Nowhere is no macro"),
    ("a macro without its @", "<!-- macro: CRLF -->\n", "CRLF is no macro"),
    ("an unknown option", "<!-- option: Colour -->\n", "Colour is no option"),
    ("a finished family without an entry", "---\ncomplete: true\nbuiltins: [Mid, Join]\n---\n"
     "<!-- function: Mid 2-3 -->\n```\nMid ( s, start [, count] )\n```\n", "has no entry for JOIN"),
    ("an unfinished family without an entry", "---\ncomplete: false\nbuiltins: [Mid, Join]\n---\n", None),
    ("finished macros without an entry", "---\nfamily: macros\ncomplete: true\n---\n<!-- macro: @CRLF -->\n",
     "has no entry for TAB"),
    ("a family naming no built-in", "---\nbuiltins: [Middle]\n---\n", "Middle, which is no built-in"),
    ("a marker shown in an indented code block", "    <!-- function: Nothing 1 -->\n", None),
    ("an unknown message", "<!-- message: 99 -->\n", "99 is no message"),
    ("finished messages without one", "---\nfamily: messages\ncomplete: true\n---\n<!-- message: 101 -->\n",
     "has no entry for 102"),
]


def self_test():
    functions = {"MID": (2, 3), "JOIN": (1, ANY)}
    failures = []
    for case, page, expected in SELF_TEST_CASES:
        with tempfile.TemporaryDirectory(prefix="manual-entries-") as docs:
            with open(os.path.join(docs, "page.md"), "w") as f:
                f.write(page)
            errors, _ = check(docs, functions, {"COLORMODE"}, {"CRLF", "TAB"}, {"101", "102"})
        if expected is None and errors:
            failures.append("%s: expected no error, got %s" % (case, errors))
        elif expected is not None and not any(expected in error for error in errors):
            failures.append("%s: expected an error with %r, got %s" % (case, expected, errors))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--names", required=True, help="zarnik-names")
    parser.add_argument("--native", required=True, help="zarnik-native")
    parser.add_argument("--docs", default=os.path.join(ROOT, "docs"))
    parser.add_argument("--self-test", action="store_true")
    options = parser.parse_args()
    if options.self_test:
        failures = self_test()
        if failures:
            print("the entry checker itself is broken:\n  " + "\n  ".join(failures))
            return 1
    functions, option_names = run_time_names(options.names)
    errors, report = check(options.docs, functions, option_names, run_time_macros(options.native), catalogue_ids())
    print("\n".join(report))
    if errors:
        print("%d wrong or missing entries:\n  %s" % (len(errors), "\n  ".join(errors)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
