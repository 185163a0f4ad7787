num_particles = 1e300
num_emitters = 1e300
particle_type = { min_age = 1e38, max_age = -1e38, min_start_size = 0/0, max_start_size = 1/0,
                  min_end_size = -1/0, max_end_size = 1e38, texture_name = "x.tex" }
particle_emitters = { { pos = { x = 1e38, y = -1e38 }, vel = { x = 1e38, y = 1e38 },
                        vel_rand = { x = 1e38, y = 1e38 }, emission_rate = 1e38 } }
