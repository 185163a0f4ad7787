-- scripts/songSel.lua: the song select, one scene for the eight song-select
-- screens (solo, duet, versus, challenge, the two gig screens, the two team
-- screens). The screen draws the song wheel, the preview video and the front
-- song's artist and name itself (the wheel fills x 51..1656, y 120..744, its
-- front cover is centred on 853.5, 432; the names stand at y 729..790); this
-- scene puts round them:
--   the title, the wheel's two arrows, the front cover's glow, the microphone
--   icons, the info bar;
--   the part column (left) and the difficulty column (right), rolled out with
--   the start button when a song is chosen, with each singer's markers;
--   the gig list (right, gig screens only) with its start button.
-- Node and command names are the ones the screen looks for (SongSelectNode in
-- src/frontend/flow/song_select_screen.h); rows are 75 apart, the middle row
-- at the column group's origin, so a marker's y is 75 x row - 75.

local centreX = 853.5
local rowStep = 75          -- layout units between rows
local columnY = 420         -- the middle row
local partX = 290           -- the part column's centre
local difficultyX = 1417    -- the difficulty column's centre
local amber = 0xFFB347FF
local teal = 0x2EC4B6FF
local lilac = 0xB8A2FFFF
local grey = 0x8A8AA0FF
local hintColour = 0xC9C2E6FF

local function Sprite(parent, name, texture, x, y, w, h, extra)
  local t = {name = name, texture = texture, pos = {x = x, y = y}, size = {x = w, y = h}, drawOrigin = "Centre"}
  if extra then
    t.color = extra.color
    t.visible = extra.visible
    t.rot = extra.rot
  end
  CreateSprite(t)
  ConnectChild{parent = parent, child = name}
end

local function Text(parent, name, key, x, y, w, h, font, extra)
  -- A text the screen fills in is made without a key.
  local text = nil
  if key ~= "" then text = key end
  local t = {name = name, text = text, font = font, pos = {x = x, y = y}, size = {x = w, y = h}}
  if extra then
    t.xAlign = extra.xAlign
    t.yAlign = extra.yAlign
    t.color = extra.color
    t.visible = extra.visible
  end
  CreateText(t)
  ConnectChild{parent = parent, child = name}
end

local function Group(parent, name, x, y, colour)
  CreateNodeGroup{name = name, pos = {x = x, y = y}, color = colour}
  ConnectChild{parent = parent, child = name}
end

-- The whole screen fades in and out as one.
Group("root", "SongSelect_Group", 0, 0, 0xFFFFFF00)

-- Title, like the menus'.
Text("SongSelect_Group", "title", "SONGSELECT_TitleSolo", 150, 62, 1000, 90, "fonts/title.fnt", {xAlign = "Left"})
Sprite("SongSelect_Group", "SongSelect_TitleRule", "textures/player1.tex", 212, 156, 120, 6)

-- The wheel's arrows: a dim one always, the lit one ("_Selected") under the
-- pointer or on the stick's side.
Group("SongSelect_Group", "SongSelect_Arrows", 0, 0, 0xFFFFFFFF)
Sprite("SongSelect_Arrows", "SongSelect_HorizontalBar_Top", "textures/SS/SS_Arrow.tex", centreX, 128, 96, 48,
       {color = 0xFFFFFF60})
Sprite("SongSelect_Arrows", "SongSelect_HorizontalBar_Bottom", "textures/SS/SS_Arrow.tex", centreX, 700, 96, 48,
       {color = 0xFFFFFF60, rot = 180})
Sprite("SongSelect_Arrows", "SongSelect_HorizontalBar_Top_Selected", "textures/SS/SS_Arrow.tex", centreX, 128, 96, 48,
       {color = 0xB8A2FF00})
Sprite("SongSelect_Arrows", "SongSelect_HorizontalBar_Bottom_Selected", "textures/SS/SS_Arrow.tex", centreX, 700, 96,
       48, {color = 0xB8A2FF00, rot = 180})

-- The front cover's pulsing glow.
Sprite("SongSelect_Group", "SongSelect_Carousel_Highlight", "textures/SS/SS_CarHL.tex", centreX, 432, 600, 380,
       {color = 0xFFFFFF00})

