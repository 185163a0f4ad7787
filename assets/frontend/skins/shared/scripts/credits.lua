-- scripts/credits.lua: the credits. The screen draws the rolling credit
-- groups itself, between layout y 140 and 760; this scene only adds the title
-- above them and the hint below, drawn over the roll.

local group = "Credits_Group"
CreateNodeGroup{name = group, color = 0xFFFFFF00}
ConnectChild{parent = "root", child = group}

CreateText{name = "Credits_Title", text = "OPTIONS_Credits", font = "fonts/title.fnt",
           size = {x = 1400, y = 90}, pos = {x = 150, y = 70}, xAlign = "Left"}
ConnectChild{parent = group, child = "Credits_Title"}
CreateSprite{name = "Credits_Rule", texture = "textures/player1.tex", size = {x = 120, y = 6}, pos = {x = 152, y = 168}}
ConnectChild{parent = group, child = "Credits_Rule"}

CreateText{name = "Credits_Hint", text = {"FRONTEND_InfobarBBtn", "FRONTEND_InfobarBack"}, font = "fonts/small.fnt",
           size = {x = 1400, y = 80}, pos = {x = 150, y = 920}, xAlign = "Left", color = 0xC9C2E6FF}
ConnectChild{parent = group, child = "Credits_Hint"}

StartScript{name = "OnEnter"}
  FadeIn{name = "enter_fade", node = group, duration = 0.3}
  Sleep{name = "enter_hold", duration = 0.3}
EndScript()

StartScript{name = "OnExit"}
  FadeOut{name = "exit_fade", node = group, duration = 0.25}
  Sleep{name = "exit_hold", duration = 0.25}
EndScript()
