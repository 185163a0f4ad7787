-- scripts/teamRun.lua: the rounds won so far, after each round of a team
-- game: both team names and "NN   -   NN" between them.
--   nodes  "scorebreakdown_Team_1_txt", "scorebreakdown_Team_2_txt",
--          "scorebreakdown_score_txt"

local group = "TeamRun_Group"
local centreX = 853.5                 -- layout units

AddScreenGroup(group)

AddScreenTitle(group, "TeamRun_Title", "TeamRun_Rule", "TEAM_RunningTotal")

CreateSprite{name = "TeamRun_Panel", texture = "textures/panel.tex", size = {x = 1300, y = 360},
             pos = {x = centreX, y = 500}, drawOrigin = "Centre", color = 0xFFFFFFD8}
ConnectChild{parent = group, child = "TeamRun_Panel"}
local teamX = {420, 1287}
for k = 1, 2 do
  CreateText{name = "scorebreakdown_Team_" .. k .. "_txt", font = "fonts/text.fnt",
             size = {x = 440, y = 80}, pos = {x = teamX[k], y = 480}, color = TeamColour[k]}
  ConnectChild{parent = group, child = "scorebreakdown_Team_" .. k .. "_txt"}
  CreateSprite{name = "TeamRun_TeamRule_" .. k, texture = TeamRule[k], size = {x = 200, y = 6},
               pos = {x = teamX[k], y = 530}, drawOrigin = "Centre"}
  ConnectChild{parent = group, child = "TeamRun_TeamRule_" .. k}
end
CreateText{name = "scorebreakdown_score_txt", font = "fonts/title.fnt", size = {x = 460, y = 120},
           pos = {x = centreX, y = 482}}
ConnectChild{parent = group, child = "scorebreakdown_score_txt"}

AddInfoBarHint(group, "TeamRun_Hint", {"FRONTEND_InfobarABtn", "TEAM_Continue"})

StartScript{name = "OnEnter"}
  SetNode{name = "enter_start", node = "scorebreakdown_score_txt", scale = {x = 0.6, y = 0.6}}
  FadeIn{name = "enter_fade", node = group, duration = 0.3}
  Scale{name = "enter_pop", node = "scorebreakdown_score_txt", duration = 0.4, scale = {x = 0.4, y = 0.4},
        timeCurve = "boing_curve"}
  Sleep{name = "enter_hold", duration = 0.4}
EndScript()

StartScript{name = "OnExit"}
  FadeAway(group)
EndScript()