-- Microphones, top right: a dim icon each, lit by its singer's voice; the
-- second is struck through while it is missing.
Group("SongSelect_Group", "SongSelect_Mics", 1500, 100, 0xFFFFFFFF)
Sprite("SongSelect_Mics", "mic1_base", "textures/SS/SS_Mic.tex", 0, 0, 48, 64, {color = 0x8A8AA080})
Sprite("SongSelect_Mics", "mic1_on", "textures/SS/SS_Mic.tex", 0, 0, 48, 64, {color = amber})
Sprite("SongSelect_Mics", "mic2_base", "textures/SS/SS_Mic.tex", 80, 0, 48, 64, {color = 0x8A8AA080})
Sprite("SongSelect_Mics", "mic2_on", "textures/SS/SS_Mic.tex", 80, 0, 48, 64, {color = teal})
Sprite("SongSelect_Mics", "mic2_off", "textures/SS/SS_MicOff.tex", 80, 0, 48, 64, {visible = false})

-- The info bar, on the shared band along the bottom.
Text("SongSelect_Group", "SongSelect_InfoBarOverlay", "", 150, 920, 1400, 80, "fonts/small.fnt",
     {xAlign = "Left", color = hintColour})

-- --- The roll-out: part column, difficulty column, start button ---------------

-- One column: a panel, its heading, three rows, the row cursor, each singer's
-- marker, the shared marker and the singers' glows and bars.
local function Column(group, x, heading, rows, rowNames, textNames, cursor, markers, glows, bars)
  Group("SongSelect_Group", group, x, columnY, 0xFFFFFF00)
  Sprite(group, group .. "_Panel", "textures/panel.tex", 0, -20, 400, 380)
  Text(group, group .. "_Heading", heading, 0, -165, 360, 50, "fonts/text.fnt", {color = hintColour})
  Sprite(group, bars[1], "textures/player1.tex", 0, -135, 300, 6, {visible = false})
  Sprite(group, bars[2], "textures/player2.tex", 0, -135, 300, 6, {visible = false})
  for i = 1, 3 do
    Sprite(group, rowNames[i], "textures/menus/button.tex", 0, (i - 2) * rowStep, 320, 62)
  end
  Sprite(group, cursor, "textures/menus/button_hl.tex", 0, 0, 350, 86, {visible = false})
  for i = 1, 3 do
    Text(group, textNames[i], rows[i], 0, (i - 2) * rowStep, 300, 62, "fonts/text.fnt")
  end
  -- Markers: player 1's tab on the left of the row, player 2's on the right;
  -- the shared one is both tabs at once (clear of the label between them).
  Sprite(group, markers.p1Solo, "textures/player1.tex", -176, 0, 12, 50)
  Sprite(group, markers.p1Multi, "textures/player1.tex", -176, 0, 12, 50, {visible = false})
  Sprite(group, markers.p2, "textures/player2.tex", 176, 0, 12, 50, {visible = false})
  Sprite(group, markers.both, "textures/SS/SS_Both.tex", 0, 0, 364, 50, {visible = false})
  Sprite(group, glows[1], "textures/SS/SS_ColHL1.tex", 0, -20, 440, 420, {color = 0xFFFFFF00})
  Sprite(group, glows[2], "textures/SS/SS_ColHL2.tex", 0, -20, 440, 420, {color = 0xFFFFFF00})
end

Column("SongSelect_PartColumn", partX, "SONGSELECT_Part", {"", "", ""},
       {"SongSelect_Solo_Right_Button_Part1", "SongSelect_Solo_Right_Button_Part2", "SongSelect_Solo_Right_Button_Part3"},
       {"SongSelect_Solo_Right_Button_Part1_Text", "SongSelect_Solo_Right_Button_Part2_Text",
        "SongSelect_Solo_Right_Button_Part3_Text"},
       "SongSelect_Solo_Right_Button_Selection",
       {p1Solo = "SongSelect_Solo_Right_Button_Selection_P1_Solo", p1Multi = "SongSelect_Solo_Right_Button_Selection_P1_Multi",
        p2 = "SongSelect_Solo_Right_Button_Selection_P2", both = "SongSelect_Solo_Right_Button_Selection_Both"},
       {"SongSelect_Solo_Left_Highlight_P1", "SongSelect_Solo_Left_Highlight_P2"},
       {"SongSelect_Solo_LeftRolloutBar_Selected_P1", "SongSelect_Solo_LeftRolloutBar_Selected_P2"})

