-- scripts/stables.lua: the top-five list ("ScoreTables"): five entries, each
-- a rank, a song and its total on two lines.

local centreX = 853.5  -- layout units
local entryWidth = 820  -- inside the 900-wide plate
local all = "stables_all"
local Add = AddScreenGroup(all)

AddScreenTitle(all, "stables_title", "stables_rule", "RESULTS_TopFive")
for i = 1, 5 do
  local y = 200 + i * 118
  CreateSprite{name = "stables_plate" .. i, texture = "textures/panel.tex", size = {x = 900, y = 104},
               pos = {x = centreX, y = y}, drawOrigin = "Centre", color = 0xFFFFFFD0}
  -- The entry's box is centred on its plate; its lines start at the box's left.
  CreateText{name = "highscores_" .. i, font = "fonts/text.fnt", size = {x = entryWidth, y = 100},
             pos = {x = centreX - entryWidth / 2, y = y}, xAlign = "Left", yAlign = "Centre"}
  Add("stables_plate" .. i)
  Add("highscores_" .. i)
end
AddInfoBarHint(all, "stables_hint", {"FRONTEND_InfobarABtn", "FRONTEND_InfobarAccept"})

AddFadeScripts(all)
