# A while loop with if/elif/else branching: 1,000,000 iterations.
i = a = b = c = 0
while i < 1000000:
    i = i + 1
    r = i % 3
    if r == 0:
        a = a + 1
    elif r == 1:
        b = b + 1
    else:
        c = c + 1
print(a, b, c)
