-- scripts/multip.lua: the multiplayer menu. The menu "Multiplayer" finds its buttons as
-- "Multiplayer_button01".. (centred plates, one per item in the screen's item
-- order), the pulsing highlight "Multiplayer_HLButton" (same centre as the chosen
-- button) and the mark "Multiplayer_SLButton" it leaves on the chosen one.

BuildMenuScreen{menu = "Multiplayer", title = "MULTI_Title", firstY = 340,  -- layout units
  items = { {"SONGSELECT_TitleDuet"}, {"SONGSELECT_TitleVersus"}, {"MENU_Gig"}, {"MULTI_TeamPlay"} }}
