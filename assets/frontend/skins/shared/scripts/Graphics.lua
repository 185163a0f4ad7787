-- scripts/Graphics.lua: the graphics settings screen. Five rows (display, full
-- screen, refresh rate, resolution, quality), each a plate with its name on
-- the left and its value between two arrows on the right, then Apply.
-- The screen shows a row's highlight ("..._Top_Selected") while the row has
-- the focus, an arrow's highlight for the frame it acts, and writes the values
-- into "..._Top_text". "HideControls" hides the rows while the keep question
-- shows.

local group = "Graphics_Group"
local rows = "Graphics_Rows"
CreateNodeGroup{name = group, color = 0xFFFFFF00}
ConnectChild{parent = "root", child = group}
CreateNodeGroup{name = rows}
ConnectChild{parent = group, child = rows}

CreateText{name = "Graphics_Title", text = "OPTIONS_Graphics", font = "fonts/title.fnt",
           size = {x = 1400, y = 90}, pos = {x = 150, y = 70}, xAlign = "Left"}
ConnectChild{parent = group, child = "Graphics_Title"}
CreateSprite{name = "Graphics_Rule", texture = "textures/player1.tex", size = {x = 120, y = 6}, pos = {x = 152, y = 168}}
ConnectChild{parent = group, child = "Graphics_Rule"}

local labels = {"GRAPHICS_Display", "GRAPHICS_FullScreen", "GRAPHICS_RefreshRate", "GRAPHICS_Resolution",
                "GRAPHICS_Quality"}
local centreX = 853.5
local firstY = 270
local step = 100
local valueX = 1130       -- centre of the value between the arrows
local arrowReach = 220    -- from the value's centre to each arrow's centre

for i = 1, 5 do
  local base = "Graphics_ScrollingBar0" .. i .. "_SelectionBox_Top"
  local y = firstY + (i - 1) * step
  CreateSprite{name = base, texture = "textures/menus/button.tex", size = {x = 1100, y = 84},
               pos = {x = centreX, y = y}, drawOrigin = "Centre"}
  CreateSprite{name = base .. "_Selected", texture = "textures/menus/button_hl.tex", size = {x = 1150, y = 124},
               pos = {x = centreX, y = y}, drawOrigin = "Centre", visible = false}
  CreateText{name = "Graphics_Label0" .. i, text = labels[i], font = "fonts/text.fnt", size = {x = 480, y = 84},
             pos = {x = 340, y = y}, xAlign = "Left"}
  CreateSprite{name = base .. "_LeftArrow", texture = "textures/menus/arrow_left.tex", size = {x = 44, y = 44},
               pos = {x = valueX - arrowReach, y = y}, drawOrigin = "Centre", color = 0xB8A2FF99}
  CreateSprite{name = base .. "_RightArrow", texture = "textures/menus/arrow_right.tex", size = {x = 44, y = 44},
               pos = {x = valueX + arrowReach, y = y}, drawOrigin = "Centre", color = 0xB8A2FF99}
  CreateSprite{name = base .. "_LeftArrow_Selected", texture = "textures/menus/arrow_left.tex",
               size = {x = 56, y = 56}, pos = {x = valueX - arrowReach, y = y}, drawOrigin = "Centre",
               color = 0xFFB347FF, visible = false}
  CreateSprite{name = base .. "_RightArrow_Selected", texture = "textures/menus/arrow_right.tex",
               size = {x = 56, y = 56}, pos = {x = valueX + arrowReach, y = y}, drawOrigin = "Centre",
               color = 0xFFB347FF, visible = false}
  CreateText{name = base .. "_text", font = "fonts/text.fnt", size = {x = 380, y = 84},
             pos = {x = valueX, y = y}}
  ConnectChild{parent = rows, child = base}
  ConnectChild{parent = rows, child = base .. "_Selected"}
  ConnectChild{parent = rows, child = "Graphics_Label0" .. i}
  ConnectChild{parent = rows, child = base .. "_LeftArrow"}
  ConnectChild{parent = rows, child = base .. "_RightArrow"}
  ConnectChild{parent = rows, child = base .. "_LeftArrow_Selected"}
  ConnectChild{parent = rows, child = base .. "_RightArrow_Selected"}
  ConnectChild{parent = rows, child = base .. "_text"}
end

local applyY = firstY + 5 * step + 30
CreateSprite{name = "Graphics_Apply_SelectionBox_Top", texture = "textures/menus/button.tex", size = {x = 420, y = 90},
             pos = {x = centreX, y = applyY}, drawOrigin = "Centre"}
CreateSprite{name = "Graphics_Apply_SelectionBox_Top_Selected", texture = "textures/menus/button_hl.tex",
             size = {x = 460, y = 130}, pos = {x = centreX, y = applyY}, drawOrigin = "Centre", visible = false}
CreateText{name = "Graphics_Apply_text", text = "GRAPHICS_Apply", font = "fonts/text.fnt", size = {x = 420, y = 90},
           pos = {x = centreX, y = applyY}}
ConnectChild{parent = rows, child = "Graphics_Apply_SelectionBox_Top"}
ConnectChild{parent = rows, child = "Graphics_Apply_SelectionBox_Top_Selected"}
ConnectChild{parent = rows, child = "Graphics_Apply_text"}

CreateText{name = "Graphics_InfoBarOverlay", text = "FRONTEND_InfobarBack", font = "fonts/small.fnt",
           size = {x = 1400, y = 80}, pos = {x = 150, y = 920}, xAlign = "Left", color = 0xC9C2E6FF}
ConnectChild{parent = group, child = "Graphics_InfoBarOverlay"}

StartScript{name = "OnEnter"}
  SetNode{name = "enter_start", node = group, pos = {x = -40}}
  FadeIn{name = "enter_fade", node = group, duration = 0.3}
  Move{name = "enter_move", node = group, duration = 0.3, translation = {x = 40}}
  Sleep{name = "enter_hold", duration = 0.3}
EndScript()

StartScript{name = "OnExit"}
  FadeOut{name = "exit_fade", node = group, duration = 0.25}
  Sleep{name = "exit_hold", duration = 0.25}
EndScript()

StartScript{name = "HideControls"}
  FadeOut{name = "hide_fade", node = rows, duration = 0.2}
EndScript()
