-- A while loop with if/elseif/else branching: 1,000,000 iterations.
local i, a, b, c = 0, 0, 0, 0
while i < 1000000 do
  i = i + 1
  local r = i % 3
  if r == 0 then
    a = a + 1
  elseif r == 1 then
    b = b + 1
  else
    c = c + 1
  end
end
print(a, b, c)
