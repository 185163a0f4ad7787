-- scripts/stables.lua: the top-five list ("ScoreTables"): five entries, each
-- a rank, a song and its total on two lines.

local centreX = 853.5  -- layout units
local all = "stables_all"
CreateNodeGroup{name = all, color = 0xFFFFFF00}
ConnectChild{parent = "root", child = all}
local function Add(name) ConnectChild{parent = all, child = name} end

CreateText{name = "stables_title", text = "RESULTS_TopFive", font = "fonts/title.fnt",
           size = {x = 1400, y = 90}, pos = {x = 150, y = 70}, xAlign = "Left"}
Add("stables_title")
CreateSprite{name = "stables_rule", texture = "textures/player1.tex", size = {x = 120, y = 6}, pos = {x = 152, y = 168}}
Add("stables_rule")
for i = 1, 5 do
  local y = 200 + i * 118
  CreateSprite{name = "stables_plate" .. i, texture = "textures/panel.tex", size = {x = 900, y = 104},
               pos = {x = centreX, y = y}, drawOrigin = "Centre", color = 0xFFFFFFD0}
  CreateText{name = "highscores_" .. i, font = "fonts/text.fnt", size = {x = 820, y = 100},
             pos = {x = centreX, y = y}, xAlign = "Left", yAlign = "Centre"}
  Add("stables_plate" .. i)
  Add("highscores_" .. i)
end
CreateText{name = "stables_hint", text = {"FRONTEND_InfobarABtn", "FRONTEND_InfobarAccept"}, font = "fonts/small.fnt",
           size = {x = 1400, y = 80}, pos = {x = 150, y = 920}, xAlign = "Left", color = 0xC9C2E6FF}
Add("stables_hint")

StartScript{name = "OnEnter"}
  FadeIn{name = "enter_fade", node = all, duration = 0.3}
  Sleep{name = "enter_hold", duration = 0.3}
EndScript()

StartScript{name = "OnExit"}
  FadeOut{name = "exit_fade", node = all, duration = 0.25}
  Sleep{name = "exit_hold", duration = 0.25}
EndScript()