Column("SongSelect_DifficultyColumn", difficultyX, "SONGSELECT_Difficulty",
       {"SONGSELECT_Easy", "SONGSELECT_Normal", "SONGSELECT_Hard"},
       {"SongSelect_Solo_Left_Button_Easy", "SongSelect_Solo_Left_Button_Medium", "SongSelect_Solo_Left_Button_Hard"},
       {"SongSelect_Solo_Left_Button_Easy_Text", "SongSelect_Solo_Left_Button_Medium_Text",
        "SongSelect_Solo_Left_Button_Hard_Text"},
       "SongSelect_Solo_Left_Button_Selection",
       {p1Solo = "SongSelect_Solo_Left_Button_Selection_P1_Solo", p1Multi = "SongSelect_Solo_Left_Button_Selection_P1_Multi",
        p2 = "SongSelect_Solo_Left_Button_Selection_P2", both = "SongSelect_Solo_Left_Button_Selection_Both"},
       {"SongSelect_Solo_Right_Highlight_P1", "SongSelect_Solo_Right_Highlight_P2"},
       {"SongSelect_Solo_RightRolloutBar_Selected_P1", "SongSelect_Solo_RightRolloutBar_Selected_P2"})

-- The start button, under the difficulty column: its plate ("_Disabled", also
-- what the pointer is tested against), its glow ("_Enabled"), its label, and
-- the note shown when the song cannot start with the parts chosen.
local startY = 680
Group("SongSelect_Group", "SongSelect_StartGroup", difficultyX, startY, 0xFFFFFF00)
Sprite("SongSelect_StartGroup", "SongSelect_Lyrvan_Button_Disabled", "textures/menus/button.tex", 0, 0, 360, 80)
Sprite("SongSelect_StartGroup", "SongSelect_Lyrvan_Button_Enabled", "textures/menus/button_hl.tex", 0, 0, 390, 110,
       {color = 0xFFFFFF00})
Text("SongSelect_StartGroup", "SongSelect_Lyrvan_Button_txt", "SONGSELECT_Sing", 0, 0, 340, 80, "fonts/text.fnt")
Text("SongSelect_StartGroup", "SongSelect_Lyrvan_Button_GigAdd_txt", "SONGSELECT_GigAdd", 0, 0, 340, 80,
     "fonts/text.fnt", {visible = false})
Text("SongSelect_StartGroup", "SongSelect_Lyrvan_Button_Disabled_txt", "SONGSELECT_PartMissing", 0, -58, 420, 40,
     "fonts/small.fnt", {color = grey, visible = false})

-- --- The gig list (gig screens) --------------------------------------------------

Group("SongSelect_Group", "SongSelect_Gigmode_NodeGroup", difficultyX, 0, 0xFFFFFFFF)
Sprite("SongSelect_Gigmode_NodeGroup", "SongSelect_Gig_Panel", "textures/panel.tex", 0, 430, 400, 500)
Text("SongSelect_Gigmode_NodeGroup", "SongSelect_Gig_Heading", "SONGSELECT_GigList", 0, 215, 360, 50, "fonts/text.fnt",
     {color = hintColour})
for i = 1, 5 do
  local y = 220 + i * 64
  Group("SongSelect_Gigmode_NodeGroup", "SongSelect_Gig_Button0" .. i, 0, y, 0xFFFFFF00)
  Sprite("SongSelect_Gig_Button0" .. i, "SongSelect_Gig_Button0" .. i .. "_plate", "textures/menus/button.tex", 0, 0,
         340, 54)
  Text("SongSelect_Gig_Button0" .. i, "SongSelect_Gig_Button0" .. i .. "_txt", "", -150, 0, 310, 54, "fonts/small.fnt",
       {xAlign = "Left"})
end
Sprite("SongSelect_Gigmode_NodeGroup", "SongSelect_Lyrvan_Gig_Button_Disabled", "textures/menus/button.tex", 0, 630, 340,
       70, {visible = false})
Sprite("SongSelect_Gigmode_NodeGroup", "SongSelect_Lyrvan_Gig_Button_Enabled", "textures/menus/button_hl.tex", 0, 630,
       370, 100, {color = 0xFFFFFF00, visible = false})
-- The start's label and the empty list's note share the button's place: the
-- screen shows the one or the other.
Text("SongSelect_Gigmode_NodeGroup", "SongSelect_Lyrvan_Gig_Button_txt", "SONGSELECT_GigStart", 0, 630, 320, 70,
     "fonts/text.fnt", {visible = false})
Text("SongSelect_Gigmode_NodeGroup", "SongSelect_Lyrvan_Gig_Button_Disabled_txt", "SONGSELECT_GigEmpty", 0, 630, 360,
     70, "fonts/small.fnt", {color = grey})

-- --- Commands ------------------------------------------------------------------

StartScript{name = "background"}
EndScript()

