-- scripts/title.lua: the title screen. The screen shows "TitleScreen_Badge"
-- and sets "TitleScreen_NodeGroup" opaque unless it comes back from the main
-- menu, writes the hint into "TitleScreen_InfoBarOverlay", and keeps the two
-- side animations ("AnimateLeftSide", "AnimateRightSide") running in a loop.

local group = "TitleScreen_NodeGroup"
CreateNodeGroup{name = group}
ConnectChild{parent = "root", child = group}

-- The badge: the game's name on a soft plate, with a line in each player's colour.
CreateNodeGroup{name = "TitleScreen_Badge", pos = {x = 853.5, y = 380}}
ConnectChild{parent = group, child = "TitleScreen_Badge"}
CreateSprite{name = "TitleScreen_Plate", texture = "textures/panel.tex", size = {x = 760, y = 300},
             pos = {x = 0, y = 0}, drawOrigin = "Centre", color = 0xFFFFFFE0}
ConnectChild{parent = "TitleScreen_Badge", child = "TitleScreen_Plate"}
CreateText{name = "TitleScreen_Name", text = "TITLE_GameName", font = "fonts/title.fnt",
           size = {x = 760, y = 100}, pos = {x = 0, y = -45}}
ConnectChild{parent = "TitleScreen_Badge", child = "TitleScreen_Name"}
CreateSprite{name = "TitleScreen_LineP1", texture = "textures/player1.tex", size = {x = 180, y = 6},
             pos = {x = -185, y = 20}}
ConnectChild{parent = "TitleScreen_Badge", child = "TitleScreen_LineP1"}
CreateSprite{name = "TitleScreen_LineP2", texture = "textures/player2.tex", size = {x = 180, y = 6},
             pos = {x = 5, y = 20}}
ConnectChild{parent = "TitleScreen_Badge", child = "TitleScreen_LineP2"}
CreateText{name = "TitleScreen_Tagline", text = "TITLE_Tagline", font = "fonts/text.fnt",
           size = {x = 760, y = 70}, pos = {x = 0, y = 75}, color = 0xC9C2E6FF}
ConnectChild{parent = "TitleScreen_Badge", child = "TitleScreen_Tagline"}

-- Level bars either side: amber on the left, teal on the right.
local bars = 7
local function Side(side, texture, x0, dx)
  for i = 1, bars do
    local name = "TitleScreen_" .. side .. "Bar" .. i
    local h = 60 + ((i * 37) % 5) * 22
    CreateSprite{name = name, texture = texture, size = {x = 14, y = h}, drawOrigin = "Centre",
                 pos = {x = x0 + (i - 1) * dx, y = 380}, color = 0xFFFFFFB0}
    ConnectChild{parent = group, child = name}
  end
  StartScript{name = "Animate" .. side .. "Side"}
    for i = 1, bars do
      local name = "TitleScreen_" .. side .. "Bar" .. i
      local beat = 0.35 + (i % 3) * 0.12
      StartScript{name = side .. "Pulse" .. i}
        Scale{name = side .. "Up" .. i, node = name, duration = beat, scale = {y = 0.45}}
        Scale{name = side .. "Down" .. i, node = name, duration = beat, scale = {y = -0.45}}
      EndScript()
    end
    Sleep{name = side .. "Beat", duration = 0.83}
  EndScript()
end
Side("Left", "textures/player1.tex", 210, 40)
Side("Right", "textures/player2.tex", 1257, 40)

CreateText{name = "TitleScreen_InfoBarOverlay", text = "FRONTEND_TitleScreen", font = "fonts/text.fnt",
           size = {x = 1707, y = 80}, pos = {x = 853.5, y = 920}}
ConnectChild{parent = group, child = "TitleScreen_InfoBarOverlay"}

StartScript{name = "OnEnter"}
  SetNode{name = "enter_start", node = "TitleScreen_Badge", scale = {x = 0.9, y = 0.9}}
  Scale{name = "enter_pop", node = "TitleScreen_Badge", duration = 0.4, scale = {x = 0.1, y = 0.1},
        timeCurve = "boing_curve"}
  Sleep{name = "enter_hold", duration = 0.2}
EndScript()

StartScript{name = "OnExit"}
  FadeAway(group, 0.5)
EndScript()
