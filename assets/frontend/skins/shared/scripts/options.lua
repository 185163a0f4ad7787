-- scripts/options.lua: the options menu (the screen fills in the texts of its last two items, and
-- the scene fades them in). The menu "Options" finds its buttons as
-- "Options_button01".. (centred plates, one per item in the screen's item
-- order), the pulsing highlight "Options_HLButton" (same centre as the chosen
-- button) and the mark "Options_SLButton" it leaves on the chosen one.

BuildMenuScreen{menu = "Options", title = "OPTIONS_Title", firstY = 300,  -- layout units
  items = { {"OPTIONS_LoadSave"}, {"OPTIONS_MicVolume"}, {"OPTIONS_Credits"}, {"OPTIONS_ChooseMic", "Options_ScreenPos_text"}, {"OPTIONS_Graphics", "Options_Widescreen_text"} },
  onEnter = function()
    FadeIn{name = "enter_button04", node = "Options_button04", duration = 0.3}
    FadeIn{name = "enter_button05", node = "Options_button05", duration = 0.3}
    FadeIn{name = "enter_text04", node = "Options_ScreenPos_text", duration = 0.3}
    FadeIn{name = "enter_text05", node = "Options_Widescreen_text", duration = 0.3}
  end}
