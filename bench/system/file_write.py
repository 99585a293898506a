# Writes 1,000,000 lines to the file named on the command line.
import sys

with open(sys.argv[1], "w", newline="\r\n") as out:
    for i in range(1, 1000001):
        out.write("line number " + str(i) + "\n")
