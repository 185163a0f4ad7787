-- The academy's settings.
settings = {
  -- The score a graded attempt must reach to pass (a whole exercise sung on
  -- pitch is worth about 1000000 points, see game/settings/general.lua).
  successScore = 400000,
}
