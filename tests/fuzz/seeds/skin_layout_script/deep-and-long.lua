local t = {} for i = 1, 100 do t = { Score = t } end Skin = { Player1 = t, Borders = { top = string.rep("x", 100000) } }
