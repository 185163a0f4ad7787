-- Pitch-caret trail: four emitters that the caret spreads along its last
-- step each frame, so the trail stays unbroken at any frame rate. Positions
-- are set by the caret; the numbers below are layout units and seconds.
num_particles = 192
num_emitters  = 4

particle_type = {
  min_age = 0.4, max_age = 0.7,
  min_start_size = 18, max_start_size = 26,
  min_end_size = 3, max_end_size = 6,
  texture_name = "game/skins/Lyrvan/textures/Particle/part01.tex",
}

local function emitter()
  return {
    pos = { x = 0, y = 0 },
    vel = { x = -55, y = 0 },
    vel_rand = { x = 22, y = 18 },
    xRandomness = 0,
    emission_rate = 36,
  }
end

particle_emitters = { emitter(), emitter(), emitter(), emitter() }
