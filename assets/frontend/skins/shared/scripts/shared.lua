-- Built first into every screen's scene. It must not define the commands a
-- screen starts or waits for ("background", "OnEnter", "OnEnter_Normal",
-- "OnEnter_Gig", "OnExit", "OnExit_Back"): the first of a name wins, and
-- these belong to each screen.
-- Names made here start with "Shared_".

-- A soft dark band along the bottom, where screens put their hints.
CreateSprite{name = "Shared_InfoBand", texture = "textures/panel.tex",
             pos = {x = -20, y = 880}, size = {x = 1747, y = 100}, color = 0xFFFFFFB0}
ConnectChild{parent = "root", child = "Shared_InfoBand"}
