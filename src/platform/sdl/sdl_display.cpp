// Displays and their modes from SDL2, and the one GL context on the game
// window. Where a display cannot switch modes (Wayland, Xvfb, a mode it does
// not list) full-screen play uses the desktop's mode and draws into an
// offscreen back buffer of the chosen size, scaled onto the screen.
#include <SDL.h>

#include <cstdio>

#include "platform/gl/gl_render_device.h"
#include "platform/render_context.h"
#include "platform/sdl/sdl_window.h"

namespace platform {
namespace {

DisplayFormat FormatOf(Uint32 sdlFormat) {
  const int bits = SDL_BITSPERPIXEL(sdlFormat);
  const bool alpha = SDL_ISPIXELFORMAT_ALPHA(sdlFormat);
  if (sdlFormat == SDL_PIXELFORMAT_ARGB2101010) return DisplayFormat::A2R10G10B10;
  if (bits == 24) return alpha ? DisplayFormat::A8R8G8B8 : DisplayFormat::X8R8G8B8;
  if (bits == 32) return alpha ? DisplayFormat::A8R8G8B8 : DisplayFormat::X8R8G8B8;
  if (bits == 15) return DisplayFormat::X1R5G5B5;
  if (bits == 16) {
    if (sdlFormat == SDL_PIXELFORMAT_RGB565 || sdlFormat == SDL_PIXELFORMAT_BGR565) return DisplayFormat::R5G6B5;
    return alpha ? DisplayFormat::A1R5G5B5 : DisplayFormat::X1R5G5B5;
  }
  return DisplayFormat::Unknown;
}

// These must be set before SDL_GL_CreateContext, since they only affect contexts created
// afterwards; both device paths call this first.
void SetContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

class SdlDisplayBackend final : public DisplayBackend {
 public:
  bool Start() override {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::printf("SDL video start-up failed: %s\n", SDL_GetError());
      return false;
    }
    return true;
  }

  // SDL reports an error as a negative count; clamping to 0 lets callers loop over nothing.
  int DisplayCount() override {
    const int n = SDL_GetNumVideoDisplays();
    return n > 0 ? n : 0;
  }

  // SDL may return null or an empty name; display 1 then becomes "Display 1".
  std::string DisplayName(int display) override {
    const char* name = SDL_GetDisplayName(display);
    if (name && *name) return name;
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "Display %d", display);
    return fallback;
  }

