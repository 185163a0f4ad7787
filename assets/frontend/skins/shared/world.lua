-- The shared skin: what every frontend skin builds on. Component names are the
-- file names, relative to this folder; screens and skins find them by name.
-- The textures and fonts are made at build time (tools/frontendart and the
-- font builder).

CreateFont{name = "fonts/text.fnt", filename = "fonts/text.fnt"}
CreateFont{name = "fonts/small.fnt", filename = "fonts/small.fnt"}
CreateFont{name = "fonts/title.fnt", filename = "fonts/title.fnt"}

CreateTexture{name = "textures/menus/button.tex", filename = "textures/menus/button.tex"}
CreateTexture{name = "textures/menus/button_hl.tex", filename = "textures/menus/button_hl.tex"}
CreateTexture{name = "textures/menus/button_sl.tex", filename = "textures/menus/button_sl.tex"}
CreateTexture{name = "textures/menus/icon_hl.tex", filename = "textures/menus/icon_hl.tex"}
CreateTexture{name = "textures/keyboard/key.tex", filename = "textures/keyboard/key.tex"}
CreateTexture{name = "textures/keyboard/key_hl.tex", filename = "textures/keyboard/key_hl.tex"}
CreateTexture{name = "textures/panel.tex", filename = "textures/panel.tex"}
CreateTexture{name = "textures/player1.tex", filename = "textures/player1.tex"}
CreateTexture{name = "textures/player2.tex", filename = "textures/player2.tex"}
-- The score screens' crown and table arrows.
local resultTextures = {"crown", "arrow_up", "arrow_down", "arrow_left", "arrow_right"}
for i = 1, #resultTextures do
  local file = "textures/results/" .. resultTextures[i] .. ".tex"
  CreateTexture{name = file, filename = file}
end
CreateTexture{name = "textures/menus/arrow_left.tex", filename = "textures/menus/arrow_left.tex"}
CreateTexture{name = "textures/menus/arrow_right.tex", filename = "textures/menus/arrow_right.tex"}
CreateTexture{name = "textures/menus/arrow_up.tex", filename = "textures/menus/arrow_up.tex"}
CreateTexture{name = "textures/menus/arrow_down.tex", filename = "textures/menus/arrow_down.tex"}
CreateTexture{name = "textures/menus/mic.tex", filename = "textures/menus/mic.tex"}
CreateTexture{name = "textures/team/plate_team1.tex", filename = "textures/team/plate_team1.tex"}
CreateTexture{name = "textures/team/plate_team2.tex", filename = "textures/team/plate_team2.tex"}
CreateTexture{name = "textures/team/flash.tex", filename = "textures/team/flash.tex"}
CreateTexture{name = "textures/team/dim.tex", filename = "textures/team/dim.tex"}

-- The song select's own pieces.
local songSelectTextures = {"SS_VidBr", "SS_CarHL", "SS_Arrow", "SS_Mic", "SS_MicOff", "SS_Both", "SS_ColHL1", "SS_ColHL2"}
for i = 1, #songSelectTextures do
  local name = "textures/SS/" .. songSelectTextures[i] .. ".tex"
  CreateTexture{name = name, filename = name}
end

-- Screen scripts: every screen's scene runs "scripts/shared.lua" first, then
-- its own script when a skin holds it.
CreateUserData{name = "scripts/shared.lua", filename = "scripts/shared.lua"}

local screenScripts = {"title", "mainmenu", "quick", "singlep", "multip", "personal", "options", "loadsave", "vidpause",
                       "finscore", "hiscores", "scorname", "endsng", "bselect", "stables",
                       "songSel",
                       "teamplay", "teamrnd", "teamIn", "teamRun", "teamWin"}
for i = 1, #screenScripts do
  local name = "scripts/" .. screenScripts[i] .. ".lua"
  CreateUserData{name = name, filename = name}
end
-- The academy's title and menu.
local academyScripts = {"Acad_T", "Acad_MM"}
for i = 1, #academyScripts do
  local name = "scripts/" .. academyScripts[i] .. ".lua"
  CreateUserData{name = name, filename = name}
end

-- The song screen's pause menu.
CreateUserData{name = "scripts/pause.lua", filename = "scripts/pause.lua"}
-- The attract replay's badge and hint.
CreateUserData{name = "scripts/attract.lua", filename = "scripts/attract.lua"}

-- The gig breakdown's scene and its thin rules.
CreateUserData{name = "scripts/gigscore.lua", filename = "scripts/gigscore.lua"}
CreateTexture{name = "textures/rule.tex", filename = "textures/rule.tex"}

-- The options screens: graphics, microphones, microphone volume, skins, credits.
local optionScripts = {"Graphics", "ChooseM", "micropho", "themes", "credits"}
for i = 1, #optionScripts do
  local name = "scripts/" .. optionScripts[i] .. ".lua"
  CreateUserData{name = name, filename = name}
end
