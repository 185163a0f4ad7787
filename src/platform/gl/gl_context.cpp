// The plain context on the game window, for a program without display
// settings: windowed, at the window's current size.
#include <SDL.h>

#include "platform/render_context.h"
#include "platform/sdl/sdl_window.h"

namespace platform {

bool CreateRenderContext() {
  SDL_Window* window = sdl::GameWindow();
  if (!window) return false;
  WindowSetup setup;
  SDL_GetWindowSize(window, &setup.width, &setup.height);
  setup.swapInterval = 1;
  return SdlDisplay().CreateDevice(setup) != nullptr;
}

void DestroyRenderContext() { SdlDisplay().DestroyDevice(); }

bool HasRenderContext() { return SdlDisplay().Device() != nullptr; }

void ClearAndPresentBlack() {
  RenderDevice* device = SdlDisplay().Device();
  if (!device) return;
  device->BeginScene();
  device->Clear(0xFF000000u);
  device->EndScene();
  device->Present();
}

}  // namespace platform
