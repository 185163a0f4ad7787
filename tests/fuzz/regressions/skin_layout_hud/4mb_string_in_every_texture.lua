-- One 4 MB string in every texture field of the game skin's layout: 167
-- copies with the skin folder in front, 1.2 GB for a 2 KB script.
local s = string.rep("t", 4 * 1024 * 1024)
local function fill(keys, t)
  t = t or {}
  for _, key in ipairs(keys) do t[key] = s end
  return t
end
local bonus, feedback, multiplier = {}, {}, {}
for row = 1, 3 do
  for column = 1, 3 do bonus[#bonus + 1] = "texture" .. row .. column end
end
bonus[#bonus + 1] = "flashTexture"
for i = 1, 5 do
  feedback[#feedback + 1] = "body_tex" .. i
  feedback[#feedback + 1] = "end_tex" .. i
end
for column = 1, 3 do
  multiplier[#multiplier + 1] = "texture_body" .. column
  multiplier[#multiplier + 1] = "texture_ends" .. column
end
local function player()
  return {
    Score = fill({ "texture" }),
    BonusScore = fill(bonus),
    Feedback = fill(feedback),
    BackPlate = fill({ "texture_body", "texture_end" }),
    Bars = fill({ "texture_body", "texture_ends" }),
    HitBars = {
      NoMultiplier = fill({ "texture_body", "texture_ends" }),
      Multiplier2 = fill(multiplier),
      Multiplier3 = fill(multiplier),
      Multiplier4 = fill(multiplier),
    },
    Caret = fill({ "caret", "sweep", "ball" }),
    LyricBar = fill({ "texture_body", "texture_end", "texture_end_bright" }),
    LeadIn = fill({ "texture" }),
    SingleMicDuetIndicators = fill({ "progressBar", "icon" }),
  }
end
Skin = {
  Borders = fill({ "top", "bottom" }),
  ProgressBar = fill({ "bd_texture", "pb_texture" }),
  TheBug = fill({ "texture" }),
  Player1 = player(),
  Player2 = player(),
  Player3 = player(),
}
