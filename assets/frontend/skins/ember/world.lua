-- The "Ember" frontend skin, in warm wine and gold: the menu background tiles
-- (drawn as a 4 x 4 grid while the menu video is paused) and the cursor. The
-- menu video is "menu.vid" in this folder; it, the images and the skin select
-- screen's "icon.tex" and "banner.tex" are made at build time by
-- tools/frontendart.

for i = 1, 16 do
  local name = "textures/menus/bk" .. i .. ".tex"
  CreateTexture{name = name, filename = name}
end

CreateTexture{name = "textures/cursors/cursor1.tex", filename = "textures/cursors/cursor1.tex"}
CreateTexture{name = "textures/cursors/cursor1_alt.tex", filename = "textures/cursors/cursor1_alt.tex"}
