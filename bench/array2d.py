# A 400 x 400 grid filled and summed by row and column: 160,000 elements, twice.
grid = [[0] * 400 for _ in range(400)]
for r in range(400):
    for c in range(400):
        grid[r][c] = r * c + 1
total = 0
for r in range(400):
    for c in range(400):
        total = total + grid[r][c]
print(total)
