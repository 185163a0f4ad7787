num_particles = 16
num_emitters = 2
particle_type = { min_age = 1, max_age = 2, min_start_size = 4, max_start_size = 8, min_end_size = 1, max_end_size = 2 }
particle_emitters = { { pos = { x = 1, y = 2 }, vel = { x = 0, y = 0 }, emission_rate = -10 },
                      { pos = { x = 1, y = 2 }, vel = { x = 0, y = 0 }, emission_rate = -1e-30 } }
