-- scripts/teamplay.lua: choosing the two teams. Each team's column shows its
-- name and its singers' plates; the buttons in the middle edit team 1, edit
-- team 2 or go on. Editing rolls the list "TeamPlayList" out over the buttons
-- (first the ten names, then the sizes 1 to 4).
--   nodes   "subtitle", "scorebreakdown_Team_k_txt", "scorebreakdown_Name_k_m",
--           "scorebreakdown_Name_k_m_txt" (team k 1..2, member m 1..4)
--   menus   "TeamPlay" (3 buttons), "TeamPlayList" (scrolling, 4 rows)
--   commands "OnScrollMenuRollout", "OnScrollMenuRollin", "OnHideButtons",
--           "OnShowButtons"

local group = "TeamPlay_Group"
local buttons = "TeamPlay_Buttons"
local list = "TeamPlayList_Group"
local centreX = 853.5                 -- layout units
local teamX = {360, 1347}             -- centres of the two team columns
local memberY = 380                   -- centre of the first member plate
local memberStep = 84

AddScreenGroup(group)

AddScreenTitle(group, "TeamPlay_Title", "TeamPlay_Rule", "MULTI_TeamPlay")
CreateText{name = "subtitle", text = "MULTIPLAYER_TeamPlayDesc", font = "fonts/small.fnt",
           size = {x = 1400, y = 50}, pos = {x = 150, y = 215}, xAlign = "Left", color = 0xC9C2E6FF}
ConnectChild{parent = group, child = "subtitle"}

for k = 1, 2 do
  AddTeamColumn{parent = group, prefix = "TeamPlay", k = k, x = teamX[k], panel = {x = 480, y = 500}, panelY = 500,
                nameWidth = 440, nameY = 300, ruleY = 336, plate = TeamPlate[k], plateSize = {x = 400, y = 72},
                textWidth = 380, memberY = function(m) return memberY + (m - 1) * memberStep + 20 end}
end

-- The buttons between the teams.
CreateNodeGroup{name = buttons}
ConnectChild{parent = group, child = buttons}
local items = {"TEAM_EditTeam1", "TEAM_EditTeam2", "TEAM_Continue"}
local buttonY = {400, 510, 660}
AddButtonColumn{parent = buttons, menu = "TeamPlay", keys = items, x = centreX, y = function(i) return buttonY[i] end,
                size = {x = 380, y = 92}, highlightSize = {x = 420, y = 128}}

AddInfoBarHint(group, "TeamPlay_Hint", MenuHintKeys)

-- The rolling list: four rows and the two arrows, over the buttons.
AddScreenGroup(list)
local rowY = 370                      -- centre of the first row
local rowStep = 84
CreateSprite{name = "TeamPlayList_Back", texture = "textures/panel.tex", size = {x = 470, y = 500},
             pos = {x = centreX, y = 500}, drawOrigin = "Centre"}
ConnectChild{parent = list, child = "TeamPlayList_Back"}
AddScrollingList{prefix = "TeamPlayList", parent = list, x = centreX, rowY = rowY, rowStep = rowStep,
                 upY = 298, downY = 702, buttonWidth = 400, highlightWidth = 440, textWidth = 380}

StartScript{name = "OnEnter"}
  SlideIn(group)
EndScript()

StartScript{name = "OnExit"}
  FadeOut{name = "exit_fade", node = group, duration = 0.25}
  FadeOut{name = "exit_list", node = list, duration = 0.25}
  Sleep{name = "exit_hold", duration = 0.25}
EndScript()

StartScript{name = "OnScrollMenuRollout"}
  SetNode{name = "rollout_start", node = list, pos = {y = -30}}
  FadeIn{name = "rollout_fade", node = list, duration = 0.25}
  Move{name = "rollout_move", node = list, duration = 0.25, translation = {y = 30}}
  Sleep{name = "rollout_hold", duration = 0.25}
EndScript()

StartScript{name = "OnScrollMenuRollin"}
  FadeOut{name = "rollin_fade", node = list, duration = 0.2}
  Sleep{name = "rollin_hold", duration = 0.2}
EndScript()

StartScript{name = "OnHideButtons"}
  FadeOut{name = "hide_fade", node = buttons, duration = 0.2}
  Sleep{name = "hide_hold", duration = 0.2}
EndScript()

StartScript{name = "OnShowButtons"}
  FadeIn{name = "show_fade", node = buttons, duration = 0.25}
  Sleep{name = "show_hold", duration = 0.25}
EndScript()
