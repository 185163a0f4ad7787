// The window, its events, message boxes and the sound and render devices as the
// application shell sees them. One implementation over SDL2 (sdl/), one
// recording fake (fake/) for tests of start-up, the main loop and shut-down.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class ShellEventType {
  None,
  WindowClose,  // the user closed the window, or SIGINT/SIGTERM arrived
  Minimized,
  Restored,
  FocusGained,
  FocusLost,
  KeyDown,    // key holds the key
  TextInput,  // text holds UTF-8 typed text (never control characters)
  AudioDeviceAdded,
  AudioDeviceRemoved,  // deviceId/isCapture say which
  Other,
};

enum class ShellKey { Other, Backspace, Enter, Escape, F4 };

struct ShellEvent {
  ShellEventType type = ShellEventType::None;
  ShellKey key = ShellKey::Other;
  std::string text;
  uint32_t deviceId = 0;
  bool isCapture = false;
};

enum class SoundDeviceResult { Ok, NoDevice, Busy, Failed };

class ShellPlatform {
 public:
  virtual ~ShellPlatform() = default;

  // Takes the next waiting event; false when none waits.
  virtual bool PollEvent(ShellEvent* event) = 0;

  // Modal error box with an OK button; false when no display could show it.
  virtual bool ShowErrorBox(const std::string& caption, const std::string& text, bool ownedByWindow) = 0;

  virtual bool CreateGameWindow(const char* title, int width, int height) = 0;
  virtual void ShowGameWindow() = 0;
  virtual void DestroyGameWindow() = 0;
  virtual void ShowSystemCursor(bool show) = 0;
  // Shown, not minimised and not maximised (SW_SHOWNORMAL).
  virtual bool IsWindowShownNormally() = 0;
  virtual void RaiseGameWindow() = 0;
  // F4 held together with either Alt key.
  virtual bool IsAltF4Down() = 0;
  // A game controller is connected now (the start-up probe of controller 0).
  virtual bool IsControllerConnected() = 0;

  // The game's one audio output device.
  virtual SoundDeviceResult OpenSoundDevice() = 0;
  virtual void CloseSoundDevice() = 0;
};

// Video drivers that show nothing a person can see ("offscreen", "dummy"): SDL
// falls back to them when there is no display, and the game would then run
// invisibly. They are accepted only when named in requested (SDL_VIDEODRIVER,
// case ignored), as headless tools do.
bool IsInvisibleVideoDriver(const std::string& driver, const char* requested);

// The SDL2 shell; created on first use, lives until exit.
ShellPlatform& SdlShell();

}  // namespace platform
