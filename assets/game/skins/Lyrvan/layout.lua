-- The in-game layout of the game skin "Lyrvan". The game reads the skin's
-- layout from this file, "layout.lua" in the skin folder named by the
-- catalogue's "game_skin" setting; every texture name below is relative to
-- this folder. The textures are drawn at build time by tools/gameskinart.
--
-- Layout space: 1707 x 960, origin top left. Player 1 sings at the bottom,
-- player 2 at the top; "Player3" is the lane both sing in the one-microphone
-- duet (it shares player 1's place). Colours are 0xRRGGBB.

local function lane(p, laneY, lyricY, scoreY, colour)
  local s = "_p" .. p
  local hit = { NoMultiplier = { texture_body = "textures/hit_body" .. s .. "_1.tex",
                                 texture_ends = "textures/hit_end" .. s .. "_1.tex" } }
  for level = 2, 4 do
    local row = {}
    for column = 1, 3 do
      row["texture_body" .. column] = "textures/hit_body" .. s .. "_" .. level .. column .. ".tex"
      row["texture_ends" .. column] = "textures/hit_end" .. s .. "_" .. level .. column .. ".tex"
    end
    hit["Multiplier" .. level] = row
  end
  local bonus = {
    flashTexture = "textures/bonus_flash" .. s .. ".tex",
    plate_x = 1220, plate_y = scoreY + 3, plate_w = 300, plate_h = 46,
    text_x = 1228, text_y = scoreY + 3, text_w = 170, text_h = 46,
  }
  for row = 1, 3 do
    for column = 1, 3 do
      bonus["texture" .. row .. column] = "textures/bonus" .. s .. "_" .. row .. column .. ".tex"
    end
  end
  local feedback = {
    plate_x = 1200, plate_y = scoreY + 2, plate_h = 48, plate_end_width = 24,
    text_x = 0, text_y = scoreY + 2, text_h = 48,
  }
  for i = 1, 5 do
    feedback["body_tex" .. i] = "textures/rating_body" .. i .. ".tex"
    feedback["end_tex" .. i] = "textures/rating_end" .. i .. ".tex"
  end
  return {
    Score = {
      texture = "textures/score" .. s .. ".tex",
      plate_x = 1420, plate_y = scoreY, plate_w = 240, plate_h = 52,
      text_x = 1420, text_y = scoreY, text_w = 240, text_h = 52,
    },
    BonusScore = bonus,
    Feedback = feedback,
    BackPlate = {
      texture_body = "textures/band_body.tex", texture_end = "textures/band_end.tex",
      main_x = 853.5, main_y = laneY, main_w = 1400, main_h = 200,
      gap_size = 0, end_w = 60, end_h = 200,
    },
    Bars = { texture_body = "textures/bar_body" .. s .. ".tex", texture_ends = "textures/bar_end" .. s .. ".tex" },
    HitBars = hit,
    Caret = {
      caret = "textures/caret" .. s .. ".tex", sweep = "textures/sweep" .. s .. ".tex",
      ball = "textures/ball" .. s .. ".tex",
      sweep_width = 220, ball_texture_size = 44, ball_diameter = 26,
    },
    LyricBar = {
      texture_body = "textures/band_body.tex", texture_end = "textures/band_end.tex",
      texture_end_bright = "textures/lyric_end_bright" .. s .. ".tex",
      main_x = 853.5, main_y = lyricY, main_w = 1300, main_h = 96,
      gap_size = 0, end_w = 60, end_h = 96, fade_time = 0.6,
      text_fill_color = colour,
    },
    LeadIn = { texture = "textures/leadin" .. s .. ".tex" },
    SingleMicDuetIndicators = {
      progressBar = "textures/duet_progress" .. s .. ".tex", icon = "textures/duet_icon" .. s .. ".tex",
    },
  }
end

Skin = {
  Borders = { top = "textures/letterbox.tex", bottom = "textures/letterbox.tex" },
  ProgressBar = {
    bd_texture = "textures/progress_back.tex", bd_x = 603.5, bd_y = 14, bd_w = 500, bd_h = 26,
    pb_texture = "textures/progress_bar.tex", pb_x = 611.5, pb_y = 20, pb_w = 484, pb_h = 14,
  },
  TheBug = { texture = "textures/bug.tex", positionX = 1580, positionY = 60,
             inTime = 0.5, idleTime = 4, outTime = 0.5, textOffset = 40 },
  Player1 = lane(1, 640, 838, 482, 0xFFB347),
  Player2 = lane(2, 320, 112, 426, 0x2EC4B6),
  Player3 = lane(3, 640, 838, 482, 0xB8A2FF),
}