StartScript{name = "OnEnter_Normal"}
  Hide{name = "normal_hide_gig_add", node = "SongSelect_Lyrvan_Button_GigAdd_txt"}
  Show{name = "normal_show_sing", node = "SongSelect_Lyrvan_Button_txt"}
  FadeIn{name = "normal_fade", node = "SongSelect_Group", duration = 0.3}
  Sleep{name = "normal_hold", duration = 0.3}
EndScript()

StartScript{name = "OnEnter_Gig"}
  Show{name = "gig_show_add", node = "SongSelect_Lyrvan_Button_GigAdd_txt"}
  Hide{name = "gig_hide_sing", node = "SongSelect_Lyrvan_Button_txt"}
  FadeIn{name = "gig_fade", node = "SongSelect_Group", duration = 0.3}
  Sleep{name = "gig_hold", duration = 0.3}
EndScript()

StartScript{name = "OnExit"}
  FadeOut{name = "exit_fade", node = "SongSelect_Group", duration = 0.25}
  Sleep{name = "exit_hold", duration = 0.25}
EndScript()

StartScript{name = "OnExit_Back"}
  FadeOut{name = "back_fade", node = "SongSelect_Group", duration = 0.25}
  Sleep{name = "back_hold", duration = 0.25}
EndScript()

-- The columns slide in from the sides, the start button rises.
StartScript{name = "OnSoloMenuRollout"}
  -- SetNode sets the whole position: both coordinates are given.
  SetNode{name = "out_part_start", node = "SongSelect_PartColumn", pos = {x = partX - 60, y = columnY}}
  SetNode{name = "out_difficulty_start", node = "SongSelect_DifficultyColumn", pos = {x = difficultyX + 60, y = columnY}}
  SetNode{name = "out_start_start", node = "SongSelect_StartGroup", pos = {x = difficultyX, y = startY + 40}}
  FadeIn{name = "out_part_fade", node = "SongSelect_PartColumn", duration = 0.3}
  Move{name = "out_part_move", node = "SongSelect_PartColumn", duration = 0.3, translation = {x = 60}}
  FadeIn{name = "out_difficulty_fade", node = "SongSelect_DifficultyColumn", duration = 0.3}
  Move{name = "out_difficulty_move", node = "SongSelect_DifficultyColumn", duration = 0.3, translation = {x = -60}}
  FadeIn{name = "out_start_fade", node = "SongSelect_StartGroup", duration = 0.3}
  Move{name = "out_start_move", node = "SongSelect_StartGroup", duration = 0.3, translation = {y = -40},
       timeCurve = "boing_curve"}
  Sleep{name = "out_hold", duration = 0.3}
EndScript()

StartScript{name = "OnSoloMenuRollin"}
  FadeOut{name = "in_part_fade", node = "SongSelect_PartColumn", duration = 0.25}
  Move{name = "in_part_move", node = "SongSelect_PartColumn", duration = 0.25, translation = {x = -60}}
  FadeOut{name = "in_difficulty_fade", node = "SongSelect_DifficultyColumn", duration = 0.25}
  Move{name = "in_difficulty_move", node = "SongSelect_DifficultyColumn", duration = 0.25, translation = {x = 60}}
  FadeOut{name = "in_start_fade", node = "SongSelect_StartGroup", duration = 0.25}
  Sleep{name = "in_hold", duration = 0.25}
EndScript()

StartScript{name = "HideGigmodeNodeGroup"}
  FadeOut{name = "gig_group_out", node = "SongSelect_Gigmode_NodeGroup", duration = 0.2}
EndScript()

StartScript{name = "ShowGigmodeNodeGroup"}
  FadeIn{name = "gig_group_in", node = "SongSelect_Gigmode_NodeGroup", duration = 0.3}
EndScript()

for i = 1, 5 do
  StartScript{name = "ShowGigButton" .. i}
    SetNode{name = "gig_row_start" .. i, node = "SongSelect_Gig_Button0" .. i, pos = {x = 30, y = 220 + i * 64}}
    FadeIn{name = "gig_row_in" .. i, node = "SongSelect_Gig_Button0" .. i, duration = 0.3}
    Move{name = "gig_row_move" .. i, node = "SongSelect_Gig_Button0" .. i, duration = 0.3, translation = {x = -30}}
  EndScript()
  StartScript{name = "HideGigButton" .. i}
    FadeOut{name = "gig_row_out" .. i, node = "SongSelect_Gig_Button0" .. i, duration = 0.2}
  EndScript()
end
