-- One 16 KB string listed 60,000 times as the lines of one text node: a few
-- hundred bytes of script that made the scene copy the string once per line
-- (and the localised text join them all again): 2.9 GB.
local s = "0123456789abcdef"
for i = 1, 10 do s = s .. s end
local lines = {}
for i = 1, 60000 do lines[i] = s end
CreateText{ name = "Swollen", text = lines }
