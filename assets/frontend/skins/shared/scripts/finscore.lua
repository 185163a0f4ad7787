-- scripts/finscore.lua: the final score breakdown ("FinalScoreBreakdown",
-- "TeamScoreBreakDown"). Each player has a group of nodes laid out about the
-- screen's centre; with two players the screen moves player 1's group left
-- and player 2's right. The song title, artist and total sit in each group and
-- are moved by the screen (for a duet player 1's show the combined total).
-- Texts the screen fills start empty or with a key; the crowns start clear
-- and are lit one by one, the category text is shown after them.

local centreX = 853.5  -- layout units
local all = "FINALSCORE_all"
AddScreenGroup(all)

AddScreenTitle(all, "FINALSCORE_title", "FINALSCORE_rule", "RESULTS_FinalScoreTitle")

-- The duet's one panel behind both players and a thin divider between two players.
CreateSprite{name = "FINALSCORE_duetBGcomponents", texture = "textures/panel.tex", size = {x = 1090, y = 600},
             pos = {x = centreX, y = 500}, drawOrigin = "Centre", color = 0xFFFFFFE0, visible = false}
ConnectChild{parent = all, child = "FINALSCORE_duetBGcomponents"}
CreateSprite{name = "FINALSCOREP1_VERSUSscorebg", texture = "textures/menus/button_sl.tex", size = {x = 4, y = 420},
             pos = {x = centreX, y = 420}, drawOrigin = "Centre", color = 0xFFFFFF60, visible = false}
ConnectChild{parent = all, child = "FINALSCOREP1_VERSUSscorebg"}

local playerColour = {0xFFB347FF, 0x2EC4B6FF}
local multipliers = {"RESULTS_Times2", "RESULTS_Times3", "RESULTS_Times4"}

local function Player(p)
  local P = "FINALSCOREP" .. p .. "_"
  local group = "FINALSCORE_player" .. p .. "nodegroup"
  CreateNodeGroup{name = group}
  ConnectChild{parent = all, child = group}
  local function Add(name) ConnectChild{parent = group, child = name} end

  CreateSprite{name = P .. "bgcomponents", texture = "textures/panel.tex", size = {x = 520, y = 600},
               pos = {x = centreX, y = 500}, drawOrigin = "Centre", color = 0xFFFFFFE0}
  Add(P .. "bgcomponents")
  CreateSprite{name = P .. "colourbar", texture = "textures/player" .. p .. ".tex", size = {x = 120, y = 5},
               pos = {x = centreX, y = 268}, drawOrigin = "Centre"}
  Add(P .. "colourbar")
  CreateText{name = P .. "name", font = "fonts/text.fnt", size = {x = 500, y = 50},
             pos = {x = centreX, y = 235}, color = playerColour[p]}
  Add(P .. "name")
  CreateText{name = P .. "difficultyText", text = "SONGSELECT_Easy", font = "fonts/small.fnt", size = {x = 500, y = 36},
             pos = {x = centreX, y = 302}, color = 0xC9C2E6FF}
  Add(P .. "difficultyText")
  if p == 1 then
    CreateSprite{name = P .. "scorebg", texture = "textures/menus/button.tex", size = {x = 440, y = 100},
                 pos = {x = centreX, y = 378}, drawOrigin = "Centre"}
    Add(P .. "scorebg")
  end
  CreateText{name = P .. "scoretally", font = "fonts/title.fnt", size = {x = 500, y = 90},
             pos = {x = centreX, y = 378}, color = playerColour[p]}
  Add(P .. "scoretally")
  for i = 1, 3 do
    local name = P .. "multiplyerinfo" .. (i + 1) .. "xG"
    CreateText{name = name, text = multipliers[i], font = "fonts/text.fnt", size = {x = 100, y = 50},
               pos = {x = centreX + (i - 2) * 120, y = 458}, color = 0x33333388}
    Add(name)
  end
  for k = 0, 5 do
    local x = centreX + (k - 2.5) * 72
    CreateSprite{name = P .. "crownslot" .. k, texture = "textures/results/crown.tex", size = {x = 60, y = 60},
                 pos = {x = x, y = 530}, drawOrigin = "Centre", color = 0xFFFFFF28}
    Add(P .. "crownslot" .. k)
    CreateSprite{name = P .. "rankcrown" .. k, texture = "textures/results/crown.tex", size = {x = 60, y = 60},
                 pos = {x = x, y = 530}, drawOrigin = "Centre", color = 0xFFFFFF00}
    Add(P .. "rankcrown" .. k)
  end
  CreateText{name = P .. "rankingtext", font = "fonts/text.fnt", size = {x = 500, y = 50},
             pos = {x = centreX, y = 590}, visible = false}
  Add(P .. "rankingtext")
  -- The song and the total: the screen moves player 1's (to 877.5, or for a
  -- duet to 1152.5); player 2's stand where player 1's go, so the two groups
  -- match. Their own group sits 24 to the left, so that 877.5 is the middle
  -- of the player's panel and 1152.5 the middle of the duet's.
  local songX = 877.5
  local songGroup = P .. "songgroup"
  CreateNodeGroup{name = songGroup, pos = {x = centreX - songX, y = 0}}
  Add(songGroup)
  local function AddSong(name) ConnectChild{parent = songGroup, child = name} end
  CreateText{name = P .. "songtitle", font = "fonts/text.fnt", size = {x = 500, y = 44},
             pos = {x = songX, y = 645}}
  AddSong(P .. "songtitle")
  CreateText{name = P .. "artist", font = "fonts/small.fnt", size = {x = 500, y = 36},
             pos = {x = songX, y = 681}, color = 0xC9C2E6FF}
  AddSong(P .. "artist")
  CreateText{name = P .. "totalscoreStatic", text = "RESULTS_TotalScore", font = "fonts/small.fnt",
             size = {x = 500, y = 36}, pos = {x = songX, y = 722}, color = 0xC9C2E6FF}
  AddSong(P .. "totalscoreStatic")
  CreateText{name = P .. "totalscore", font = "fonts/text.fnt", size = {x = 500, y = 50},
             pos = {x = songX, y = 756}}
  AddSong(P .. "totalscore")
end

Player(1)
Player(2)

-- The screen draws its own prompt to go on in the band at the bottom, once
-- the tally is done.

StartScript{name = "OnEnter"}
  FadeUp(all)
EndScript()

StartScript{name = "showRanking"}
  Sleep{name = "ranking_hold", duration = 0.1}
EndScript()

StartScript{name = "OnExit"}
  FadeAway(all)
EndScript()
