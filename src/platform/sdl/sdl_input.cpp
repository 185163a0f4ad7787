// Keyboard, mouse and controller state from SDL for the virtual pad.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/input.h"
#include "platform/sdl/sdl_window.h"

namespace platform {
namespace {

SDL_Scancode ScancodeOf(InputKey key) {
  switch (key) {
    case InputKey::Left:
      return SDL_SCANCODE_LEFT;
    case InputKey::Right:
      return SDL_SCANCODE_RIGHT;
    case InputKey::Up:
      return SDL_SCANCODE_UP;
    case InputKey::Down:
      return SDL_SCANCODE_DOWN;
    case InputKey::Keypad4:
      return SDL_SCANCODE_KP_4;
    case InputKey::Keypad6:
      return SDL_SCANCODE_KP_6;
    case InputKey::Keypad8:
      return SDL_SCANCODE_KP_8;
    case InputKey::Keypad2:
      return SDL_SCANCODE_KP_2;
    case InputKey::Return:
      return SDL_SCANCODE_RETURN;
    case InputKey::KeypadEnter:
      return SDL_SCANCODE_KP_ENTER;
    case InputKey::Escape:
      return SDL_SCANCODE_ESCAPE;
    case InputKey::Digit1:
      return SDL_SCANCODE_1;
    case InputKey::Digit2:
      return SDL_SCANCODE_2;
    case InputKey::Q:
      return SDL_SCANCODE_Q;
    case InputKey::Backspace:
      return SDL_SCANCODE_BACKSPACE;
    case InputKey::Count:
      break;
  }
  return SDL_SCANCODE_UNKNOWN;
}

class SdlInputDevices final : public InputDevices {
 public:
  void Open() override {
    Close();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_IsGameController(i)) {
        controller_ = SDL_GameControllerOpen(i);
        if (controller_ != nullptr) break;
      }
    }
    wheel_.store(0);
    {
      std::lock_guard<std::mutex> lock(keysMutex_);
      pending_ = KeyboardState{};
    }
    clickedButtons_.store(0);
    SDL_AddEventWatch(WatchEvents, this);
    watching_ = true;
  }

  void Close() override {
    if (watching_) SDL_DelEventWatch(WatchEvents, this);
    watching_ = false;
    if (controller_ != nullptr) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
  }

  bool ControllerPresent() override { return controller_ != nullptr; }

  bool ReadController(ControllerState* out) override {
    if (controller_ == nullptr || !SDL_GameControllerGetAttached(controller_)) return false;
    struct Mapping {
      SDL_GameControllerButton button;
      uint16_t bit;
    };
    static const Mapping kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, ControllerButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, ControllerButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, ControllerButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, ControllerButton::DpadRight},
        {SDL_CONTROLLER_BUTTON_START, ControllerButton::Start},
        {SDL_CONTROLLER_BUTTON_BACK, ControllerButton::Back},
        {SDL_CONTROLLER_BUTTON_A, ControllerButton::A},
        {SDL_CONTROLLER_BUTTON_B, ControllerButton::B},
        {SDL_CONTROLLER_BUTTON_X, ControllerButton::X},
        {SDL_CONTROLLER_BUTTON_Y, ControllerButton::Y},
    };
    ControllerState state;
    for (const Mapping& mapping : kButtons) {
      if (SDL_GameControllerGetButton(controller_, mapping.button)) state.buttons |= mapping.bit;
    }
    state.leftX = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX);
    state.leftY = ThumbYUpPositive(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY));
    state.rightX = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_RIGHTX);
    state.rightY = ThumbYUpPositive(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_RIGHTY));
    *out = state;
    return true;
  }

  bool ReadKeyboard(KeyboardState* out) override {
    // A tap that went down and up since the last read still counts as down
    // for this one, and every press since then is handed over in order: the
    // state alone would lose them whenever a frame runs long.
    KeyboardState state;
    {
      std::lock_guard<std::mutex> lock(keysMutex_);
      state = pending_;
      pending_ = KeyboardState{};
    }
    if (!Focused()) return false;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int key = 0; key < static_cast<int>(InputKey::Count); ++key) {
      const SDL_Scancode code = ScancodeOf(static_cast<InputKey>(key));
      state.down[key] = state.down[key] || (code < count && keys[code] != 0);
    }
    state.numLock = (SDL_GetModState() & KMOD_NUM) != 0;
    *out = state;
    return true;
  }

  bool ReadMouse(MouseState* out) override {
    SDL_Window* window = sdl::GameWindow();
    const uint32_t clicked = clickedButtons_.exchange(0);
    if (!Focused()) return false;
    MouseState state;
    int x = 0, y = 0;
    const Uint32 buttons = SDL_GetMouseState(&x, &y);
    if (SDL_GetMouseFocus() != window) {
      // Outside the window SDL keeps the last inside position; the desktop
      // position tells where the pointer really is.
      int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
      SDL_GetGlobalMouseState(&globalX, &globalY);
      SDL_GetWindowPosition(window, &windowX, &windowY);
      x = globalX - windowX;
      y = globalY - windowY;
    }
    state.x = x;
    state.y = y;
    SDL_GetWindowSize(window, &state.clientWidth, &state.clientHeight);
    state.left = ((buttons | clicked) & SDL_BUTTON_LMASK) != 0;
    state.right = ((buttons | clicked) & SDL_BUTTON_RMASK) != 0;
    state.wheel = wheel_.exchange(0);
    *out = state;
    return true;
  }

 private:
  static bool Focused() {
    SDL_Window* window = sdl::GameWindow();
    return window != nullptr && SDL_GetKeyboardFocus() == window;
  }

  // Sees every event as it is queued: the wheel's movement, and each key
  // and button that went down, until the next read takes them.
  static int WatchEvents(void* self, SDL_Event* event) {
    SdlInputDevices& devices = *static_cast<SdlInputDevices*>(self);
    if (event->type == SDL_MOUSEWHEEL) {
      // SDL's y is positive for a turn away from the user, as ours is,
      // unless the system flips it (natural scrolling).
      int notches = event->wheel.y;
      if (event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      devices.wheel_.fetch_add(notches * kWheelUnitsPerNotch);
    } else if (event->type == SDL_KEYDOWN && !event->key.repeat) {
      for (int key = 0; key < static_cast<int>(InputKey::Count); ++key) {
        if (ScancodeOf(static_cast<InputKey>(key)) != event->key.keysym.scancode) continue;
        std::lock_guard<std::mutex> lock(devices.keysMutex_);
        devices.pending_.down[key] = true;
        devices.pending_.AddPress(static_cast<InputKey>(key));
      }
    } else if (event->type == SDL_MOUSEBUTTONDOWN &&
               (event->button.button == SDL_BUTTON_LEFT || event->button.button == SDL_BUTTON_RIGHT)) {
      devices.clickedButtons_.fetch_or(SDL_BUTTON(event->button.button));
    }
    return 1;
  }

  SDL_GameController* controller_ = nullptr;
  std::atomic<int> wheel_{0};
  // Keys that went down since the last read (`down`) and their presses in
  // order; events may be queued on another thread than the reader's.
  std::mutex keysMutex_;
  KeyboardState pending_;
  std::atomic<uint32_t> clickedButtons_{0};  // SDL_BUTTON masks
  bool watching_ = false;
};

}  // namespace

InputDevices& SystemInputDevices() {
  static SdlInputDevices devices;
  return devices;
}

}  // namespace platform
