num_particles = 0
num_emitters = 3
particle_type = 7
particle_emitters = { { emission_rate = 100 }, "x", { pos = 5, vel = { x = "a" }, emission_rate = 1e9 } }
