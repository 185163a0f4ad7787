-- Scoring settings of the easy difficulty, read after general.lua.
settings = {
  lenience = 1.5,
  score_total = 1000000,
  damping = 1.0,
  MultiplierSettings = {
    multiplier_level_2 = 40,
    multiplier_level_3 = 55,
    multiplier_level_4 = 70,
    num_pages_for_2x_multiplier = 1,
    num_pages_for_3x_multiplier = 2,
    num_pages_for_4x_multiplier = 2,
  },
}
