# A regular expression of character classes only (five or more capitals, a blank and
# digits), searched for in an 11 MB log whose one match is on its last line, five
# times: every capital of every line is a place where a match could begin.
import re

text = "INFO worker 17 finished job 1234 in 56 ms\n"
for i in range(18):
    text = text + text
text = text + "ERROR 4711: disk full\n"
found = 0
for round_ in range(5):
    m = re.search(r"([A-Z][A-Z][A-Z][A-Z][A-Z]+) ([0-9]+)", text)
    if m:
        found += int(m.group(2))
print(len(text), found)
