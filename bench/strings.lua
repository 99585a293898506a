-- String work over a 1 MB text: split into lines, replace, search (case-sensitive
-- and not) and pattern tests, each repeated five times.
local text = "The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGH\n"
for i = 1, 14 do
  text = text .. text
end
text = text .. "needle"

local function lastFind(s, what)
  local last, pos = 0, 1
  while true do
    local at = string.find(s, what, pos, true)
    if not at then return last end
    last, pos = at, at + 1
  end
end

local lines, replaced, found, matches = 0, 0, 0, 0
for round = 1, 5 do
  local parts = 1
  for _ in string.gmatch(text, "\n") do parts = parts + 1 end
  lines = lines + parts
  local changed, count = string.gsub(text, "fox", "cat")
  replaced = replaced + count
  found = found + string.find(text, "needle", 1, true) + string.find(string.lower(text), "needle", 1, true)
  found = found + lastFind(text, "lazy")
  if string.find(text, "needle$") then matches = matches + 1 end
  local captured = string.match(text, "(%d+) ABC")
  if captured then matches = matches + tonumber(captured) end
end
print(string.format("%d %d %d %d %d", #text, lines, replaced, found, matches))
