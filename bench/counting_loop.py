# A counting loop with integer arithmetic: 1,000,000 iterations.
total = 0
for i in range(1, 1000001):
    total = total + i * 2 - 1
print(total)
