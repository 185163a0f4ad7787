-- scripts/teamIn.lua: who sings this round. Both teams' columns with their
-- singers' plates; a plate in the team's colour ("scorebreakdown_Team_k_hl")
-- rolls over the members and stops on the singer, and the white glow
-- ("scorebreakdown_Team_k_hlSel") flashes round it. The button "TeamIn_button01"
-- goes on to the song; Start or Back brings in the pause menu "Pause".
--   nodes    "scorebreakdown_Team_k_txt", "scorebreakdown_Name_k_m",
--            "scorebreakdown_Name_k_m_txt" (team k 1..2, member m 1..4)
--   commands "Show_Pause", "Hide_Pause"

local group = "TeamIn_Group"
local pause = "TeamIn_PauseGroup"
local centreX = 853.5                 -- layout units
local teamX = {440, 1267}
local memberY = 370
local memberStep = 90

AddScreenGroup(group)

AddScreenTitle(group, "TeamIn_Title", "TeamIn_Rule", "TEAM_WhoSings")

CreateText{name = "TeamIn_Versus", text = "TEAM_Versus", font = "fonts/title.fnt", size = {x = 300, y = 90},
           pos = {x = centreX, y = 480}, color = 0xB8A2FFFF}
ConnectChild{parent = group, child = "TeamIn_Versus"}

for k = 1, 2 do
  AddTeamColumn{parent = group, prefix = "TeamIn", k = k, x = teamX[k], panel = {x = 520, y = 520}, panelY = 480,
                nameWidth = 480, nameY = 265, ruleY = 303, plate = "textures/menus/button.tex",
                plateSize = {x = 420, y = 76}, textWidth = 400,
                memberY = function(m) return memberY + (m - 1) * memberStep end,
                overPlates = function(x)
                  -- The rolling plate and the flash, moved onto a member's plate by the screen.
                  CreateSprite{name = "scorebreakdown_Team_" .. k .. "_hl", texture = TeamPlate[k],
                               size = {x = 420, y = 76}, pos = {x = x, y = memberY}, drawOrigin = "Centre",
                               visible = false}
                  ConnectChild{parent = group, child = "scorebreakdown_Team_" .. k .. "_hl"}
                  CreateSprite{name = "scorebreakdown_Team_" .. k .. "_hlSel", texture = "textures/team/flash.tex",
                               size = {x = 480, y = 140}, pos = {x = x, y = memberY}, drawOrigin = "Centre",
                               color = 0xFFFFFF00}
                  ConnectChild{parent = group, child = "scorebreakdown_Team_" .. k .. "_hlSel"}
                end}
end

-- The way on to the song.
AddButtonColumn{parent = group, menu = "TeamIn", keys = {"TEAM_Continue"}, x = centreX, firstY = 800,
                size = {x = 420, y = 92}, highlightSize = {x = 460, y = 128}}

AddInfoBarHint(group, "TeamIn_Hint", {"FRONTEND_InfobarABtn", "FRONTEND_InfobarAccept", "FRONTEND_InfobarBBtn",
               "TEAM_Paused"}, 600)

-- The pause overlay.
AddScreenGroup(pause)
CreateSprite{name = "TeamIn_PauseDim", texture = "textures/team/dim.tex", size = {x = 1707, y = 960}, pos = {x = 0, y = 0}}
ConnectChild{parent = pause, child = "TeamIn_PauseDim"}
CreateSprite{name = "TeamIn_PauseShade", texture = "textures/panel.tex", size = {x = 760, y = 440},
             pos = {x = centreX, y = 480}, drawOrigin = "Centre"}
ConnectChild{parent = pause, child = "TeamIn_PauseShade"}
CreateText{name = "TeamIn_PauseTitle", text = "TEAM_Paused", font = "fonts/title.fnt", size = {x = 700, y = 100},
           pos = {x = centreX, y = 345}}
ConnectChild{parent = pause, child = "TeamIn_PauseTitle"}
AddButtonColumn{parent = pause, menu = "Pause", keys = {"TEAM_Resume", "TEAM_Quit"}, x = centreX, firstY = 470,
                step = 112}

StartScript{name = "OnEnter"}
  FadeUp(group)
EndScript()

StartScript{name = "OnExit"}
  FadeOut{name = "exit_fade", node = group, duration = 0.3}
  FadeOut{name = "exit_pause", node = pause, duration = 0.3}
  Sleep{name = "exit_hold", duration = 0.3}
EndScript()

AddPauseScripts(pause)
