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
local teamColour = {0xFFB347FF, 0x2EC4B6FF}
local teamRule = {"textures/player1.tex", "textures/player2.tex"}
local teamPlate = {"textures/team/plate_team1.tex", "textures/team/plate_team2.tex"}
local memberY = 370
local memberStep = 90

AddScreenGroup(group)

AddScreenTitle(group, "TeamIn_Title", "TeamIn_Rule", "TEAM_WhoSings")

CreateText{name = "TeamIn_Versus", text = "TEAM_Versus", font = "fonts/title.fnt", size = {x = 300, y = 90},
           pos = {x = centreX, y = 480}, color = 0xB8A2FFFF}
ConnectChild{parent = group, child = "TeamIn_Versus"}

for k = 1, 2 do
  local x = teamX[k]
  CreateSprite{name = "TeamIn_Panel_" .. k, texture = "textures/panel.tex", size = {x = 520, y = 520},
               pos = {x = x, y = 480}, drawOrigin = "Centre", color = 0xFFFFFFD0}
  ConnectChild{parent = group, child = "TeamIn_Panel_" .. k}
  CreateText{name = "scorebreakdown_Team_" .. k .. "_txt", font = "fonts/text.fnt",
             size = {x = 480, y = 60}, pos = {x = x, y = 265}, color = teamColour[k]}
  ConnectChild{parent = group, child = "scorebreakdown_Team_" .. k .. "_txt"}
  CreateSprite{name = "TeamIn_TeamRule_" .. k, texture = teamRule[k], size = {x = 160, y = 4},
               pos = {x = x, y = 303}, drawOrigin = "Centre"}
  ConnectChild{parent = group, child = "TeamIn_TeamRule_" .. k}
  for m = 1, 4 do
    CreateSprite{name = "scorebreakdown_Name_" .. k .. "_" .. m, texture = "textures/menus/button.tex",
                 size = {x = 420, y = 76}, pos = {x = x, y = memberY + (m - 1) * memberStep}, drawOrigin = "Centre"}
    ConnectChild{parent = group, child = "scorebreakdown_Name_" .. k .. "_" .. m}
  end
  -- The rolling plate and the flash, moved onto a member's plate by the screen.
  CreateSprite{name = "scorebreakdown_Team_" .. k .. "_hl", texture = teamPlate[k], size = {x = 420, y = 76},
               pos = {x = x, y = memberY}, drawOrigin = "Centre", visible = false}
  ConnectChild{parent = group, child = "scorebreakdown_Team_" .. k .. "_hl"}
  CreateSprite{name = "scorebreakdown_Team_" .. k .. "_hlSel", texture = "textures/team/flash.tex",
               size = {x = 480, y = 140}, pos = {x = x, y = memberY}, drawOrigin = "Centre", color = 0xFFFFFF00}
  ConnectChild{parent = group, child = "scorebreakdown_Team_" .. k .. "_hlSel"}
  for m = 1, 4 do
    CreateText{name = "scorebreakdown_Name_" .. k .. "_" .. m .. "_txt", font = "fonts/text.fnt",
               size = {x = 400, y = 76}, pos = {x = x, y = memberY + (m - 1) * memberStep}}
    ConnectChild{parent = group, child = "scorebreakdown_Name_" .. k .. "_" .. m .. "_txt"}
  end
end

-- The way on to the song.
CreateSprite{name = "TeamIn_button01", texture = "textures/menus/button.tex", size = {x = 420, y = 92},
             pos = {x = centreX, y = 800}, drawOrigin = "Centre"}
ConnectChild{parent = group, child = "TeamIn_button01"}
CreateSprite{name = "TeamIn_SLButton", texture = "textures/menus/button_sl.tex", size = {x = 460, y = 128},
             pos = {x = centreX, y = 800}, drawOrigin = "Centre", visible = false}
ConnectChild{parent = group, child = "TeamIn_SLButton"}
CreateSprite{name = "TeamIn_HLButton", texture = "textures/menus/button_hl.tex", size = {x = 460, y = 128},
             pos = {x = centreX, y = 800}, drawOrigin = "Centre"}
ConnectChild{parent = group, child = "TeamIn_HLButton"}
CreateText{name = "TeamIn_text01", text = "TEAM_Continue", font = "fonts/text.fnt", size = {x = 420, y = 92},
           pos = {x = centreX, y = 800}}
ConnectChild{parent = group, child = "TeamIn_text01"}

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
local pauseItems = {"TEAM_Resume", "TEAM_Quit"}
for i = 1, #pauseItems do
  CreateSprite{name = "Pause_button0" .. i, texture = "textures/menus/button.tex", size = {x = 520, y = 96},
               pos = {x = centreX, y = 470 + (i - 1) * 112}, drawOrigin = "Centre"}
  ConnectChild{parent = pause, child = "Pause_button0" .. i}
end
CreateSprite{name = "Pause_SLButton", texture = "textures/menus/button_sl.tex", size = {x = 560, y = 136},
             pos = {x = centreX, y = 470}, drawOrigin = "Centre", visible = false}
ConnectChild{parent = pause, child = "Pause_SLButton"}
CreateSprite{name = "Pause_HLButton", texture = "textures/menus/button_hl.tex", size = {x = 560, y = 136},
             pos = {x = centreX, y = 470}, drawOrigin = "Centre"}
ConnectChild{parent = pause, child = "Pause_HLButton"}
for i = 1, #pauseItems do
  CreateText{name = "Pause_text0" .. i, text = pauseItems[i], font = "fonts/text.fnt", size = {x = 520, y = 96},
             pos = {x = centreX, y = 470 + (i - 1) * 112}}
  ConnectChild{parent = pause, child = "Pause_text0" .. i}
end

StartScript{name = "OnEnter"}
  FadeUp(group)
EndScript()

StartScript{name = "OnExit"}
  FadeOut{name = "exit_fade", node = group, duration = 0.3}
  FadeOut{name = "exit_pause", node = pause, duration = 0.3}
  Sleep{name = "exit_hold", duration = 0.3}
EndScript()

StartScript{name = "Show_Pause"}
  FadeIn{name = "show_fade", node = pause, duration = 0.25}
  Sleep{name = "show_hold", duration = 0.25}
EndScript()

StartScript{name = "Hide_Pause"}
  FadeOut{name = "hide_fade", node = pause, duration = 0.2}
  Sleep{name = "hide_hold", duration = 0.2}
EndScript()
