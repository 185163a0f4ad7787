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

  for i = 1, #items do
    local name = menu .. "_button0" .. i
    CreateSprite{name = name, texture = "textures/menus/button.tex", size = {x = 520, y = 96},
                  pos = {x = centreX, y = firstY + (i - 1) * step}, drawOrigin = "Centre"}
    ConnectChild{parent = group, child = name}
  end

  CreateSprite{name = menu .. "_SLButton", texture = "textures/menus/button_sl.tex", size = {x = 560, y = 136},
                pos = {x = centreX, y = firstY}, drawOrigin = "Centre", visible = false}
  ConnectChild{parent = group, child = menu .. "_SLButton"}
  CreateSprite{name = menu .. "_HLButton", texture = "textures/menus/button_hl.tex", size = {x = 560, y = 136},
                pos = {x = centreX, y = firstY}, drawOrigin = "Centre"}
  ConnectChild{parent = group, child = menu .. "_HLButton"}

  for i = 1, #items do
    local name = items[i][2] or (menu .. "_text0" .. i)
    CreateText{name = name, text = items[i][1], font = "fonts/text.fnt",
                size = {x = 520, y = 96}, pos = {x = centreX, y = firstY + (i - 1) * step}}
    ConnectChild{parent = group, child = name}
  end

  AddInfoBarHint(group, menu .. "_Hint", MenuHintKeys)

  StartScript{name = "OnEnter"}
    if m.onEnter then m.onEnter() end
    SlideIn(group)
  EndScript()
  StartScript{name = "OnExit"}
    FadeAway(group)
  EndScript()
end
