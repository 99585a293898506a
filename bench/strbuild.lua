-- A 200,000-line report built the way Lua code does it: a table of parts and a concat.
local parts = {}
for i = 1, 200000 do
  parts[#parts + 1] = "item " .. i .. ": " .. i * 7 .. "\r\n"
end
local text = table.concat(parts)
print(#text)
