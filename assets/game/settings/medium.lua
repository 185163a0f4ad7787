-- Scoring settings of the medium difficulty, read after general.lua.
settings = {
  lenience = 1.0,
  score_total = 1000000,
  damping = 1.0,
  MultiplierSettings = {
    multiplier_level_2 = 50,
    multiplier_level_3 = 65,
    multiplier_level_4 = 80,
    num_pages_for_2x_multiplier = 2,
    num_pages_for_3x_multiplier = 2,
    num_pages_for_4x_multiplier = 2,
  },
}
