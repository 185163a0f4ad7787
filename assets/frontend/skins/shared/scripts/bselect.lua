-- scripts/bselect.lua: the wheel of high-score tables ("BarrelSelect"). Five
-- lines, the chosen table in the middle; the arrows above and below light up
-- while the wheel turns their way.

local centreX = 853.5  -- layout units
local all = "bselect_all"
local Add = AddScreenGroup(all)

AddScreenTitle(all, "bselect_title", "bselect_rule", "RESULTS_ChooseTable")

local lineY = {300, 400, 510, 620, 720}
CreateSprite{name = "bselect_panel", texture = "textures/panel.tex", size = {x = 1000, y = 560},
             pos = {x = centreX, y = 510}, drawOrigin = "Centre", color = 0xFFFFFFC0}
Add("bselect_panel")
CreateSprite{name = "bselect_choice", texture = "textures/menus/button_hl.tex", size = {x = 960, y = 120},
             pos = {x = centreX, y = lineY[3]}, drawOrigin = "Centre"}
Add("bselect_choice")
local lineColour = {0x8A8AA0A0, 0xC9C2E6FF, 0xFFFFFFFF, 0xC9C2E6FF, 0x8A8AA0A0}
local lineFont = {"fonts/small.fnt", "fonts/text.fnt", "fonts/text.fnt", "fonts/text.fnt", "fonts/small.fnt"}
for i = 1, 5 do
  local name = "textPosition0" .. i
  CreateText{name = name, font = lineFont[i], size = {x = 900, y = 80}, pos = {x = centreX, y = lineY[i]},
             color = lineColour[i]}
  Add(name)
end

local arrows = {{"scoreTable_HzBarT", "arrow_up", 200}, {"scoreTable_HzBarB", "arrow_down", 820}}
for i = 1, #arrows do
  local a = arrows[i]
  CreateSprite{name = a[1] .. "_N", texture = "textures/results/" .. a[2] .. ".tex", size = {x = 48, y = 48},
               pos = {x = centreX, y = a[3]}, drawOrigin = "Centre", color = 0xFFFFFF50}
  CreateSprite{name = a[1] .. "_S", texture = "textures/results/" .. a[2] .. ".tex", size = {x = 48, y = 48},
               pos = {x = centreX, y = a[3]}, drawOrigin = "Centre", color = 0xFFFFFF00}
  Add(a[1] .. "_N")
  Add(a[1] .. "_S")
end

AddInfoBarHint(all, "bselect_hint", MenuHintKeys)

AddFadeScripts(all)
