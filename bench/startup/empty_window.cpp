// The yardstick for the game's cold start: the least a program can do to show
// a frame on this machine. It opens an SDL window with an OpenGL 3.3 core
// context as the game asks for one, clears it, presents one frame and prints
// "first-frame <seconds>" on the monotonic clock, then ends. With
// --full-screen the window is made full-screen on the desktop first, as the
// game's default settings make theirs (without a window manager, SDL waits for
// one to answer that request).
//
// With --memory it is the yardstick of memory instead: the same window and
// context, presenting a second of frames at the game's swap interval, then
// "peak-kb <VmHWM>" of this small process. A program that links the game's
// libraries would count their pages and start-up as the window's.
//
//   bench_empty_window [--full-screen | --memory]
#include <SDL.h>
#include <epoxy/gl.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr int kWidth = 1280;  // the game's window in its default settings
constexpr int kHeight = 720;
constexpr int kMemoryFrames = 60;  // a second at 60 Hz: the driver's buffers and threads all made

// A field of /proc/self/status in kB ("VmHWM"); 0 when missing.
double StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size());
  return 0.0;
}

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  const bool fullScreen = argc == 2 && std::strcmp(argv[1], "--full-screen") == 0;
  const bool memory = argc == 2 && std::strcmp(argv[1], "--memory") == 0;
  // The subsystems the game's window starts with.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | (memory ? SDL_INIT_GAMECONTROLLER : 0)) != 0) {
    std::printf("SDL start-up failed: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("Empty window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::printf("no window with a GL context: %s\n", SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  if (fullScreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {}
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  std::printf("first-frame %.6f\n", MonotonicSeconds());
  std::fflush(stdout);
  if (memory) {
    SDL_GL_SetSwapInterval(1);  // the game's default (vsync on)
    for (int frame = 1; frame < kMemoryFrames; ++frame) {
      while (SDL_PollEvent(&event)) {}
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      SDL_GL_SwapWindow(window);
    }
    glFinish();
    std::printf("peak-kb %.0f\n", StatusKb("VmHWM"));
    std::fflush(stdout);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
