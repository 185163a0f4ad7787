-- Node groups with a 16 KB name made in a loop until the script's second runs
-- out: 1.46 GB of names in about 400,000 groups.
local name = "0123456789abcdef"
for i = 1, 10 do name = name .. name end
while true do CreateNodeGroup{ name = name } end
