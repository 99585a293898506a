# A regular expression with plain text in it, searched for in an 11 MB log whose one
# match is on its last line, five times.
import re

text = "INFO worker 17 finished job 1234 in 56 ms\n"
for i in range(18):
    text = text + text
text = text + "ERROR 4711: disk full\n"
found = 0
for round_ in range(5):
    m = re.search(r"ERROR (\d+)", text)
    if m:
        found += int(m.group(1))
print(len(text), found)
