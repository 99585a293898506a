# 1,000,000 calls of a function of three arguments.
def mix(a, b, c):
    return a + b * c
total = 0
for i in range(1, 1000001):
    total = mix(total, i, 3) - i * 2
print(total)
