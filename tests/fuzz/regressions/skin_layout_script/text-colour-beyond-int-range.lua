Skin = { Player1 = { LyricBar = { text_fill_color = 1e300 } }, Player2 = { LyricBar = { text_fill_color = -1e300 } }, Player3 = { LyricBar = { text_fill_color = 0/0 } } }
