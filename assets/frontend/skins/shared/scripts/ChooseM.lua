-- scripts/ChooseM.lua: choosing each player's microphone. Two boxes, player 1
-- above player 2; each shows the chosen device between two arrows. The screen
-- shows a box's highlight ("..._Selected") while it has the focus, an arrow's
-- highlight for the frame it acts, and writes the device names into "..._text".

local group = "ChooseMic_Group"
AddScreenGroup(group)

AddScreenTitle(group, "ChooseMic_Title", "ChooseMic_Rule", "OPTIONS_ChooseMic")

local centreX = 853.5
local arrowReach = 420   -- from the box's centre to each arrow's centre
local boxes = {
  {side = "Top", label = "FRONTEND_Player1", color = 0xFFB347FF, y = 390},
  {side = "Bottom", label = "FRONTEND_Player2", color = 0x2EC4B6FF, y = 620},
}

for i = 1, #boxes do
  local b = boxes[i]
  local base = "ChooseMic_SelectionBox_" .. b.side
  CreateText{name = "ChooseMic_Label_" .. b.side, text = b.label, font = "fonts/small.fnt", color = b.color,
             size = {x = 900, y = 40}, pos = {x = centreX - 450, y = b.y - 90}, xAlign = "Left"}
  CreateSprite{name = base, texture = "textures/menus/button.tex", size = {x = 900, y = 100},
               pos = {x = centreX, y = b.y}, drawOrigin = "Centre"}
  CreateSprite{name = base .. "_Selected", texture = "textures/menus/button_hl.tex", size = {x = 950, y = 140},
               pos = {x = centreX, y = b.y}, drawOrigin = "Centre", visible = false}
  CreateSprite{name = base .. "_LeftArrow", texture = "textures/menus/arrow_left.tex", size = {x = 48, y = 48},
               pos = {x = centreX - arrowReach, y = b.y}, drawOrigin = "Centre", color = 0xB8A2FF99}
  CreateSprite{name = base .. "_RightArrow", texture = "textures/menus/arrow_right.tex", size = {x = 48, y = 48},
               pos = {x = centreX + arrowReach, y = b.y}, drawOrigin = "Centre", color = 0xB8A2FF99}
  CreateSprite{name = base .. "_LeftArrow_Selected", texture = "textures/menus/arrow_left.tex",
               size = {x = 60, y = 60}, pos = {x = centreX - arrowReach, y = b.y}, drawOrigin = "Centre",
               color = b.color, visible = false}
  CreateSprite{name = base .. "_RightArrow_Selected", texture = "textures/menus/arrow_right.tex",
               size = {x = 60, y = 60}, pos = {x = centreX + arrowReach, y = b.y}, drawOrigin = "Centre",
               color = b.color, visible = false}
  CreateText{name = base .. "_text", font = "fonts/text.fnt", size = {x = 720, y = 100},
             pos = {x = centreX, y = b.y}}
  ConnectChild{parent = group, child = "ChooseMic_Label_" .. b.side}
  ConnectChild{parent = group, child = base}
  ConnectChild{parent = group, child = base .. "_Selected"}
  ConnectChild{parent = group, child = base .. "_LeftArrow"}
  ConnectChild{parent = group, child = base .. "_RightArrow"}
  ConnectChild{parent = group, child = base .. "_LeftArrow_Selected"}
  ConnectChild{parent = group, child = base .. "_RightArrow_Selected"}
  ConnectChild{parent = group, child = base .. "_text"}
end

CreateText{name = "ChooseMic_Info", text = "MICROPHONE_Choose_Info", font = "fonts/small.fnt",
           size = {x = 1400, y = 60}, pos = {x = centreX, y = 780}, color = 0xC9C2E6FF}
ConnectChild{parent = group, child = "ChooseMic_Info"}
AddInfoBarHint(group, "ChooseMic_Hint", MenuHintKeys)

AddSlideInScripts(group)