  // Modes that fail to read or have no positive size are skipped. anyValid records whether any
  // mode had a known format, whichever format was asked for, so the desktop fallback below applies
  // only when the driver lists none at all.
  std::vector<DisplayModeInfo> Modes(int display, DisplayFormat format) override {
    std::vector<DisplayModeInfo> modes;
    bool anyValid = false;
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(display, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
      const DisplayFormat modeFormat = FormatOf(mode.format);
      anyValid = anyValid || modeFormat != DisplayFormat::Unknown;
      if (modeFormat != format) continue;
      // A negative or zero rate from SDL becomes 0, meaning unknown.
      modes.push_back(DisplayModeInfo{static_cast<uint32_t>(mode.refresh_rate > 0 ? mode.refresh_rate : 0),
                                      static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h), format});
    }
    // Some drivers (the offscreen one) list no real mode at all: the desktop's
    // mode is then the one mode the display has.
    DisplayModeInfo desktop;
    if (!anyValid && DesktopMode(display, &desktop) && desktop.format == format && desktop.width > 0 &&
        desktop.height > 0)
      modes.push_back(desktop);
    return modes;
  }

  bool DesktopMode(int display, DisplayModeInfo* out) override {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return false;
    *out = DisplayModeInfo{static_cast<uint32_t>(mode.refresh_rate > 0 ? mode.refresh_rate : 0),
                           static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h), FormatOf(mode.format)};
    return true;
  }

  bool DisplayBounds(int display, int* width, int* height) override {
    SDL_Rect rect;
    if (SDL_GetDisplayBounds(display, &rect) != 0) return false;
    *width = rect.w;
    *height = rect.h;
    return true;
  }

  // The old device is destroyed before anything can fail, so after a failed call Device() is null.
  RenderDevice* CreateDevice(const WindowSetup& setup) override {
    DestroyDevice();
    SDL_Window* window = sdl::GameWindow();
    if (!window) {
      std::printf("No game window to draw in\n");
      return nullptr;
    }
    // The window is sized and placed before the context exists.
    ApplyWindow(window, setup);
    SetContextAttributes();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
      std::printf("OpenGL 3.3 context creation failed: %s\n", SDL_GetError());
      return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    auto* device = new gl::GlRenderDevice(window, context, false);
    // On failure the half-made device is deleted and device_ stays null from the earlier
    // DestroyDevice.
    if (!device->Init() || !device->SetBackBuffer(setup.width, setup.height, false)) {
      delete device;
      return nullptr;
    }
    // Set only after the context is current, because the swap interval applies to the current
    // context.
    SDL_GL_SetSwapInterval(setup.swapInterval);
    device_ = device;
    return device_;
  }

  // Keeps the existing context and only reapplies window, swap interval and back-buffer size;
  // false without a device or window.
  bool ResetDevice(const WindowSetup& setup) override {
    SDL_Window* window = sdl::GameWindow();
    if (!device_ || !window) return false;
    ApplyWindow(window, setup);
    SDL_GL_SetSwapInterval(setup.swapInterval);
    return device_->SetBackBuffer(setup.width, setup.height, false);
  }

  void DestroyDevice() override {
    delete device_;
    device_ = nullptr;
  }

  RenderDevice* Device() override { return device_; }

  // No window counts as not minimised.
  bool IsWindowMinimised() override {
    SDL_Window* window = sdl::GameWindow();
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
  }

  bool SwitchedDisplayMode() override { return switched_; }

 private:
  // switched_ is cleared first so that any path other than a successful mode switch leaves it
  // false.
  void ApplyWindow(SDL_Window* window, const WindowSetup& setup) {
    switched_ = false;
    if (!setup.fullscreen) {
      // Leaving full screen comes before resizing so the size applies to the windowed state.
      SDL_SetWindowFullscreen(window, 0);
      SDL_SetWindowSize(window, setup.width, setup.height);
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(setup.display),
                            SDL_WINDOWPOS_CENTERED_DISPLAY(setup.display));
      return;
    }
    // Without a window manager nobody honours the full-screen request, so the
    // window is first made to cover the display by itself.
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(setup.display, &bounds) == 0) {
      SDL_SetWindowSize(window, bounds.w, bounds.h);
      SDL_SetWindowPosition(window, bounds.x, bounds.y);
    } else {
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(setup.display),
                            SDL_WINDOWPOS_CENTERED_DISPLAY(setup.display));
    }
    SDL_DisplayMode want{};
    want.w = setup.width;
    want.h = setup.height;
    want.refresh_rate = static_cast<int>(setup.refreshRate);
    SDL_DisplayMode closest;
    // The closest mode must match width and height exactly, while its refresh rate may differ;
    // asking for 1024x768 when the closest is 1280x720 falls through to desktop full screen.
    if (SDL_GetClosestDisplayMode(setup.display, &want, &closest) && closest.w == setup.width &&
        closest.h == setup.height && SDL_SetWindowDisplayMode(window, &closest) == 0 &&
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0) {
      switched_ = true;
      return;
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  gl::GlRenderDevice* device_ = nullptr;
  bool switched_ = false;
};

}  // namespace

// Constructed on first call and kept for the life of the process.
DisplayBackend& SdlDisplay() {
  static SdlDisplayBackend backend;
  return backend;
}

RenderDevice* CreateOffscreenRenderDevice(int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::printf("SDL video start-up failed: %s\n", SDL_GetError());
    return nullptr;
  }
  SetContextAttributes();
  // The 64x64 size is irrelevant because drawing goes to a back buffer of width x height (the true
  // argument).
  SDL_Window* window = SDL_CreateWindow("offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) {
    std::printf("SDL window creation failed: %s\n", SDL_GetError());
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::printf("OpenGL 3.3 context creation failed: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, context);
  auto* device = new gl::GlRenderDevice(window, context, true);
  if (!device->Init() || !device->SetBackBuffer(width, height, true)) {
    delete device;
    return nullptr;
  }
  // Interval 0 so Present never waits for a retrace in tests or benchmarks.
  SDL_GL_SetSwapInterval(0);
  return device;
}

}  // namespace platform
