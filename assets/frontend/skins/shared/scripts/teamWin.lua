-- scripts/teamWin.lua: the end of a team game, over the winning video. "team"
-- names the winner ("Team %s wins!"); on a draw it is empty and "Congrats"
-- says so instead.
--   nodes  "team", "Congrats"

local group = "TeamWin_Group"
local centreX = 853.5                 -- layout units

AddScreenGroup(group)

-- A soft dark band, so the words read over any frame of the video.
CreateSprite{name = "TeamWin_Band", texture = "textures/panel.tex", size = {x = 1200, y = 280},
             pos = {x = centreX, y = 470}, drawOrigin = "Centre"}
ConnectChild{parent = group, child = "TeamWin_Band"}
CreateText{name = "Congrats", text = "TEAM_Congrats", font = "fonts/title.fnt", size = {x = 1100, y = 100},
           pos = {x = centreX, y = 420}, color = 0xFFB347FF}
ConnectChild{parent = group, child = "Congrats"}
CreateText{name = "team", font = "fonts/text.fnt", size = {x = 1100, y = 80}, pos = {x = centreX, y = 520}}
ConnectChild{parent = group, child = "team"}

AddInfoBarHint(group, "TeamWin_Hint", {"FRONTEND_InfobarABtn", "TEAM_Continue"})

StartScript{name = "OnEnter"}
  SetNode{name = "enter_start", node = "Congrats", scale = {x = 0.5, y = 0.5}}
  FadeIn{name = "enter_fade", node = group, duration = 0.4}
  Scale{name = "enter_pop", node = "Congrats", duration = 0.5, scale = {x = 0.5, y = 0.5}, timeCurve = "boing_curve"}
  Sleep{name = "enter_hold", duration = 0.5}
EndScript()

StartScript{name = "OnExit"}
  FadeAway(group, 0.3)
EndScript()
