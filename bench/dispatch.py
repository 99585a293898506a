# A dispatch on a value that cycles through five cases: 1,000,000 iterations.
counts = [0] * 5
for i in range(1, 1000001):
    k = i % 5
    if k == 0:
        counts[0] = counts[0] + 1
    elif k == 1:
        counts[1] = counts[1] + 2
    elif k == 2:
        counts[2] = counts[2] + 3
    elif k == 3:
        counts[3] = counts[3] + 4
    else:
        counts[4] = counts[4] + 5
print(counts[0], counts[1], counts[2], counts[3], counts[4])
