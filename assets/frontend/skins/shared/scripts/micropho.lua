-- scripts/micropho.lua: the microphone volumes. A row per player: the
-- player's name, a microphone icon that lights up with the voice ("micN_on"
-- over "micN_off"), minus and plus arrows and ten bars of volume. The screen
-- shows the selected row's plate ("Microphone_grayBackgroundN"), the bars up to
-- the volume ("Microphone_volBarNN_P1" / "_P2"), and the minus or plus
-- highlight ("Microphone_button_Neg_S_0N" / "_Pos_S_0N") for the frame it acts.
-- Player 2's row starts below layout y 432, where the pointer changes rows.

local group = "Microphone_Group"
AddScreenGroup(group)

AddScreenTitle(group, "Microphone_Title", "Microphone_Rule", "OPTIONS_MicVolume")

local centreX = 853.5
local rows = {
  {n = 1, p = "P1", label = "FRONTEND_Player1", color = 0xFFB347FF, bar = "textures/player1.tex", y = 335},
  {n = 2, p = "P2", label = "FRONTEND_Player2", color = 0x2EC4B6FF, bar = "textures/player2.tex", y = 535},
}
local minusX = 760
local firstBarX = 840
local barStep = 44
local plusX = firstBarX + 9 * barStep + 80

for i = 1, #rows do
  local r = rows[i]
  local y = r.y
  CreateSprite{name = "Microphone_Plate" .. r.n, texture = "textures/menus/button.tex", size = {x = 1200, y = 150},
               pos = {x = centreX, y = y}, drawOrigin = "Centre"}
  CreateSprite{name = "Microphone_grayBackground" .. r.n, texture = "textures/menus/button_hl.tex",
               size = {x = 1250, y = 190}, pos = {x = centreX, y = y}, drawOrigin = "Centre", visible = false}
  CreateText{name = "Microphone_Label" .. r.n, text = r.label, font = "fonts/text.fnt", color = r.color,
             size = {x = 300, y = 80}, pos = {x = 300, y = y}, xAlign = "Left"}
  CreateSprite{name = "mic" .. r.n .. "_off", texture = "textures/menus/mic.tex", size = {x = 72, y = 72},
               pos = {x = 640, y = y}, drawOrigin = "Centre", color = 0x8A8AA0FF}
  CreateSprite{name = "mic" .. r.n .. "_on", texture = "textures/menus/mic.tex", size = {x = 72, y = 72},
               pos = {x = 640, y = y}, drawOrigin = "Centre", color = 0xFFFFFF00}
  CreateSprite{name = "Microphone_button_Neg_" .. r.n, texture = "textures/menus/arrow_left.tex",
               size = {x = 48, y = 48}, pos = {x = minusX, y = y}, drawOrigin = "Centre", color = 0xB8A2FF99}
  CreateSprite{name = "Microphone_button_Neg_S_0" .. r.n, texture = "textures/menus/arrow_left.tex",
               size = {x = 60, y = 60}, pos = {x = minusX, y = y}, drawOrigin = "Centre", color = r.color,
               visible = false}
  CreateSprite{name = "Microphone_button_Pos_" .. r.n, texture = "textures/menus/arrow_right.tex",
               size = {x = 48, y = 48}, pos = {x = plusX, y = y}, drawOrigin = "Centre", color = 0xB8A2FF99}
  CreateSprite{name = "Microphone_button_Pos_S_0" .. r.n, texture = "textures/menus/arrow_right.tex",
               size = {x = 60, y = 60}, pos = {x = plusX, y = y}, drawOrigin = "Centre", color = r.color,
               visible = false}
  ConnectChild{parent = group, child = "Microphone_Plate" .. r.n}
  ConnectChild{parent = group, child = "Microphone_grayBackground" .. r.n}
  ConnectChild{parent = group, child = "Microphone_Label" .. r.n}
  ConnectChild{parent = group, child = "mic" .. r.n .. "_off"}
  ConnectChild{parent = group, child = "mic" .. r.n .. "_on"}
  ConnectChild{parent = group, child = "Microphone_button_Neg_" .. r.n}
  ConnectChild{parent = group, child = "Microphone_button_Neg_S_0" .. r.n}
  ConnectChild{parent = group, child = "Microphone_button_Pos_" .. r.n}
  ConnectChild{parent = group, child = "Microphone_button_Pos_S_0" .. r.n}
  -- Ten bars rising left to right, each over a dim slot of the same size.
  for b = 1, 10 do
    local height = 20 + 6 * b
    local number = b < 10 and ("0" .. b) or "10"
    local x = firstBarX + (b - 1) * barStep
    CreateSprite{name = "Microphone_volSlot" .. number .. "_" .. r.p, texture = "textures/panel.tex",
                 size = {x = 28, y = height}, pos = {x = x - 14, y = y + 40 - height}, color = 0xFFFFFF80}
    CreateSprite{name = "Microphone_volBar" .. number .. "_" .. r.p, texture = r.bar,
                 size = {x = 28, y = height}, pos = {x = x - 14, y = y + 40 - height}}
    ConnectChild{parent = group, child = "Microphone_volSlot" .. number .. "_" .. r.p}
    ConnectChild{parent = group, child = "Microphone_volBar" .. number .. "_" .. r.p}
  end
end

CreateText{name = "Microphone_Info", text = "MICROPHONE_Volume_Info", font = "fonts/small.fnt",
           size = {x = 1400, y = 60}, pos = {x = centreX, y = 700}, color = 0xC9C2E6FF}
ConnectChild{parent = group, child = "Microphone_Info"}
AddInfoBarHint(group, "Microphone_Hint", MenuHintKeys)

AddFadeScripts(group)
