// Internal to the platform layer: the one SDL window shared by the shell, the
// render context and the input layer.
#pragma once

struct SDL_Window;

namespace platform::sdl {

SDL_Window* GameWindow();

}  // namespace platform::sdl
