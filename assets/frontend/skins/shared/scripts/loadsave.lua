-- scripts/loadsave.lua: the load and save screen. Two buttons, Load above
-- Save; each has a deselected plate (always shown, and the button's area for
-- the pointer), a selected glow the screen blinks, and a pressed mark shown
-- once the button has been chosen.

local group = "loadsave_group"
CreateNodeGroup{name = group, color = 0xFFFFFF00}
ConnectChild{parent = "root", child = group}

CreateText{name = "loadsave_title", text = "LOADSAVE_Title", font = "fonts/title.fnt",
           size = {x = 1400, y = 90}, pos = {x = 150, y = 70}, xAlign = "Left"}
ConnectChild{parent = group, child = "loadsave_title"}
CreateSprite{name = "loadsave_rule", texture = "textures/player1.tex", size = {x = 120, y = 6}, pos = {x = 152, y = 168}}
ConnectChild{parent = group, child = "loadsave_rule"}

local function Button(which, key, y)
  local base = "loadsave_" .. which
  CreateSprite{name = base .. "_deselected_sprite", texture = "textures/menus/button.tex", size = {x = 520, y = 96},
               pos = {x = 853.5, y = y}, drawOrigin = "Centre"}
  CreateSprite{name = base .. "_pressed_sprite", texture = "textures/menus/button_sl.tex", size = {x = 560, y = 136},
               pos = {x = 853.5, y = y}, drawOrigin = "Centre", color = 0xFFFFFF00}
  CreateSprite{name = base .. "_selected_sprite", texture = "textures/menus/button_hl.tex", size = {x = 560, y = 136},
               pos = {x = 853.5, y = y}, drawOrigin = "Centre", color = 0xFFFFFF00}
  CreateText{name = base .. "_text", text = key, font = "fonts/text.fnt", size = {x = 520, y = 96},
             pos = {x = 853.5, y = y}}
  ConnectChild{parent = group, child = base .. "_deselected_sprite"}
  ConnectChild{parent = group, child = base .. "_pressed_sprite"}
  ConnectChild{parent = group, child = base .. "_selected_sprite"}
  ConnectChild{parent = group, child = base .. "_text"}
end

Button("load", "LOADSAVE_Load", 400)
Button("save", "LOADSAVE_Save", 540)

CreateText{name = "loadsave_hint", text = {"FRONTEND_InfobarABtn", "FRONTEND_InfobarAccept", "FRONTEND_InfobarBBtn",
           "FRONTEND_InfobarBack"}, font = "fonts/small.fnt", size = {x = 1400, y = 80}, pos = {x = 150, y = 920},
           xAlign = "Left", color = 0xC9C2E6FF}
ConnectChild{parent = group, child = "loadsave_hint"}

StartScript{name = "OnEnter"}
  FadeIn{name = "enter_fade", node = group, duration = 0.3}
  Sleep{name = "enter_hold", duration = 0.3}
EndScript()

StartScript{name = "OnExit"}
  FadeOut{name = "exit_fade", node = group, duration = 0.25}
  Sleep{name = "exit_hold", duration = 0.25}
EndScript()
