-- scripts/scorname.lua: the name box of the high-score screen. A title, the
-- name field (its plate, the text and the arrows over and under the last
-- character, which the screen places) and the Done button. Each button has a
-- plate and a glow the screen blinks; Done also has a pressed mark.

local centreX = 853.5  -- layout units
local box = "scorname_box"
CreateNodeGroup{name = box}
ConnectChild{parent = "root", child = box}
local function Add(name) ConnectChild{parent = box, child = name} end

CreateSprite{name = "scorname_panel", texture = "textures/panel.tex", size = {x = 820, y = 520},
             pos = {x = centreX, y = 480}, drawOrigin = "Centre"}
Add("scorname_panel")
CreateText{name = "title", font = "fonts/text.fnt", size = {x = 760, y = 60}, pos = {x = centreX, y = 290}}
Add("title")
CreateSprite{name = "scorname_rule", texture = "textures/player1.tex", size = {x = 120, y = 6},
             pos = {x = centreX, y = 332}, drawOrigin = "Centre"}
Add("scorname_rule")

local fieldY = 450
CreateSprite{name = "creaprof_textEntry_bck_deselected_sprite", texture = "textures/menus/button.tex",
             size = {x = 620, y = 100}, pos = {x = centreX, y = fieldY}, drawOrigin = "Centre"}
CreateSprite{name = "creaprof_textEntry_bck_selected_sprite", texture = "textures/menus/button_hl.tex",
             size = {x = 660, y = 140}, pos = {x = centreX, y = fieldY}, drawOrigin = "Centre", color = 0xFFFFFF00}
Add("creaprof_textEntry_bck_deselected_sprite")
Add("creaprof_textEntry_bck_selected_sprite")
-- Left-aligned from the field's left edge; the arrows' x follows the last character.
CreateText{name = "creaprof_textEntry_name_text", font = "fonts/title.fnt", size = {x = 560, y = 90},
           pos = {x = centreX - 280, y = fieldY}, xAlign = "Left", yAlign = "Centre"}
Add("creaprof_textEntry_name_text")
local arrows = {
  {"creaprof_textEntry_arrowUp_deselected_sprite", "arrow_up", fieldY - 86, 0x8A8AA000},
  {"creaprof_textEntry_arrowDown_deselected_sprite", "arrow_down", fieldY + 46, 0x8A8AA000},
  {"creaprof_textEntry_arrowUp_selected_sprite", "arrow_up", fieldY - 86, 0xFFB34700},
  {"creaprof_textEntry_arrowDown_selected_sprite", "arrow_down", fieldY + 46, 0xFFB34700}}
for i = 1, #arrows do
  local a = arrows[i]
  CreateSprite{name = a[1], texture = "textures/results/" .. a[2] .. ".tex", size = {x = 40, y = 40},
               pos = {x = centreX - 280, y = a[3]}, color = a[4]}
  Add(a[1])
end

local exitY = 610
CreateSprite{name = "creaprof_exit_deselected_sprite", texture = "textures/menus/button.tex", size = {x = 360, y = 90},
             pos = {x = centreX, y = exitY}, drawOrigin = "Centre"}
CreateSprite{name = "creaprof_exit_pressed_sprite", texture = "textures/menus/button_sl.tex", size = {x = 400, y = 130},
             pos = {x = centreX, y = exitY}, drawOrigin = "Centre", color = 0xFFFFFF00}
CreateSprite{name = "creaprof_exit_selected_sprite", texture = "textures/menus/button_hl.tex", size = {x = 400, y = 130},
             pos = {x = centreX, y = exitY}, drawOrigin = "Centre", color = 0xFFFFFF00}
CreateText{name = "creaprof_exit_text", text = "RESULTS_Exit", font = "fonts/text.fnt", size = {x = 360, y = 90},
           pos = {x = centreX, y = exitY}}
local exitParts = {"creaprof_exit_deselected_sprite", "creaprof_exit_pressed_sprite", "creaprof_exit_selected_sprite",
                   "creaprof_exit_text"}
for i = 1, #exitParts do Add(exitParts[i]) end

CreateText{name = "scorname_hint", text = {"FRONTEND_InfobarABtn", "FRONTEND_InfobarAccept", "FRONTEND_InfobarBBtn",
           "FRONTEND_InfobarBack"}, font = "fonts/small.fnt", size = {x = 760, y = 50}, pos = {x = centreX, y = 700},
           color = 0xC9C2E6FF}
Add("scorname_hint")
