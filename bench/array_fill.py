# Building and reading a 100,000-element array.
values = [0] * 100000
for i in range(100000):
    values[i] = i * 3
total = 0
for i in range(100000):
    total = total + values[i]
print(total)
