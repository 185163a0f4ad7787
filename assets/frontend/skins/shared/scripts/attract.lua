-- scripts/attract.lua: the attract replay's scene, drawn over the song that
-- the game sings by itself while the title is left alone. The screen runs
-- "ShowLyrvanLogo" once the replay is under way, keeps "AnimateText" running
-- in a loop, and runs "FadeAttractOff" when the replay ends or a key stops it.
-- It clears the text "build num".
--
-- The badge sits at the top left, clear of the song's progress bar (top
-- centre), its score (right) and its lyrics (bottom); the hint pulses on the
-- shared info band along the bottom, where the title shows it too.

local group = "attract_Group"
CreateNodeGroup{name = group}
ConnectChild{parent = "root", child = group}

-- The badge: the game's name on a soft plate, a line in each player's
-- colour, and what this is. Clear until "ShowLyrvanLogo" brings it in.
local badge = "attract_Logo"
CreateNodeGroup{name = badge, pos = {x = 250, y = 110}, color = 0xFFFFFF00}
ConnectChild{parent = group, child = badge}
CreateSprite{name = "attract_Plate", texture = "textures/panel.tex", size = {x = 380, y = 150},
             pos = {x = 0, y = 0}, drawOrigin = "Centre", color = 0xFFFFFFE0}
ConnectChild{parent = badge, child = "attract_Plate"}
CreateText{name = "attract_Name", text = "TITLE_GameName", font = "fonts/title.fnt",
           size = {x = 380, y = 70}, pos = {x = 0, y = -28}}
ConnectChild{parent = badge, child = "attract_Name"}
CreateSprite{name = "attract_LineP1", texture = "textures/player1.tex", size = {x = 110, y = 5},
             pos = {x = -115, y = 12}}
ConnectChild{parent = badge, child = "attract_LineP1"}
CreateSprite{name = "attract_LineP2", texture = "textures/player2.tex", size = {x = 110, y = 5},
             pos = {x = 5, y = 12}}
ConnectChild{parent = badge, child = "attract_LineP2"}
CreateText{name = "attract_Demo", text = "ATTRACT_Demo", font = "fonts/text.fnt",
           size = {x = 380, y = 50}, pos = {x = 0, y = 45}, color = 0xC9C2E6FF}
ConnectChild{parent = badge, child = "attract_Demo"}

-- How to stop the replay, pulsing on the info band.
CreateText{name = "attract_Hint", text = "FRONTEND_TitleScreen", font = "fonts/text.fnt",
           size = {x = 1707, y = 80}, pos = {x = 853.5, y = 920}, color = 0xFFFFFF00}
ConnectChild{parent = group, child = "attract_Hint"}

-- The build's number: left empty by the screen.
CreateText{name = "build num", font = "fonts/small.fnt", size = {x = 300, y = 40},
           pos = {x = 1540, y = 940}, xAlign = "Right", color = 0x8A8AA0FF}
ConnectChild{parent = group, child = "build num"}

StartScript{name = "ShowLyrvanLogo"}
  SetNode{name = "logo_start", node = badge, scale = {x = 0.85, y = 0.85}}
  FadeIn{name = "logo_fade", node = badge, duration = 0.4}
  Scale{name = "logo_pop", node = badge, duration = 0.4, scale = {x = 0.15, y = 0.15}, timeCurve = "boing_curve"}
  Sleep{name = "logo_hold", duration = 0.4}
EndScript()

StartScript{name = "AnimateText"}
  Fade{name = "hint_up", node = "attract_Hint", duration = 0.6, alpha = 1.0}
  Sleep{name = "hint_shown", duration = 1.4}
  Fade{name = "hint_down", node = "attract_Hint", duration = 0.6, alpha = 0.35}
  Sleep{name = "hint_dimmed", duration = 0.6}
EndScript()

StartScript{name = "FadeAttractOff"}
  FadeOut{name = "attract_fade", node = group, duration = 0.5}
  Sleep{name = "attract_hold", duration = 0.5}
EndScript()
