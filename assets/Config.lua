-- Debug switches read at start-up.
Config = {
  draw_profiler = false,
  draw_safe_zone = false,
  draw_FPS = false,
}
