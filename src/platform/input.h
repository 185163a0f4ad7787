// Keyboard, mouse and game-controller state for the virtual pad, read once per
// frame. Everything is in the terms of the original devices: controller buttons
// as XInput bits and thumb sticks with y positive upwards.
#pragma once

#include <cstdint>

namespace platform {

// The keys the pad reads, by physical position.
enum class InputKey : int {
  Left,
  Right,
  Up,
  Down,
  Keypad4,
  Keypad6,
  Keypad8,
  Keypad2,
  Return,
  KeypadEnter,
  Escape,
  Digit1,
  Digit2,
  Q,
  Backspace,
  Count
};

// Key presses kept between two reads; a frame that runs longer than it takes
// to press this many keys loses the rest.
constexpr int kMaxKeyPresses = 32;

struct KeyboardState {
  // Down now, or went down and up again since the previous read (a tap shorter
  // than a frame is down for one read).
  bool down[static_cast<int>(InputKey::Count)] = {};
  bool numLock = false;
  // Every key that went down since the previous read, oldest first; the
  // system's repeat of a held key is no press. A key pressed twice between two
  // reads is here twice, though `down` can show it only once.
  InputKey presses[kMaxKeyPresses] = {};
  int pressCount = 0;

  bool IsDown(InputKey key) const { return down[static_cast<int>(key)]; }
  // Adds a press (dropped when the list is full).
  void AddPress(InputKey key) {
    if (pressCount < kMaxKeyPresses) presses[pressCount++] = key;
  }
};

// Controller button bits, as XInput numbers them.
namespace ControllerButton {
enum : uint16_t {
  DpadUp = 0x0001,
  DpadDown = 0x0002,
  DpadLeft = 0x0004,
  DpadRight = 0x0008,
  Start = 0x0010,
  Back = 0x0020,
  A = 0x1000,
  B = 0x2000,
  X = 0x4000,
  Y = 0x8000,
};
}

// Thumb y as SDL gives it (down positive) to the pad's (up positive). -1 - y
// maps the whole range onto itself: -32768 (full up) gives 32767.
inline int16_t ThumbYUpPositive(int16_t downPositive) { return static_cast<int16_t>(-1 - downPositive); }

struct ControllerState {
  uint16_t buttons = 0;
  // -32768..32767; y is positive when the stick is pushed up.
  int16_t leftX = 0, leftY = 0, rightX = 0, rightY = 0;
};

struct MouseState {
  // Pointer position relative to the window's client area, in the same units
  // as its size; negative or beyond the size when outside it.
  int x = 0, y = 0;
  int clientWidth = 0, clientHeight = 0;
  bool left = false, right = false;
  // Movement since the previous read, kWheelUnitsPerNotch a notch: positive
  // when the wheel turns away from the user (forward), negative towards.
  int wheel = 0;
};

constexpr int kWheelUnitsPerNotch = 120;

class InputDevices {
 public:
  virtual ~InputDevices() = default;
  // Prepares keyboard and mouse access and takes the first game controller
  // connected now; a controller plugged in later is not read.
  virtual void Open() = 0;
  virtual void Close() = 0;
  // A controller was found at Open.
  virtual bool ControllerPresent() = 0;
  // False when the controller cannot be read (unplugged).
  virtual bool ReadController(ControllerState* out) = 0;
  // False while the game window does not have the input focus: the keyboard and
  // mouse then give nothing, as devices held for the foreground window do.
  virtual bool ReadKeyboard(KeyboardState* out) = 0;
  virtual bool ReadMouse(MouseState* out) = 0;
};

// Over the game window's keyboard and mouse and the first SDL game controller.
InputDevices& SystemInputDevices();

}  // namespace platform
