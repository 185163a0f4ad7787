-- scripts/singlep.lua: the single-player menu. The menu "SinglePlayer" finds its buttons as
-- "SinglePlayer_button01".. (centred plates, one per item in the screen's item
-- order), the pulsing highlight "SinglePlayer_HLButton" (same centre as the chosen
-- button) and the mark "SinglePlayer_SLButton" it leaves on the chosen one.

BuildMenuScreen{menu = "SinglePlayer", title = "SINGLE_Title", firstY = 340,  -- layout units
  items = { {"SONGSELECT_TitleSolo"}, {"SINGLE_Academy"}, {"SINGLE_Challenge"}, {"MENU_Gig"} }}
