-- Pitch-caret trail: four emitters that the caret spreads along its last
-- step each frame, so the trail stays unbroken at any frame rate. Positions
-- are set by the caret; the numbers below are layout units and seconds.
num_particles = 224
num_emitters  = 4

particle_type = {
  min_age = 0.35, max_age = 0.6,
  min_start_size = 14, max_start_size = 22,
  min_end_size = 2, max_end_size = 5,
  texture_name = "game/skins/Lyrvan/textures/Particle/part01.tex",
}

local function emitter()
  return {
    pos = { x = 0, y = 0 },
    vel = { x = -70, y = 0 },
    vel_rand = { x = 26, y = 22 },
    xRandomness = 0,
    emission_rate = 44,
  }
end

particle_emitters = { emitter(), emitter(), emitter(), emitter() }
