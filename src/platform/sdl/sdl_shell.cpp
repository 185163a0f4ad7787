// SDL2 stands in for the Win32 window, its message queue, MessageBoxW and the
// DirectSound output device check.
//
// - One SDL event is taken per PollEvent, translated to a ShellEvent.
// - Typed text comes only from SDL_TEXTINPUT, which never carries Enter,
//   Backspace or other control characters.
// - SIGINT and SIGTERM are the program's own (platform/quit_signal.h, set up
//   before SDL, which then leaves them alone); the main loop takes them as a
//   window close, so both end the program through the normal shut-down.
#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/audio_output.h"
#include "platform/sdl/sdl_window.h"
#include "platform/shell.h"

namespace platform {
namespace sdl {
namespace {
// The one game window, null until CreateGameWindow succeeds and again after DestroyGameWindow;
// GameWindow hands it to the render and input layers, whose focus checks fail while it is null.
SDL_Window* g_window = nullptr;
// The mixer's device id while OpenSoundDevice has it open, 0 otherwise.
SDL_AudioDeviceID g_audioDevice = 0;
}  // namespace

SDL_Window* GameWindow() { return g_window; }

}  // namespace sdl

namespace {

// Only the keys the shell reacts to get their own value; both Enter keys map to Enter, and every
// other scancode becomes Other.
ShellKey TranslateKey(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_BACKSPACE:
      return ShellKey::Backspace;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return ShellKey::Enter;
    case SDL_SCANCODE_ESCAPE:
      return ShellKey::Escape;
    case SDL_SCANCODE_F4:
      return ShellKey::F4;
    default:
      return ShellKey::Other;
  }
}

std::string Lowered(std::string text) {
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
  // which it does not accept.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class SdlShellPlatform final : public ShellPlatform {
 public:
  bool PollEvent(ShellEvent* out) override {
    // Until CreateGameWindow has started the events subsystem there is nothing to poll, so the
    // queue reads as empty.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    SDL_Event e;
    if (!SDL_PollEvent(&e)) return false;
    *out = ShellEvent{};
    switch (e.type) {
      case SDL_QUIT:
        out->type = ShellEventType::WindowClose;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            out->type = ShellEventType::WindowClose;
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            out->type = ShellEventType::Minimized;
            break;
          case SDL_WINDOWEVENT_RESTORED:
            out->type = ShellEventType::Restored;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            out->type = ShellEventType::FocusGained;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            out->type = ShellEventType::FocusLost;
            break;
          // Window events not listed still return true as Other, so a caller that loops until
          // false keeps draining the queue.
          default:
            out->type = ShellEventType::Other;
            break;
        }
        break;
      case SDL_KEYDOWN:
        // Key repeats are not filtered here: a held key yields a KeyDown for each repeat SDL
        // sends.
        out->type = ShellEventType::KeyDown;
        out->key = TranslateKey(e.key.keysym.scancode);
        break;
      case SDL_TEXTINPUT:
        out->type = ShellEventType::TextInput;
        out->text = e.text.text;
        break;
      // Both output and capture devices come through here; isCapture lets the caller ignore
      // capture devices.
      case SDL_AUDIODEVICEADDED:
      case SDL_AUDIODEVICEREMOVED:
        out->type =
            e.type == SDL_AUDIODEVICEADDED ? ShellEventType::AudioDeviceAdded : ShellEventType::AudioDeviceRemoved;
        out->deviceId = e.adevice.which;
        out->isCapture = e.adevice.iscapture != 0;
        break;
      default:
        out->type = ShellEventType::Other;
        break;
    }
    return true;
  }

