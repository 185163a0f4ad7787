// The OpenGL 3.3 core context of the game window, loaded through libepoxy.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

#include "platform/render_context.h"
#include "platform/sdl/sdl_window.h"

namespace platform {
namespace {
SDL_GLContext g_context = nullptr;
}

bool CreateRenderContext() {
  SDL_Window* window = sdl::GameWindow();
  if (!window) return false;
  g_context = SDL_GL_CreateContext(window);
  if (!g_context) {
    std::printf("OpenGL 3.3 context creation failed: %s\n", SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(window, g_context);
  return true;
}

void DestroyRenderContext() {
  if (g_context) {
    SDL_GL_DeleteContext(g_context);
    g_context = nullptr;
  }
}

bool HasRenderContext() { return g_context != nullptr; }

void ClearAndPresentBlack() {
  if (!g_context) return;
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(sdl::GameWindow());
}

}  // namespace platform
