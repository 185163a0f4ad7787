-- Pitch-caret trail: four emitters that the caret spreads along its last
-- step each frame, so the trail stays unbroken at any frame rate. Positions
-- are set by the caret; the numbers below are layout units and seconds.
num_particles = 160
num_emitters  = 4

particle_type = {
  min_age = 0.45, max_age = 0.8,
  min_start_size = 22, max_start_size = 30,
  min_end_size = 4, max_end_size = 8,
  texture_name = "game/skins/Lyrvan/textures/Particle/part01.tex",
}

local function emitter()
  return {
    pos = { x = 0, y = 0 },
    vel = { x = -40, y = 0 },
    vel_rand = { x = 18, y = 14 },
    xRandomness = 0,
    emission_rate = 28,
  }
end

particle_emitters = { emitter(), emitter(), emitter(), emitter() }