  bool ShowErrorBox(const std::string& caption, const std::string& text, bool ownedByWindow) override {
    // With no window yet, g_window is null and the box has no owner either way.
    SDL_Window* owner = ownedByWindow ? sdl::g_window : nullptr;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), owner) == 0;
  }

  bool CreateGameWindow(const char* title, int width, int height) override {
    // The controller subsystem starts here too, so IsControllerConnected and the input devices
    // find it running.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
      std::printf("SDL video start-up failed: %s\n", SDL_GetError());
      return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // A null driver name counts as "". If SDL fell back to "dummy" with SDL_VIDEODRIVER unset, the
    // window is refused; with SDL_VIDEODRIVER=dummy it is accepted.
    if (IsInvisibleVideoDriver(driver ? driver : "", SDL_getenv("SDL_VIDEODRIVER"))) {
      std::printf("No display found: the game needs a graphical desktop (X11 or Wayland) to open its window.\n");
      std::fflush(stdout);
      // Undoes this call's start-up so a later attempt begins from nothing.
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
      return false;
    }
    // These attributes must be set before the window is created to apply to its OpenGL context:
    // 3.3 core profile, double buffered, 24-bit depth.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Created hidden; ShowGameWindow reveals it once the caller is ready.
    sdl::g_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!sdl::g_window) {
      std::printf("SDL window creation failed: %s\n", SDL_GetError());
      return false;
    }
    // The pad and cursor are polled every frame; motion events would only flood the queue.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_CONTROLLERAXISMOTION, SDL_IGNORE);
    SDL_EventState(SDL_JOYAXISMOTION, SDL_IGNORE);
    SDL_DisableScreenSaver();
    // Turns on the SDL_TEXTINPUT events that PollEvent reports as TextInput.
    SDL_StartTextInput();
    return true;
  }

  void ShowGameWindow() override {
    if (sdl::g_window) SDL_ShowWindow(sdl::g_window);
  }

  void DestroyGameWindow() override {
    if (sdl::g_window) {
      SDL_StopTextInput();
      SDL_DestroyWindow(sdl::g_window);
      // Clearing the pointer makes every later window call here a no-op and GameWindow return
      // null.
      sdl::g_window = nullptr;
    }
  }

  void ShowSystemCursor(bool show) override {
    // SDL_ShowCursor needs the video subsystem.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  }

  bool IsWindowShownNormally() override {
    if (!sdl::g_window) return false;
    Uint32 flags = SDL_GetWindowFlags(sdl::g_window);
    return !(flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN | SDL_WINDOW_MAXIMIZED));
  }

  void RaiseGameWindow() override {
    if (sdl::g_window) SDL_RaiseWindow(sdl::g_window);
  }

  bool IsAltF4Down() override {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    // SDL's key array reflects the events pumped so far, so it is as current as the last
    // PollEvent.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    return keys[SDL_SCANCODE_F4] && (keys[SDL_SCANCODE_LALT] || keys[SDL_SCANCODE_RALT]);
  }

  // The game's one output device is the mixer's (platform/audio_output.h).
  bool IsControllerConnected() override {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return false;
    // Any joystick SDL recognises as a game controller counts, not only the first.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i)) return true;
    return false;
  }

  SoundDeviceResult OpenSoundDevice() override {
    switch (OpenAudioOutputDevice()) {
      case AudioDeviceOpenResult::Ok:
        // The device id is recorded only when the open succeeds.
        sdl::g_audioDevice = AudioOutputDeviceId();
        return SoundDeviceResult::Ok;
      case AudioDeviceOpenResult::NoDevice:
        return SoundDeviceResult::NoDevice;
      case AudioDeviceOpenResult::Busy:
        return SoundDeviceResult::Busy;
      case AudioDeviceOpenResult::Failed:
        // Failed leaves the switch and reaches the final return, as would any value outside the
        // four.
        break;
    }
    return SoundDeviceResult::Failed;
  }

  void CloseSoundDevice() override {
    CloseAudioOutputDevice();
    sdl::g_audioDevice = 0;
  }
};

}  // namespace

bool IsInvisibleVideoDriver(const std::string& driver, const char* requested) {
  const std::string name = Lowered(driver);
  if (name != "offscreen" && name != "dummy") return false;
  // The check is a substring match with case ignored: "X11,DUMMY" also accepts "dummy", and a null
  // request always refuses an invisible driver.
  return !requested || Lowered(requested).find(name) == std::string::npos;
}

ShellPlatform& SdlShell() {
  static SdlShellPlatform shell;
  return shell;
}

}  // namespace platform
