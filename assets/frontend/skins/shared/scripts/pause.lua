-- scripts/pause.lua: the song screen's pause menu. Hidden while the song
-- plays; "Show_Pause" and "Hide_Pause" bring it in and out over the video.
-- The screen finds the buttons "pause_Button01" .. "pause_Button03" (resume,
-- retry, quit; a fourth would be "pause_Button04") and moves the pulsing
-- highlight "pause_Button_HL" to y = 380 + 105 x item, so the buttons sit
-- 105 apart from 380 with their centres as origin.

local group = "pause_Group"
CreateNodeGroup{name = group, color = 0xFFFFFF00, visible = false}
ConnectChild{parent = "root", child = group}

-- The song dims behind the menu, so nothing it draws (lyrics, note bars, a
-- lesson's captions) shows through the panel (a flat shade: a panel's rim
-- would show round the screen's edges).
CreateSprite{name = "pause_Dim", texture = "textures/rule.tex", size = {x = 1747, y = 1000},
             pos = {x = -20, y = -20}, color = 0x000000D8}
ConnectChild{parent = group, child = "pause_Dim"}
-- A dark panel keeps the menu readable over any picture.
CreateSprite{name = "pause_Shade", texture = "textures/panel.tex", size = {x = 700, y = 540},
             pos = {x = 853.5, y = 440}, drawOrigin = "Centre", color = 0xFFFFFFF4}
ConnectChild{parent = group, child = "pause_Shade"}
CreateText{name = "pause_Title", text = "VIDEO_Paused", font = "fonts/title.fnt", size = {x = 1000, y = 100},
           pos = {x = 853.5, y = 255}}
ConnectChild{parent = group, child = "pause_Title"}

AddButtonColumn{parent = group, keys = {"VIDEO_Resume", "GAME_PauseRetry", "VIDEO_Quit"}, x = 853.5, firstY = 380,
                step = 105, button = function(i) return "pause_Button0" .. i end,
                text = function(i) return "pause_Text0" .. i end, highlight = "pause_Button_HL", selected = false}

AddPauseScripts(group)
