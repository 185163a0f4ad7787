-- scripts/Graphics.lua: the graphics settings screen. Five rows (display, full
-- screen, refresh rate, resolution, quality), each a plate with its name on
-- the left and its value between two arrows on the right, then Apply.
-- The screen shows a row's highlight ("..._Top_Selected") while the row has
-- the focus, an arrow's highlight for the frame it acts, and writes the values
-- into "..._Top_text". "HideControls" hides the rows while the keep question
-- shows.

local group = "Graphics_Group"
local rows = "Graphics_Rows"
AddScreenGroup(group)
CreateNodeGroup{name = rows}
ConnectChild{parent = group, child = rows}

AddScreenTitle(group, "Graphics_Title", "Graphics_Rule", "OPTIONS_Graphics")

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

AddInfoBarHint(group, "Graphics_InfoBarOverlay", "FRONTEND_InfobarBack")

AddSlideInScripts(group)

StartScript{name = "HideControls"}
  FadeOut{name = "hide_fade", node = rows, duration = 0.2}
EndScript()
