-- scripts/personal.lua: the personalise menu. The menu "Personalise" finds its buttons as
-- "Personalise_button01".. (centred plates, one per item in the screen's item
-- order), the pulsing highlight "Personalise_HLButton" (same centre as the chosen
-- button) and the mark "Personalise_SLButton" it leaves on the chosen one.

BuildMenuScreen{menu = "Personalise", title = "PERSONAL_Title", firstY = 420,  -- layout units
  items = { {"PERSONAL_Skin"}, {"PERSONAL_Scores"} }}
