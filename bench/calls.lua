-- 1,000,000 calls of a function of three arguments.
local function mix(a, b, c)
  return a + b * c
end
local sum = 0
for i = 1, 1000000 do
  sum = mix(sum, i, 3) - i * 2
end
print(sum)
