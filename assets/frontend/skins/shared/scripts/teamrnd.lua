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
for i = 1, #items do
  local y = firstY + (i - 1) * step + (i == 4 and 30 or 0)
  CreateSprite{name = "TeamRound_button0" .. i, texture = "textures/menus/button.tex", size = {x = 520, y = 96},
               pos = {x = menuX, y = y}, drawOrigin = "Centre"}
  ConnectChild{parent = group, child = "TeamRound_button0" .. i}
end
CreateSprite{name = "TeamRound_SLButton", texture = "textures/menus/button_sl.tex", size = {x = 560, y = 136},
             pos = {x = menuX, y = firstY}, drawOrigin = "Centre", visible = false}
ConnectChild{parent = group, child = "TeamRound_SLButton"}
CreateSprite{name = "TeamRound_HLButton", texture = "textures/menus/button_hl.tex", size = {x = 560, y = 136},
             pos = {x = menuX, y = firstY}, drawOrigin = "Centre"}
ConnectChild{parent = group, child = "TeamRound_HLButton"}
for i = 1, #items do
  local y = firstY + (i - 1) * step + (i == 4 and 30 or 0)
  CreateText{name = "TeamRound_text0" .. i, text = items[i], font = "fonts/text.fnt", size = {x = 500, y = 96},
             pos = {x = menuX, y = y}}
  ConnectChild{parent = group, child = "TeamRound_text0" .. i}
end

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
