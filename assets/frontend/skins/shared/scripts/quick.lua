-- scripts/quick.lua: the quick-play menu: solo, versus or duet. The menu "QuickPlay" finds its buttons as
-- "QuickPlay_button01".. (centred plates, one per item in the screen's item
-- order), the pulsing highlight "QuickPlay_HLButton" (same centre as the chosen
-- button) and the mark "QuickPlay_SLButton" it leaves on the chosen one.

BuildMenuScreen{menu = "QuickPlay", title = "QUICK_Title", firstY = 380,  -- layout units
  items = { {"SONGSELECT_TitleSolo"}, {"SONGSELECT_TitleVersus"}, {"SONGSELECT_TitleDuet"} }}
