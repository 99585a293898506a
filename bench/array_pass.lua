-- 100,000 calls of a function that gets a 1,000-element table and reads one element
-- and its size.
local values = {}
for i = 0, 999 do values[i + 1] = i * 2 end
local function pick(items, at)
  return items[at + 1] + #items
end
local sum = 0
for i = 1, 100000 do
  sum = sum + pick(values, i % 1000)
end
print(sum)
