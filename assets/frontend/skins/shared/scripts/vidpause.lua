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

local items = {"VIDEO_Resume", "VIDEO_Quit"}
for i = 1, #items do
  local y = 430 + (i - 1) * 112
  CreateSprite{name = "VideoPause_button0" .. i, texture = "textures/menus/button.tex", size = {x = 520, y = 96},
               pos = {x = 853.5, y = y}, drawOrigin = "Centre"}
  ConnectChild{parent = group, child = "VideoPause_button0" .. i}
end
CreateSprite{name = "VideoPause_SLButton", texture = "textures/menus/button_sl.tex", size = {x = 560, y = 136},
             pos = {x = 853.5, y = 430}, drawOrigin = "Centre", visible = false}
ConnectChild{parent = group, child = "VideoPause_SLButton"}
CreateSprite{name = "VideoPause_HLButton", texture = "textures/menus/button_hl.tex", size = {x = 560, y = 136},
             pos = {x = 853.5, y = 430}, drawOrigin = "Centre"}
ConnectChild{parent = group, child = "VideoPause_HLButton"}
for i = 1, #items do
  CreateText{name = "VideoPause_text0" .. i, text = items[i], font = "fonts/text.fnt", size = {x = 520, y = 96},
             pos = {x = 853.5, y = 430 + (i - 1) * 112}}
  ConnectChild{parent = group, child = "VideoPause_text0" .. i}
end

StartScript{name = "Show_Pause"}
  FadeIn{name = "show_fade", node = group, duration = 0.25}
  Sleep{name = "show_hold", duration = 0.25}
EndScript()

StartScript{name = "Hide_Pause"}
  FadeOut{name = "hide_fade", node = group, duration = 0.2}
  Sleep{name = "hide_hold", duration = 0.2}
EndScript()
