-- scripts/teamrnd.lua: the round list of a team game. The menu "TeamRound" on
-- the left adds a versus, a duet or a random round, or starts the game; the
-- scrolling list "TeamRoundList" on the right shows the rounds (four rows at
-- a time, eight at most); Accept on a round removes it.
--   nodes  "InfoBarOverlay" (the prompts of the moment)

local group = "TeamRound_Group"
local menuX = 520                     -- layout units
local listX = 1200
local firstY = 330
local step = 108

AddScreenGroup(group)

AddScreenTitle(group, "TeamRound_Title", "TeamRound_Rule", "TEAM_RoundsTitle")

local items = {"TEAM_AddVersus", "TEAM_AddDuet", "TEAM_AddRandom", "TEAM_StartGame"}
AddButtonColumn{parent = group, menu = "TeamRound", keys = items, x = menuX,
                y = function(i) return firstY + (i - 1) * step + (i == 4 and 30 or 0) end, textSize = {x = 500, y = 96}}

-- The round list.
CreateSprite{name = "TeamRoundList_Back", texture = "textures/panel.tex", size = {x = 560, y = 560},
             pos = {x = listX, y = 500}, drawOrigin = "Centre", color = 0xFFFFFFD0}
ConnectChild{parent = group, child = "TeamRoundList_Back"}
CreateText{name = "TeamRoundList_Empty", text = "TEAM_NoRounds", font = "fonts/small.fnt", size = {x = 480, y = 60},
           pos = {x = listX, y = 500}, color = 0x8A8AA0FF}
ConnectChild{parent = group, child = "TeamRoundList_Empty"}
local rowY = 374
local rowStep = 84
AddScrollingList{prefix = "TeamRoundList", parent = group, x = listX, rowY = rowY, rowStep = rowStep,
                 upY = 292, downY = 708, buttonWidth = 440, highlightWidth = 480, textWidth = 420,
                 buttonsHidden = true}

AddInfoBarHint(group, "InfoBarOverlay")

AddSlideInScripts(group, 0.4, 0.4)
