-- scripts/mainmenu.lua: the main menu. The menu "MainMenu" finds its buttons as
-- "MainMenu_button01".. (centred plates, one per item in the screen's item
-- order), the pulsing highlight "MainMenu_HLButton" (same centre as the chosen
-- button) and the mark "MainMenu_SLButton" it leaves on the chosen one.

BuildMenuScreen{menu = "MainMenu", title = "MAINMENU_Title", firstY = 300,  -- layout units
  items = { {"MAINMENU_QuickPlay"}, {"MAINMENU_SinglePlayer"}, {"MAINMENU_Multiplayer"}, {"MAINMENU_Personalise"}, {"MAINMENU_Options"} }}
