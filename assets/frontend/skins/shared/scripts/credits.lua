-- scripts/credits.lua: the credits. The screen draws the rolling credit
-- groups itself, between layout y 140 and 760; this scene only adds the title
-- above them and the hint below, drawn over the roll.

local group = "Credits_Group"
AddScreenGroup(group)

AddScreenTitle(group, "Credits_Title", "Credits_Rule", "OPTIONS_Credits")

AddInfoBarHint(group, "Credits_Hint", {"FRONTEND_InfobarBBtn", "FRONTEND_InfobarBack"})

AddFadeScripts(group)
