-- scripts/gigscore.lua: the gig breakdown ("GigModeScoreBreakdown"). Up to
-- five rows, each a song (title, artist) and the score of each player, come in
-- one after another ("Score1In".."Score5In"); the gig totals count up in the
-- bar below.
--
-- The scene is the one-player layout: songs on the left, player 1's column on
-- the right, the total bar under it. For a two-player gig the screen moves a
-- few pieces to fixed x and shows player 2's:
--   FINALSCOREP1_scores        mirrored (scale x -1) about x 1480, each score
--                              mirrored back, so the column lands left of the
--                              songs: a score box at local x lands at 1480 - x
--   FINALSCOREP1_trackcomponents   x 137.5
--   FINALSCOREP1_seperator, _totalscorebg   widened 1.56 and 1.58 times from
--                              their right ends (groups at x 1480)
--   FINALSCOREP1_totalscore, _name, _namebarfront, _totalscoreStatic
--                              x 550, 560, 560, 877.5 inside groups whose
--                              offsets turn those x into this layout's columns
--   FINALSCOREP2_bgcomponents, _scores, _frontcomponents   shown
-- Columns, two players: player 1 250..470, songs 510..1220, player 2
-- 1240..1460; one player: songs 230..940, player 1 1240..1460.

local group = "gigscore_group"
local P1 = 0xFFB347FF      -- amber
local P2 = 0x2EC4B6FF      -- teal
local firstRow = 212       -- top of row 1
local rowStep = 104        -- between rows
local listTop = 196
local listHeight = 5 * rowStep + 16

AddScreenGroup(group)

AddScreenTitle(group, "gigscore_title", "gigscore_rule", "GIGSCORE_Title")

-- Backgrounds: the list's panel (one per layout, so a skin may draw each its own way).
local function Background(name, look)
  CreateNodeGroup{name = name, visible = look.visible}
  ConnectChild{parent = group, child = name}
  CreateSprite{name = name .. "_panel", texture = "textures/panel.tex", pos = {x = 200, y = listTop},
               size = {x = look.width, y = listHeight}, color = 0xFFFFFFD8}
  ConnectChild{parent = name, child = name .. "_panel"}
end
Background("FINALSCOREP1_bgcomponents", {visible = true, width = 1290})
Background("FINALSCOREP2_bgcomponents", {visible = false, width = 1290})

-- The songs: title and artist (the screen colours the artist).
CreateNodeGroup{name = "FINALSCOREP1_trackcomponents", pos = {x = -142.5}}
ConnectChild{parent = group, child = "FINALSCOREP1_trackcomponents"}
for i = 1, 5 do
  local row = "FINALSCOREP1_trackListing" .. i
  local y = firstRow + (i - 1) * rowStep
  CreateNodeGroup{name = row, color = 0xFFFFFF00}
  ConnectChild{parent = "FINALSCOREP1_trackcomponents", child = row}
  CreateText{name = row .. "_track", font = "fonts/text.fnt", size = {x = 710, y = 50},
             pos = {x = 372.5, y = y + 26}, xAlign = "Left", yAlign = "Centre"}
  ConnectChild{parent = row, child = row .. "_track"}
  CreateText{name = row .. "_artist", font = "fonts/small.fnt", size = {x = 710, y = 36},
             pos = {x = 372.5, y = y + 66}, xAlign = "Left", yAlign = "Centre"}
  ConnectChild{parent = row, child = row .. "_artist"}
end

-- The score columns: a box of 220 ending at 1460.
local function Scores(player, groupX, boxX, colour, visible)
  local column = "FINALSCORE" .. player .. "_scores"
  CreateNodeGroup{name = column, pos = {x = groupX}, visible = visible}
  ConnectChild{parent = group, child = column}
  for i = 1, 5 do
    local row = "FINALSCORE" .. player .. "_scoreListing" .. i
    CreateNodeGroup{name = row, color = 0xFFFFFF00}
    ConnectChild{parent = column, child = row}
    CreateText{name = row .. "_score", font = "fonts/text.fnt", size = {x = 220, y = 86},
               pos = {x = boxX, y = firstRow + (i - 1) * rowStep + 46}, xAlign = "Right", yAlign = "Centre",
               color = colour}
    ConnectChild{parent = row, child = row .. "_score"}
  end
end
Scores("P1", 10, 1230, P1, true)
Scores("P2", 0, 1240, P2, false)

-- The total bar.
local barTop = listTop + listHeight + 22
CreateNodeGroup{name = "FINALSCOREP1_seperator", pos = {x = 1480, y = barTop - 10}}
ConnectChild{parent = group, child = "FINALSCOREP1_seperator"}
CreateSprite{name = "gigscore_seperator_line", texture = "textures/rule.tex", pos = {x = -804, y = 0},
             size = {x = 804, y = 3}, color = 0xB8A2FF90}
