-- scripts/Acad_MM.lua: the academy's menu. The menu "AcademyMenu" finds its
-- five buttons as "AcademyMenu_button01".."05" (the warm-ups, then the lessons
-- Pitch, Accuracy, Breathing and Harmony), the pulsing highlight
-- "AcademyMenu_HLButton" and the mark "AcademyMenu_SLButton". An item whose
-- lesson cannot be started is greyed by the screen.

BuildMenuScreen{menu = "AcademyMenu", title = "SINGLE_Academy", firstY = 290,  -- layout units
  items = { {"ACADEMY_WarmUps"}, {"ACADEMY_Pitch"}, {"ACADEMY_Accuracy"}, {"ACADEMY_Breathing"},
            {"ACADEMY_Harmony"} }}
