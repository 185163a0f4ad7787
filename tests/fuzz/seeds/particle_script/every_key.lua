num_particles = 32
num_emitters = 2
particle_type = {
  min_age = 0.2, max_age = 0.9,
  min_start_size = 6, max_start_size = 12,
  min_end_size = 0, max_end_size = 3,
  texture_name = "game/skins/Lyrvan/textures/Particle/part02.tex",
}
particle_emitters = {
  { pos = { x = 10, y = 20 }, vel = { x = -30, y = 5 }, vel_rand = { x = 4, y = 9 }, xRandomness = 1, emission_rate = 60 },
  { pos = { x = 15, y = 25 }, vel = { x = 30, y = -5 }, emission_rate = 0.5 },
}
