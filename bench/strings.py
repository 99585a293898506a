# String work over a 1 MB text: split into lines, replace, search (case-sensitive
# and not) and regular-expression tests, each repeated five times.
import re

text = "The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGH\n"
for i in range(14):
    text = text + text
text = text + "needle"

lines = replaced = found = matches = 0
for round_ in range(5):
    parts = text.split("\n")
    lines += len(parts)
    changed = text.replace("fox", "cat")
    replaced += text.count("fox")
    found += text.find("needle") + 1 + text.lower().find("needle") + 1
    found += text.rfind("lazy") + 1
    if re.search(r"needle$", text):
        matches += 1
    captured = re.search(r"(\d+) ABC", text)
    if captured:
        matches += int(captured.group(1))
print(len(text), lines, replaced, found, matches)
