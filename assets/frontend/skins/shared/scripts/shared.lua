-- Built first into every screen's scene. It must not define the commands a
-- screen starts or waits for ("background", "OnEnter", "OnEnter_Normal",
-- "OnEnter_Gig", "OnExit", "OnExit_Back"): the first of a name wins, and
-- these belong to each screen.
-- Names made here start with "Shared_".

-- A soft dark band along the bottom, where screens put their hints.
CreateSprite{name = "Shared_InfoBand", texture = "textures/panel.tex",
             pos = {x = -20, y = 880}, size = {x = 1747, y = 100}, color = 0xFFFFFFB0}
ConnectChild{parent = "root", child = "Shared_InfoBand"}

-- The pieces most screens share. Every node keeps the name the caller gives,
-- since the screens look their nodes up by name.

-- A screen's top group, connected below root and clear until its enter script
-- fades it up. Returns a function that connects a node below the group.
function AddScreenGroup(group)
  CreateNodeGroup{name = group, color = 0xFFFFFF00}
  ConnectChild{parent = "root", child = group}
  return function(child) ConnectChild{parent = group, child = child} end
end

-- The title at the top left (string key `key`) and the short amber rule under it.
function AddScreenTitle(parent, titleName, ruleName, key)
  CreateText{name = titleName, text = key, font = "fonts/title.fnt",
             size = {x = 1400, y = 90}, pos = {x = 150, y = 70}, xAlign = "Left"}
  ConnectChild{parent = parent, child = titleName}
  CreateSprite{name = ruleName, texture = "textures/player1.tex", size = {x = 120, y = 6}, pos = {x = 152, y = 168}}
  ConnectChild{parent = parent, child = ruleName}
end

-- The usual hint: A accepts, B goes back.
MenuHintKeys = {"FRONTEND_InfobarABtn", "FRONTEND_InfobarAccept", "FRONTEND_InfobarBBtn", "FRONTEND_InfobarBack"}

-- The hint on the info band: a string key or a table of keys shown one after
-- the other (nil leaves it for the screen to fill); width in layout units.
function AddInfoBarHint(parent, name, keys, width)
  CreateText{name = name, text = keys, font = "fonts/small.fnt", size = {x = width or 1400, y = 80},
             pos = {x = 150, y = 920}, xAlign = "Left", color = 0xC9C2E6FF}
  ConnectChild{parent = parent, child = name}
end

-- A scrolling list's pieces under `l.parent`, named from `l.prefix` as the
-- scrolling menu looks them up: four row buttons and texts from l.rowY down by
-- l.rowStep, the up and down arrow keys at l.upY and l.downY with their
-- highlights, and the two players' row highlights. Sizes in layout units;
-- l.buttonsHidden leaves the row buttons for the screen to show.
function AddScrollingList(l)
  local x = l.x
  local function add(child) ConnectChild{parent = l.parent, child = child} end
  for r = 1, 4 do
    local name = l.prefix .. "_Scroll_Button_" .. r
    CreateSprite{name = name, texture = "textures/menus/button.tex", size = {x = l.buttonWidth, y = 72},
                 pos = {x = x, y = l.rowY + (r - 1) * l.rowStep}, drawOrigin = "Centre",
                 visible = not l.buttonsHidden}
    add(name)
  end
  local arrows = {{"Up", "Up", l.upY, "TEAM_ArrowUp"}, {"Down", "Dn", l.downY, "TEAM_ArrowDown"}}
  for i = 1, 2 do
    local a = arrows[i]
    CreateSprite{name = l.prefix .. "_Scroll_" .. a[1], texture = "textures/keyboard/key.tex",
                 size = {x = 110, y = 52}, pos = {x = x, y = a[3]}, drawOrigin = "Centre"}
    add(l.prefix .. "_Scroll_" .. a[1])
    CreateSprite{name = l.prefix .. "_Scroll_HLButton_" .. a[2], texture = "textures/keyboard/key_hl.tex",
                 size = {x = 134, y = 76}, pos = {x = x, y = a[3]}, drawOrigin = "Centre", color = 0xFFFFFF00}
    add(l.prefix .. "_Scroll_HLButton_" .. a[2])
    CreateText{name = l.prefix .. "_Arrow_" .. a[1], text = a[4], font = "fonts/text.fnt", size = {x = 110, y = 52},
               pos = {x = x, y = a[3]}}
    add(l.prefix .. "_Arrow_" .. a[1])
  end
  CreateSprite{name = l.prefix .. "_Scroll_UpHL", texture = "textures/keyboard/key_hl.tex", size = {x = 134, y = 76},
               pos = {x = x, y = l.upY}, drawOrigin = "Centre", visible = false}
  add(l.prefix .. "_Scroll_UpHL")
  for p = 1, 2 do
    local player = "P" .. p
    CreateSprite{name = l.prefix .. "_Scroll_HLButton_" .. player, texture = "textures/menus/button_hl.tex",
                 size = {x = l.highlightWidth, y = 108}, pos = {x = x, y = l.rowY}, drawOrigin = "Centre",
                 visible = false}
    add(l.prefix .. "_Scroll_HLButton_" .. player)
  end
  for r = 1, 4 do
    CreateText{name = l.prefix .. "_Scroll_Text_" .. r, font = "fonts/text.fnt", size = {x = l.textWidth, y = 72},
               pos = {x = x, y = l.rowY + (r - 1) * l.rowStep}}
    add(l.prefix .. "_Scroll_Text_" .. r)
  end
