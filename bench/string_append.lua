-- String building by concatenation: 100,000 appends.
local text = ""
for i = 1, 100000 do
  text = text .. "x"
end
print(#text)
