# Counts the lines of the text file named on the command line, reading it line by line.
import sys

count = 0
for line in open(sys.argv[1]):
    count += 1
print(count)
