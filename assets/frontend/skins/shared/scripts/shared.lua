-- Built first into every screen's scene. It must not define the commands a
-- screen waits for ("OnEnter", "OnEnter_Normal", "OnEnter_Gig", "OnExit",
-- "OnExit_Back"): the first of a name wins, and these belong to each screen.
-- Names made here start with "Shared_".

-- A soft dark band along the bottom, where screens put their hints.
CreateSprite{name = "Shared_InfoBand", texture = "textures/panel.tex",
             pos = {x = -20, y = 880}, size = {x = 1747, y = 100}, color = 0xFFFFFFB0}
ConnectChild{parent = "root", child = "Shared_InfoBand"}

StartScript{name = "background"}
  SetNode{name = "Shared_InfoBandStart", node = "Shared_InfoBand", pos = {x = -20, y = 960}}
  Move{name = "Shared_InfoBandIn", node = "Shared_InfoBand", duration = 0.3, translation = {y = -80}}
EndScript()
