-- Every function of the scene description, with the names a skin holds.
CreateTexture{ name = "own.tex", filename = "textures/own.tex" }
CreateFont{ name = "own_font", filename = "fonts/own.fnt" }
CreateUserData{ name = "data", filename = "scripts/data.lua" }
CreateNodeGroup{ name = "Group", pos = { x = 100, y = 50 }, scale = { x = 2 }, rot = 15, visible = true, color = 0xFFFFFF00 }
ConnectChild{ parent = "root", child = "Group" }
CreateSprite{ name = "Sprite", texture = "textures/panel.tex", size = { x = 64, y = 32 }, drawOrigin = "Centre", color = 0x80FF00FF }
ConnectChild{ parent = "Group", child = "Sprite" }
CreateText{ name = "Text", text = { "KEY_ONE", "KEY_TWO" }, font = "fonts/text.fnt", fontSize = 24,
            size = { x = 300, y = 40 }, xAlign = "Right", yAlign = "Bottom" }
ConnectChild{ parent = "Group", child = "Text" }
SetNode{ name = "Place", node = "Sprite", pos = { x = 1, y = 2 }, rot = 3, scale = { x = 1, y = 1 } }
StartScript{ name = "OnEnter" }
  FadeIn{ name = "In", node = "Group", duration = 0.5, timeCurve = "speed_up_curve" }
  Move{ name = "Drop", node = "Sprite", duration = 0.5, translation = { y = -50 }, timeCurve = "boing_curve" }
  Rotate{ name = "Turn", node = "Sprite", duration = 0.25, rotation = 90 }
  Scale{ name = "Grow", node = "Text", duration = 0.25, scale = { x = 0.5, y = 0.5 } }
  StartScript{ name = "Inner" }
    Sleep{ name = "Hold", duration = 0.25 }
  EndScript()
  Wait{ name = "AfterBackground", command = "background" }
  Hide{ name = "Hide", node = "Text" }
  Show{ name = "Show", node = "Text" }
  Fade{ name = "Half", node = "Group", duration = 0.25, alpha = 0.5 }
  FadeOut{ name = "Out", node = "Group", duration = 0 }
EndScript()
