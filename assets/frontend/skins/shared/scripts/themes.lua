-- scripts/themes.lua: the skin select screen. The highlighted skin's banner
-- and name above a grid of icon buttons, five to a row and two rows at a time
-- ("themeButton_<column><row>"), with the highlight "themeButton_hl" on the
-- chosen one and arrows that light up when more rows lie above or below.

local group = "theme_Group"
AddScreenGroup(group)

AddScreenTitle(group, "theme_Title", "theme_Rule", "SKIN_Title")

local centreX = 853.5
CreateSprite{name = "themeBanner", size = {x = 768, y = 216}, pos = {x = centreX, y = 300}, drawOrigin = "Centre"}
ConnectChild{parent = group, child = "themeBanner"}
CreateText{name = "themeSkinName", font = "fonts/text.fnt", size = {x = 900, y = 60},
           pos = {x = centreX, y = 448}}
ConnectChild{parent = group, child = "themeSkinName"}

local columnStep = 200
local rowY = {600, 780}
for row = 1, 2 do
  for column = 1, 5 do
    local name = "themeButton_" .. column .. row
    CreateSprite{name = name, size = {x = 160, y = 160}, drawOrigin = "Centre",
                 pos = {x = centreX + (column - 3) * columnStep, y = rowY[row]}}
    ConnectChild{parent = group, child = name}
  end
end
CreateSprite{name = "themeButton_hl", texture = "textures/menus/icon_hl.tex", size = {x = 210, y = 210},
             pos = {x = centreX - 2 * columnStep, y = rowY[1]}, drawOrigin = "Centre"}
ConnectChild{parent = group, child = "themeButton_hl"}

CreateSprite{name = "Theme_up_arrow", texture = "textures/menus/arrow_up.tex", size = {x = 56, y = 56},
             pos = {x = centreX + 3 * columnStep, y = rowY[1]}, drawOrigin = "Centre", visible = false}
CreateSprite{name = "Theme_down_arrow", texture = "textures/menus/arrow_down.tex", size = {x = 56, y = 56},
             pos = {x = centreX + 3 * columnStep, y = rowY[2]}, drawOrigin = "Centre", visible = false}
ConnectChild{parent = group, child = "Theme_up_arrow"}
ConnectChild{parent = group, child = "Theme_down_arrow"}

AddInfoBarHint(group, "theme_Hint", MenuHintKeys)

AddFadeScripts(group)
