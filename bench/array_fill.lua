-- Building and reading a 100,000-element array.
local values = {}
for i = 0, 99999 do
  values[i] = i * 3
end
local sum = 0
for i = 0, 99999 do
  sum = sum + values[i]
end
print(sum)
