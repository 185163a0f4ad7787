// The displays, their modes and the one drawing context on the game window.
// One implementation over SDL2 and OpenGL (sdl/, gl/), one scriptable fake
// (fake/) for tests of the display settings and the device's life.
//
// A "display" stands in for a graphics adapter: the game lists each monitor
// SDL reports, in SDL's order, and never skips one, so a display's position in
// the list is also its number.
//
// Main thread only: no other thread ever touches GL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render_device.h"

namespace platform {

// Back-buffer formats in the order the game prefers them.
enum class DisplayFormat : uint32_t {
  Unknown = 0,
  X8R8G8B8,
  A8R8G8B8,
  A2R10G10B10,
  X1R5G5B5,
  A1R5G5B5,
  R5G6B5,
};

struct DisplayModeInfo {
  uint32_t refreshRate = 0;  // Hz; 0 when the system does not know it
  uint32_t width = 0;
  uint32_t height = 0;
  DisplayFormat format = DisplayFormat::Unknown;
};

// How the window and its back buffer are to be set up.
struct WindowSetup {
  int display = 0;
  bool fullscreen = false;
  int width = 800;  // back buffer; window client size when windowed
  int height = 600;
  uint32_t refreshRate = 0;  // full screen only; 0 = any
  int swapInterval = 1;      // 1 waits for the vertical retrace, 0 does not
};

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;

  // Starts the video side; false when no display system is available.
  virtual bool Start() = 0;
  virtual int DisplayCount() = 0;
  virtual std::string DisplayName(int display) = 0;
  // The modes of one format (empty when the display has none in it).
  virtual std::vector<DisplayModeInfo> Modes(int display, DisplayFormat format) = 0;
  virtual bool DesktopMode(int display, DisplayModeInfo* mode) = 0;
  // The monitor's rectangle in pixels.
  virtual bool DisplayBounds(int display, int* width, int* height) = 0;

  // Creates the drawing context on the game window with this setup. Null on
  // failure; the backend owns the device until DestroyDevice. The window has
  // one context: a device made before is destroyed first, whatever the result.
  virtual RenderDevice* CreateDevice(const WindowSetup& setup) = 0;
  // Re-applies window, mode, back buffer and swap interval to the device.
  virtual bool ResetDevice(const WindowSetup& setup) = 0;
  virtual void DestroyDevice() = 0;
  virtual RenderDevice* Device() = 0;
  // The window is minimised or hidden (full-screen play treats this as a lost device).
  virtual bool IsWindowMinimised() = 0;
  // Whether the window really switched the display's mode (false: desktop full
  // screen, the back buffer scaled onto it, and the desktop's refresh rate).
  virtual bool SwitchedDisplayMode() = 0;
};

// The SDL/GL backend over the game window; created on first use.
DisplayBackend& SdlDisplay();

// Creates a hidden window of its own with a GL context and a device whose back
// buffer is an offscreen target of this size (drawing tests, benchmarks).
// Null when GL 3.3 cannot be had. The caller owns the device; deleting it
// closes the window.
RenderDevice* CreateOffscreenRenderDevice(int width, int height);

// Start-up's first steps before the display settings existed: the plain
// context on the game window. Kept so a program without the display side can
// still open a window; InitVideo of the display side replaces them.
bool CreateRenderContext();
void DestroyRenderContext();
bool HasRenderContext();
// Clears the back buffer to black and presents it.
void ClearAndPresentBlack();

}  // namespace platform
