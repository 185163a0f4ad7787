-- scripts/loadsave.lua: the load and save screen. Two buttons, Load above
-- Save; each has a deselected plate (always shown, and the button's area for
-- the pointer), a selected glow the screen blinks, and a pressed mark shown
-- once the button has been chosen.

local group = "loadsave_group"
AddScreenGroup(group)

AddScreenTitle(group, "loadsave_title", "loadsave_rule", "LOADSAVE_Title")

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

AddInfoBarHint(group, "loadsave_hint", MenuHintKeys)

AddFadeScripts(group)
