-- A 400 x 400 grid filled and summed by row and column: 160,000 elements, twice.
local grid = {}
for r = 0, 399 do
  local row = {}
  for c = 0, 399 do row[c] = 0 end
  grid[r] = row
end
for r = 0, 399 do
  for c = 0, 399 do
    grid[r][c] = r * c + 1
  end
end
local sum = 0
for r = 0, 399 do
  for c = 0, 399 do
    sum = sum + grid[r][c]
  end
end
print(sum)
