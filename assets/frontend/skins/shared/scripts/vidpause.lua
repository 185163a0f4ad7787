-- scripts/vidpause.lua: the pause menu of a video screen. Hidden until the
-- screen pauses; "Show_Pause" and "Hide_Pause" bring it in and out. The menu
-- "VideoPause" has two buttons: resume, then quit.

local group = "VideoPause_Group"
CreateNodeGroup{name = group, color = 0xFFFFFF00, visible = false}
ConnectChild{parent = "root", child = group}

-- The clip dims behind the menu, so its own text does not show through (a
-- flat shade: a panel's rim would show round the screen's edges).
CreateSprite{name = "VideoPause_Dim", texture = "textures/rule.tex", size = {x = 1747, y = 1000},
             pos = {x = -20, y = -20}, color = 0x000000D8}
ConnectChild{parent = group, child = "VideoPause_Dim"}
CreateSprite{name = "VideoPause_Shade", texture = "textures/panel.tex", size = {x = 760, y = 440},
             pos = {x = 853.5, y = 430}, drawOrigin = "Centre", color = 0xFFFFFFF0}
ConnectChild{parent = group, child = "VideoPause_Shade"}
CreateText{name = "VideoPause_Title", text = "VIDEO_Paused", font = "fonts/title.fnt", size = {x = 1000, y = 100},
           pos = {x = 853.5, y = 300}}
ConnectChild{parent = group, child = "VideoPause_Title"}

AddButtonColumn{parent = group, menu = "VideoPause", keys = {"VIDEO_Resume", "VIDEO_Quit"}, x = 853.5, firstY = 430,
                step = 112}

AddPauseScripts(group)
