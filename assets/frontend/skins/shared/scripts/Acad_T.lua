-- scripts/Acad_T.lua: the academy's title. The screen writes the key hints into
-- "AcademyTitle_InfoBarOverlay"; the rest is a badge with the academy's name,
-- a short line on what it teaches, and a little stave whose notes climb in turn.

local group = "AcademyTitle_Group"
CreateNodeGroup{name = group, color = 0xFFFFFF00}
ConnectChild{parent = "root", child = group}

CreateNodeGroup{name = "AcademyTitle_Badge", pos = {x = 853.5, y = 360}}
ConnectChild{parent = group, child = "AcademyTitle_Badge"}
CreateSprite{name = "AcademyTitle_Plate", texture = "textures/panel.tex", size = {x = 1100, y = 420},
             pos = {x = 0, y = 0}, drawOrigin = "Centre", color = 0xFFFFFFE0}
ConnectChild{parent = "AcademyTitle_Badge", child = "AcademyTitle_Plate"}
CreateText{name = "AcademyTitle_Name", text = "ACADEMY_Title", font = "fonts/title.fnt",
           size = {x = 1040, y = 100}, pos = {x = 0, y = -140}}
ConnectChild{parent = "AcademyTitle_Badge", child = "AcademyTitle_Name"}
CreateSprite{name = "AcademyTitle_Rule", texture = "textures/player1.tex", size = {x = 160, y = 6},
             pos = {x = -80, y = -82}}
ConnectChild{parent = "AcademyTitle_Badge", child = "AcademyTitle_Rule"}

-- The stave: five thin lines and five notes a step apart, each lit in turn.
local staveTop, lineGap = -40, 22
for i = 1, 5 do
  local name = "AcademyTitle_Line" .. i
  CreateSprite{name = name, texture = "textures/panel.tex", size = {x = 620, y = 3},
               pos = {x = -310, y = staveTop + (i - 1) * lineGap}, color = 0xC9C2E6A0}
  ConnectChild{parent = "AcademyTitle_Badge", child = name}
end
for i = 1, 5 do
  local name = "AcademyTitle_Note" .. i
  CreateSprite{name = name, texture = "textures/player1.tex", size = {x = 34, y = 22}, drawOrigin = "Centre",
               pos = {x = -240 + (i - 1) * 120, y = staveTop + 4 * lineGap - (i - 1) * (lineGap / 2) - 11},
               color = 0xFFFFFF80}
  ConnectChild{parent = "AcademyTitle_Badge", child = name}
end

CreateText{name = "AcademyTitle_Tagline", text = "ACADEMY_Tagline", font = "fonts/text.fnt",
           size = {x = 1040, y = 80}, pos = {x = 0, y = 140}, color = 0xC9C2E6FF}
ConnectChild{parent = "AcademyTitle_Badge", child = "AcademyTitle_Tagline"}

CreateText{name = "AcademyTitle_InfoBarOverlay", text = "FRONTEND_TitleScreen", font = "fonts/small.fnt",
           size = {x = 1400, y = 80}, pos = {x = 150, y = 920}, xAlign = "Left", color = 0xC9C2E6FF}
ConnectChild{parent = group, child = "AcademyTitle_InfoBarOverlay"}

-- "AcademyTitle_Stave": the notes light one after the other, low to high; the
-- screen starts it again each time it ends.
StartScript{name = "AcademyTitle_Stave"}
  for i = 1, 5 do
    local name = "AcademyTitle_Note" .. i
    Fade{name = "note_on" .. i, node = name, duration = 0.15, alpha = 1.0}
    Sleep{name = "note_hold" .. i, duration = 0.3}
    Fade{name = "note_off" .. i, node = name, duration = 0.4, alpha = 0.5}
  end
  Sleep{name = "stave_rest", duration = 0.9}
EndScript()

StartScript{name = "OnEnter"}
  SetNode{name = "enter_start", node = "AcademyTitle_Badge", scale = {x = 0.9, y = 0.9}}
  FadeIn{name = "enter_fade", node = group, duration = 0.3}
  Scale{name = "enter_pop", node = "AcademyTitle_Badge", duration = 0.4, scale = {x = 0.1, y = 0.1},
        timeCurve = "boing_curve"}
  Sleep{name = "enter_hold", duration = 0.3}
EndScript()

StartScript{name = "OnExit"}
  FadeOut{name = "exit_fade", node = group, duration = 0.3}
  Sleep{name = "exit_hold", duration = 0.3}
EndScript()
