-- scripts/hiscores.lua: the high-score table ("HighScores"). Four rows at a
-- time; the screen fills each row's texts and moves the highlight onto the
-- chosen row. The arrows above and below the rows scroll, the ones left and
-- right change the difficulty column (hidden when it cannot change); each has
-- a dim normal sprite ("_N") and a bright one ("_S") the screen lights while
-- its key is held or the pointer is over it.

local centreX = 853.5  -- layout units
local rowY = {360, 470, 580, 690}
local all = "highscores_all"
local Add = AddScreenGroup(all)

AddScreenTitle(all, "highscores_title", "highscores_rule", "RESULTS_HighScoresTitle")
CreateText{name = "scoreSongNameAndCount", font = "fonts/text.fnt", size = {x = 1200, y = 50},
           pos = {x = centreX, y = 203}, color = 0xC9C2E6FF}
Add("scoreSongNameAndCount")

-- The columns of a row, inside its plate (253.5 to 1453.5) and clear of its
-- rounded ends: the place, the name (as wide as the name box lets a name
-- be), the song, the difficulty and the score (room for seven digits: a
-- perfect song is worth over two million). {x, width}; x is the centre of
-- a centred column, the left edge of the others.
local rankCol = {312, 60}
local nameCol = {375, 405}
local songCol = {792, 278}
local difficultyCol = {1140, 130}
local scoreCol = {1225, 180}  -- right-aligned: the digits end at 1405

-- Column headings over the rows.
local headings = {
  {"RESULTS_Rank", rankCol[1], "Centre", 100}, {"RESULTS_Name", nameCol[1], "Left", nameCol[2]},
  {"RESULTS_Song", songCol[1], "Left", songCol[2]}, {"RESULTS_Difficulty", difficultyCol[1], "Centre", 150},
  {"RESULTS_Score", scoreCol[1], "Right", scoreCol[2]}}
for i = 1, #headings do
  local h = headings[i]
  CreateText{name = "highscores_heading" .. i, text = h[1], font = "fonts/small.fnt", size = {x = h[4], y = 36},
             pos = {x = h[2], y = 296}, xAlign = h[3], color = 0x8A8AA0FF}
  Add("highscores_heading" .. i)
end

for k = 1, 4 do
  local n = "0" .. k
  local y = rowY[k]
  CreateSprite{name = "scoreElementBut" .. n, texture = "textures/panel.tex", size = {x = 1200, y = 92},
               pos = {x = centreX, y = y}, drawOrigin = "Centre", color = 0xFFFFFFD0}
  Add("scoreElementBut" .. n)
  CreateSprite{name = "scoreElement" .. n, texture = "textures/player2.tex", size = {x = 6, y = 60},
               pos = {x = 262, y = y}, drawOrigin = "Centre", color = 0xFFFFFF50}
  Add("scoreElement" .. n)
end
-- The highlight follows the chosen row.
CreateSprite{name = "scoreElementHighlightBut", texture = "textures/menus/button_hl.tex", size = {x = 1236, y = 128},
             pos = {x = centreX, y = rowY[1]}, drawOrigin = "Centre"}
Add("scoreElementHighlightBut")
CreateSprite{name = "scoreElementHighlight", texture = "textures/player1.tex", size = {x = 6, y = 60},
             pos = {x = 262, y = rowY[1]}, drawOrigin = "Centre"}
Add("scoreElementHighlight")

for k = 1, 4 do
  local n = "0" .. k
  local y = rowY[k]
  CreateText{name = "scorePosNumber" .. n, font = "fonts/text.fnt", size = {x = rankCol[2], y = 60},
             pos = {x = rankCol[1], y = y}, color = 0xFFB347FF}
  CreateText{name = "playerName" .. n, font = "fonts/text.fnt", size = {x = nameCol[2], y = 60},
             pos = {x = nameCol[1], y = y}, xAlign = "Left", yAlign = "Centre"}
  CreateText{name = "songName" .. n, font = "fonts/small.fnt", size = {x = songCol[2], y = 60},
             pos = {x = songCol[1], y = y}, xAlign = "Left", yAlign = "Centre", color = 0xC9C2E6FF}
  CreateText{name = "difficulty" .. n, font = "fonts/small.fnt", size = {x = difficultyCol[2], y = 60},
             pos = {x = difficultyCol[1], y = y}, color = 0xC9C2E6FF}
  CreateText{name = "score" .. n, font = "fonts/text.fnt", size = {x = scoreCol[2], y = 60},
             pos = {x = scoreCol[1], y = y}, xAlign = "Right", yAlign = "Centre"}
  local parts = {"scorePosNumber", "playerName", "songName", "difficulty", "score"}
  for i = 1, #parts do Add(parts[i] .. n) end
end

-- The arrows: top and bottom scroll, left and right change the column.
local arrows = {
  {"scoreTable_HzBarT", "arrow_up", centreX, 255}, {"scoreTable_HzBarB", "arrow_down", centreX, 762},
  {"scoreTable_VertBarL", "arrow_left", 200, 525}, {"scoreTable_VertBarR", "arrow_right", 1507, 525}}
for i = 1, #arrows do
  local a = arrows[i]
  CreateSprite{name = a[1] .. "_N", texture = "textures/results/" .. a[2] .. ".tex", size = {x = 48, y = 48},
               pos = {x = a[3], y = a[4]}, drawOrigin = "Centre", color = 0xFFFFFF50}
  CreateSprite{name = a[1] .. "_S", texture = "textures/results/" .. a[2] .. ".tex", size = {x = 48, y = 48},
               pos = {x = a[3], y = a[4]}, drawOrigin = "Centre", color = 0xFFFFFF00}
  Add(a[1] .. "_N")
  Add(a[1] .. "_S")
end

AddInfoBarHint(all, "highscores_InfoBarOverlay", MenuHintKeys)

AddFadeScripts(all)