end

-- Commands for an enter or exit script (seconds default to 0.3 in, 0.25 out).
-- SlideIn: the node fades up while it moves 40 units in from the left.
function SlideIn(node, seconds)
  seconds = seconds or 0.3
  SetNode{name = "enter_start", node = node, pos = {x = -40}}
  FadeIn{name = "enter_fade", node = node, duration = seconds}
  Move{name = "enter_move", node = node, duration = seconds, translation = {x = 40}}
  Sleep{name = "enter_hold", duration = seconds}
end

function FadeUp(node, seconds)
  seconds = seconds or 0.3
  FadeIn{name = "enter_fade", node = node, duration = seconds}
  Sleep{name = "enter_hold", duration = seconds}
end

function FadeAway(node, seconds)
  seconds = seconds or 0.25
  FadeOut{name = "exit_fade", node = node, duration = seconds}
  Sleep{name = "exit_hold", duration = seconds}
end

-- A screen's "OnEnter" and "OnExit": it slides in (or only fades up), and fades away.
function AddSlideInScripts(node, enterSeconds, exitSeconds)
  StartScript{name = "OnEnter"}
    SlideIn(node, enterSeconds)
  EndScript()
  StartScript{name = "OnExit"}
    FadeAway(node, exitSeconds)
  EndScript()
end

function AddFadeScripts(node, enterSeconds, exitSeconds)
  StartScript{name = "OnEnter"}
    FadeUp(node, enterSeconds)
  EndScript()
  StartScript{name = "OnExit"}
    FadeAway(node, exitSeconds)
  EndScript()
end

-- A column of buttons as the menus look them up: the plates, the mark left on
-- the chosen one (hidden), the pulsing highlight (both on the first button),
-- then the texts over the plates.
--   c.parent          the group they join
--   c.keys            the string keys of the texts, in item order
--   c.x               the column's centre, layout units
--   c.firstY, c.step  the first button's centre and the step between them
--                     (none for one button), or
--   c.y(i)            the centre of button i
--   c.menu            names the nodes "menu_button0i", "menu_SLButton",
--                     "menu_HLButton", "menu_text0i"; or name them with
--   c.button(i), c.text(i), c.highlight, c.selected (false: no mark)
--   c.size, c.highlightSize, c.textSize  {x, y}: 520 x 96, 560 x 136, c.size
function AddButtonColumn(c)
  local y = c.y or function(i) return c.firstY + (i - 1) * (c.step or 0) end
  local button = c.button or function(i) return c.menu .. "_button0" .. i end
  local text = c.text or function(i) return c.menu .. "_text0" .. i end
  local selected = c.selected
  if selected == nil then selected = c.menu .. "_SLButton" end
  local highlight = c.highlight or (c.menu .. "_HLButton")
  local size = c.size or {x = 520, y = 96}
  local highlightSize = c.highlightSize or {x = 560, y = 136}
  local textSize = c.textSize or size
  local function add(child) ConnectChild{parent = c.parent, child = child} end

  for i = 1, #c.keys do
    CreateSprite{name = button(i), texture = "textures/menus/button.tex", size = {x = size.x, y = size.y},
                 pos = {x = c.x, y = y(i)}, drawOrigin = "Centre"}
    add(button(i))
  end
  if selected then
    CreateSprite{name = selected, texture = "textures/menus/button_sl.tex",
                 size = {x = highlightSize.x, y = highlightSize.y}, pos = {x = c.x, y = y(1)}, drawOrigin = "Centre",
                 visible = false}
    add(selected)
  end
  CreateSprite{name = highlight, texture = "textures/menus/button_hl.tex",
               size = {x = highlightSize.x, y = highlightSize.y}, pos = {x = c.x, y = y(1)}, drawOrigin = "Centre"}
  add(highlight)
  for i = 1, #c.keys do
    CreateText{name = text(i), text = c.keys[i], font = "fonts/text.fnt", size = {x = textSize.x, y = textSize.y},
               pos = {x = c.x, y = y(i)}}
    add(text(i))
  end
end

