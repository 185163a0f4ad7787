-- Scoring settings of the hard difficulty, read after general.lua.
settings = {
  lenience = 0.5,
  score_total = 1000000,
  damping = 1.0,
  MultiplierSettings = {
    multiplier_level_2 = 60,
    multiplier_level_3 = 75,
    multiplier_level_4 = 88,
    num_pages_for_2x_multiplier = 2,
    num_pages_for_3x_multiplier = 3,
    num_pages_for_4x_multiplier = 3,
  },
}
