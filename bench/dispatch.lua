-- A dispatch on a value that cycles through five cases: 1,000,000 iterations.
local counts = {0, 0, 0, 0, 0}
for i = 1, 1000000 do
  local k = i % 5
  if k == 0 then
    counts[1] = counts[1] + 1
  elseif k == 1 then
    counts[2] = counts[2] + 2
  elseif k == 2 then
    counts[3] = counts[3] + 3
  elseif k == 3 then
    counts[4] = counts[4] + 4
  else
    counts[5] = counts[5] + 5
  end
end
print(counts[1], counts[2], counts[3], counts[4], counts[5])