ConnectChild{parent = "FINALSCOREP1_seperator", child = "gigscore_seperator_line"}
CreateNodeGroup{name = "FINALSCOREP1_totalscorebg", pos = {x = 1480, y = barTop}}
ConnectChild{parent = group, child = "FINALSCOREP1_totalscorebg"}
CreateSprite{name = "gigscore_totalscorebg_plate", texture = "textures/panel.tex", pos = {x = -804, y = 0},
             size = {x = 804, y = 112}, color = 0xFFFFFFE8}
ConnectChild{parent = "FINALSCOREP1_totalscorebg", child = "gigscore_totalscorebg_plate"}

-- "Total": centred at 1100, or at 853.5 for two players.
CreateNodeGroup{name = "gigscore_static_place", pos = {x = -24}}
ConnectChild{parent = group, child = "gigscore_static_place"}
CreateText{name = "FINALSCOREP1_totalscoreStatic", text = "GIGSCORE_Total", font = "fonts/text.fnt",
           size = {x = 400, y = 70}, pos = {x = 1024, y = barTop + 78}, color = 0xC9C2E6FF}
ConnectChild{parent = "gigscore_static_place", child = "FINALSCOREP1_totalscoreStatic"}

-- Player 1's name over its total, right-aligned on its column.
CreateNodeGroup{name = "gigscore_p1_place", pos = {x = -300}}
ConnectChild{parent = group, child = "gigscore_p1_place"}
CreateSprite{name = "FINALSCOREP1_namebarfront", texture = "textures/player1.tex", pos = {x = 1550, y = barTop + 44},
             size = {x = 210, y = 3}}
ConnectChild{parent = "gigscore_p1_place", child = "FINALSCOREP1_namebarfront"}
CreateText{name = "FINALSCOREP1_name", font = "fonts/small.fnt", size = {x = 210, y = 36},
           pos = {x = 1550, y = barTop + 24}, xAlign = "Right", yAlign = "Centre", color = P1}
ConnectChild{parent = "gigscore_p1_place", child = "FINALSCOREP1_name"}
CreateText{name = "FINALSCOREP1_totalscore", font = "fonts/title.fnt", fontSize = 52, size = {x = 220, y = 70},
           pos = {x = 1540, y = barTop + 78}, xAlign = "Right", yAlign = "Centre", color = P1}
ConnectChild{parent = "gigscore_p1_place", child = "FINALSCOREP1_totalscore"}

-- Player 2's name and total, shown for two players only.
CreateNodeGroup{name = "FINALSCOREP2_frontcomponents", visible = false}
ConnectChild{parent = group, child = "FINALSCOREP2_frontcomponents"}
CreateSprite{name = "FINALSCOREP2_namebarfront", texture = "textures/player2.tex", pos = {x = 1250, y = barTop + 44},
             size = {x = 210, y = 3}}
ConnectChild{parent = "FINALSCOREP2_frontcomponents", child = "FINALSCOREP2_namebarfront"}
CreateText{name = "FINALSCOREP2_name", font = "fonts/small.fnt", size = {x = 210, y = 36},
           pos = {x = 1250, y = barTop + 24}, xAlign = "Right", yAlign = "Centre", color = P2}
ConnectChild{parent = "FINALSCOREP2_frontcomponents", child = "FINALSCOREP2_name"}
CreateText{name = "FINALSCOREP2_totalscore", font = "fonts/title.fnt", fontSize = 52, size = {x = 220, y = 70},
           pos = {x = 1240, y = barTop + 78}, xAlign = "Right", yAlign = "Centre", color = P2}
ConnectChild{parent = "FINALSCOREP2_frontcomponents", child = "FINALSCOREP2_totalscore"}

AddInfoBarHint(group, "gigscore_hint", {"FRONTEND_InfobarABtn", "FRONTEND_InfobarAccept"})

-- A row comes in: its song from the left, its scores fading up in place.
for i = 1, 5 do
  StartScript{name = "Score" .. i .. "In"}
    local track = "FINALSCOREP1_trackListing" .. i
    SetNode{name = "row_start", node = track, pos = {x = -40}}
    FadeIn{name = "row_fade", node = track, duration = 0.3}
    Move{name = "row_move", node = track, duration = 0.3, translation = {x = 40}, timeCurve = "slow_down_curve"}
    FadeIn{name = "row_p1", node = "FINALSCOREP1_scoreListing" .. i, duration = 0.3}
    FadeIn{name = "row_p2", node = "FINALSCOREP2_scoreListing" .. i, duration = 0.3}
  EndScript()
end

AddFadeScripts(group)
