-- Scoring settings read for every player before the difficulty's own file.
-- A key left out keeps the value read before it.
settings = {
  -- Semitones a sung pitch may be off and still count.
  lenience = 1.0,
  -- Points for a whole song sung on pitch at the 1x multiplier.
  score_total = 1000000,
  -- Smoothing of the pitch caret (1.0 follows the voice at once).
  damping = 1.0,
  MultiplierSettings = {
    -- Page percentages (on pitch) that start the 2x, 3x and 4x windows.
    multiplier_level_2 = 50,
    multiplier_level_3 = 65,
    multiplier_level_4 = 80,
    -- Pages in a row needed to climb to each level.
    num_pages_for_2x_multiplier = 2,
    num_pages_for_3x_multiplier = 2,
    num_pages_for_4x_multiplier = 2,
  },
}