-- A pause menu's "Show_Pause" and "Hide_Pause": the node fades in and out
-- over what plays behind it.
function AddPauseScripts(node)
  StartScript{name = "Show_Pause"}
    FadeIn{name = "show_fade", node = node, duration = 0.25}
    Sleep{name = "show_hold", duration = 0.25}
  EndScript()
  StartScript{name = "Hide_Pause"}
    FadeOut{name = "hide_fade", node = node, duration = 0.2}
    Sleep{name = "hide_hold", duration = 0.2}
  EndScript()
end

-- The two teams' colours, rules and member plates, team 1 first.
TeamColour = {0xFFB347FF, 0x2EC4B6FF}
TeamRule = {"textures/player1.tex", "textures/player2.tex"}
TeamPlate = {"textures/team/plate_team1.tex", "textures/team/plate_team2.tex"}

-- Team k's column as the team screens look it up: a panel "prefix_Panel_k",
-- the team's name "scorebreakdown_Team_k_txt" over its rule
-- "prefix_TeamRule_k", the four member plates "scorebreakdown_Name_k_m", then
-- their texts "scorebreakdown_Name_k_m_txt". Layout units:
--   t.parent, t.prefix, t.k, t.x       the group, the own names' prefix, the team, the centre
--   t.panel {x, y}, t.panelY           the panel's size and centre
--   t.nameWidth, t.nameY, t.ruleY      the name's width and centre, the rule's centre
--   t.plate, t.plateSize {x, y}        the member plates' texture and size
--   t.textWidth, t.memberY(m)          the member texts' width, member m's centre
--   t.overPlates(x)                    optional: nodes between the plates and their texts
function AddTeamColumn(t)
  local k, x = t.k, t.x
  local function add(child) ConnectChild{parent = t.parent, child = child} end
  CreateSprite{name = t.prefix .. "_Panel_" .. k, texture = "textures/panel.tex", size = {x = t.panel.x, y = t.panel.y},
               pos = {x = x, y = t.panelY}, drawOrigin = "Centre", color = 0xFFFFFFD0}
  add(t.prefix .. "_Panel_" .. k)
  CreateText{name = "scorebreakdown_Team_" .. k .. "_txt", font = "fonts/text.fnt",
             size = {x = t.nameWidth, y = 60}, pos = {x = x, y = t.nameY}, color = TeamColour[k]}
  add("scorebreakdown_Team_" .. k .. "_txt")
  CreateSprite{name = t.prefix .. "_TeamRule_" .. k, texture = TeamRule[k], size = {x = 160, y = 4},
               pos = {x = x, y = t.ruleY}, drawOrigin = "Centre"}
  add(t.prefix .. "_TeamRule_" .. k)
  for m = 1, 4 do
    CreateSprite{name = "scorebreakdown_Name_" .. k .. "_" .. m, texture = t.plate,
                 size = {x = t.plateSize.x, y = t.plateSize.y}, pos = {x = x, y = t.memberY(m)}, drawOrigin = "Centre"}
    add("scorebreakdown_Name_" .. k .. "_" .. m)
  end
  if t.overPlates then t.overPlates(x) end
  for m = 1, 4 do
    CreateText{name = "scorebreakdown_Name_" .. k .. "_" .. m .. "_txt", font = "fonts/text.fnt",
               size = {x = t.textWidth, y = t.plateSize.y}, pos = {x = x, y = t.memberY(m)}}
    add("scorebreakdown_Name_" .. k .. "_" .. m .. "_txt")
  end
end

-- The menus' common scene (scripts/mainmenu.lua, quick.lua, singlep.lua,
-- multip.lua, personal.lua, options.lua call it). A menu named m finds its
-- buttons as "m_button01".. (centred plates, one per item in the screen's item
-- order), the pulsing highlight "m_HLButton" (same centre as the chosen
-- button) and the mark "m_SLButton" it leaves on the chosen one.
--   menu    the menu's name
--   title   the string key of its title
--   items   { {string key [, text node name]}, ... } in the screen's item order
--   firstY  centre of the first button, layout units
--   onEnter optional: commands added at the start of "OnEnter"
function BuildMenuScreen(m)
  local menu = m.menu
  local items = m.items
  local centreX = 853.5       -- layout units
  local firstY = m.firstY
  local step = 112            -- between button centres
  local group = menu .. "_Group"

  AddScreenGroup(group)
  AddScreenTitle(group, menu .. "_Title", menu .. "_Rule", m.title)

  local keys, texts = {}, {}
  for i = 1, #items do
    keys[i] = items[i][1]
    texts[i] = items[i][2] or (menu .. "_text0" .. i)
  end
  AddButtonColumn{parent = group, menu = menu, keys = keys, x = centreX, firstY = firstY, step = step,
                  text = function(i) return texts[i] end}

  AddInfoBarHint(group, menu .. "_Hint", MenuHintKeys)

  StartScript{name = "OnEnter"}
    if m.onEnter then m.onEnter() end
    SlideIn(group)
  EndScript()
  StartScript{name = "OnExit"}
    FadeAway(group)
  EndScript()
end
