#include "app/pad.h"

#include "platform/input.h"

namespace {

using platform::InputKey;

// Up beats Down and Left beats Right within one device.
uint32_t Directions(bool left, bool right, bool up, bool down) {
  uint32_t mask = 0;
  if (left) {
    mask |= PadButton::Left;
  } else if (right) {
    mask |= PadButton::Right;
  }
  if (up) {
    mask |= PadButton::Up;
  } else if (down) {
    mask |= PadButton::Down;
  }
  return mask;
}

uint32_t StickButtons(int32_t mode, int32_t x, int32_t y) {
  const bool pushedLeft = x < -kStickButtonThreshold;
  const bool pushedRight = x > kStickButtonThreshold;
  const bool pushedUp = y > kStickButtonThreshold;
  const bool pushedDown = y < -kStickButtonThreshold;
  uint32_t mask = 0;
  if (mode == StickMode::Directions) {
    if (pushedLeft) mask |= PadButton::Left;
    if (pushedRight) mask |= PadButton::Right;
    if (pushedUp) mask |= PadButton::Up;
    if (pushedDown) mask |= PadButton::Down;
  } else if (mode == StickMode::FaceButtons) {
    if (pushedLeft) mask |= PadButton::X;
    if (pushedRight) mask |= PadButton::Back;
    if (pushedDown) mask |= PadButton::Accept;
    if (pushedUp) mask |= PadButton::Y;
  }
  return mask;
}

uint32_t ControllerButtons(const platform::ControllerState& state, const int32_t modes[2]) {
  namespace CB = platform::ControllerButton;
  const uint16_t b = state.buttons;
  uint32_t mask = Directions(b & CB::DpadLeft, b & CB::DpadRight, b & CB::DpadUp, b & CB::DpadDown);
  if (b & CB::A) mask |= PadButton::Accept;
  if (b & CB::B) mask |= PadButton::Back;
  if (b & CB::X) mask |= PadButton::X;
  if (b & CB::Y) mask |= PadButton::Y;
  if (b & CB::Start) mask |= PadButton::Start;
  if (b & CB::Back) mask |= PadButton::Select;
  mask |= StickButtons(modes[0], state.leftX, state.leftY);
  mask |= StickButtons(modes[1], state.rightX, state.rightY);
  return mask;
}

uint32_t KeyboardButtons(const platform::KeyboardState& keys) {
  const bool left = keys.IsDown(InputKey::Left), right = keys.IsDown(InputKey::Right);
  const bool up = keys.IsDown(InputKey::Up), down = keys.IsDown(InputKey::Down);
  uint32_t mask = Directions(left, right, up, down);
  // The numeric pad's arrows count only with Num Lock off and no arrow key of
  // the same pair down.
  if (!keys.numLock) {
    if (!left && !right)
      mask |= Directions(keys.IsDown(InputKey::Keypad4), keys.IsDown(InputKey::Keypad6), false, false);
    if (!up && !down) mask |= Directions(false, false, keys.IsDown(InputKey::Keypad8), keys.IsDown(InputKey::Keypad2));
  }
  if (keys.IsDown(InputKey::Return) || keys.IsDown(InputKey::KeypadEnter)) mask |= PadButton::Accept;
  if (keys.IsDown(InputKey::Escape)) mask |= PadButton::Back | PadButton::Start;
  if (keys.IsDown(InputKey::Digit1)) mask |= PadButton::X;
  if (keys.IsDown(InputKey::Digit2)) mask |= PadButton::Y;
  if (keys.IsDown(InputKey::Q)) mask |= PadButton::Select;
  if (keys.IsDown(InputKey::Backspace)) mask |= PadButton::Erase;
  return mask;
}

constexpr int kKeyCount = static_cast<int>(InputKey::Count);
static_assert(kKeyCount <= 32, "the keys down are a bit each of one word");

uint32_t KeyBit(InputKey key) { return 1u << static_cast<int>(key); }

// The keys of `bits` down, with the read's Num Lock.
platform::KeyboardState KeysDown(uint32_t bits, bool numLock) {
  platform::KeyboardState keys;
  keys.numLock = numLock;
  for (int key = 0; key < kKeyCount; ++key) keys.down[key] = (bits & (1u << key)) != 0;
  return keys;
}

}  // namespace

int WheelNotchesTowardsUser(int32_t wheelDelta) {
  const int32_t notches = wheelDelta / platform::kWheelUnitsPerNotch;
  if (notches != 0) return -notches;
  return WheelStepTowardsUser(wheelDelta);
}

void Pad::QueueKeyPress(uint32_t buttons) {
  if (buttons == 0 || queuedKeyCount_ >= kMaxQueuedKeyPresses) return;
  queuedKeyPresses_[queuedKeyCount_++] = buttons;
}

uint32_t Pad::TakeKeyPress() {
  if (queuedKeyCount_ == 0) return 0;
  const uint32_t buttons = queuedKeyPresses_[0];
  for (int i = 1; i < queuedKeyCount_; ++i) queuedKeyPresses_[i - 1] = queuedKeyPresses_[i];
  --queuedKeyCount_;
  return buttons;
}

void Pad::QueueKeyPresses(const platform::KeyboardState& keys, uint32_t buttons) {
  uint32_t down = 0, pressedKeys = 0;
  for (int key = 0; key < kKeyCount; ++key)
    if (keys.down[key]) down |= 1u << key;
  for (int i = 0; i < keys.pressCount; ++i) pressedKeys |= KeyBit(keys.presses[i]);
  // Keys held since the last read decide what a press adds, as they would
  // with the state alone: Right while Left is held, or numeric-pad 8 while Up
  // is held, gives nothing; a key released and pressed again gives its press.
  const uint32_t heldThrough = keysDown_ & down & ~pressedKeys;
  const uint32_t heldButtons = KeyboardButtons(KeysDown(heldThrough, keys.numLock));
  uint32_t fromPresses = 0;
  for (int i = 0; i < keys.pressCount; ++i) {
    const uint32_t press =
        KeyboardButtons(KeysDown(heldThrough | KeyBit(keys.presses[i]), keys.numLock)) & ~heldButtons;
    fromPresses |= press;
    QueueKeyPress(press);
  }
  // A key seen down with no press reported for it (a keyboard that gives
  // states only, a key held when the window took the focus) presses as the
  // change of state shows it.
  QueueKeyPress(buttons & ~keyboardHeld_ & ~fromPresses);
  keysDown_ = down;
  keyboardHeld_ = buttons;
}

void Pad::Update(platform::InputDevices& devices, bool controllerPresent, float /*frameDelta*/) {
  const uint32_t previous = held_;
  connected_ = true;
  mouseAccept_ = false;
  mouseBack_ = false;
  uint32_t buttons = 0;  // the controller's and the mouse's

  if (controllerPresent) {
    platform::ControllerState state;
    if (devices.ReadController(&state)) {
      buttons |= ControllerButtons(state, stickModes_);
      axes_[0] = state.leftX * kStickAxisScale;
      axes_[1] = state.leftY * kStickAxisScale;
      axes_[2] = state.rightX * kStickAxisScale;
      axes_[3] = state.rightY * kStickAxisScale;
    } else {
      // An unplugged controller gives nothing, so none of its buttons stays
      // held. It still counts as connected: a pad only stops being connected
      // when the controller layer itself fails.
      axes_[0] = axes_[1] = axes_[2] = axes_[3] = 0.0f;
    }
  }

  uint32_t keyboard = 0;
  if (userIndex_ == 0) {
    platform::KeyboardState keys;
    if (devices.ReadKeyboard(&keys)) {
      keyboard = KeyboardButtons(keys);
      QueueKeyPresses(keys, keyboard);
    } else {
      // Keys pressed for a window that lost the focus are not its to act on.
      queuedKeyCount_ = 0;
      keysDown_ = keyboardHeld_ = 0;
    }

    platform::MouseState mouse;
    if (devices.ReadMouse(&mouse)) {
      previousCursor_[0] = cursor_[0];
      previousCursor_[1] = cursor_[1];
      if (mouse.clientWidth > 0 && mouse.clientHeight > 0) {
        cursor_[0] = static_cast<float>(mouse.x) / static_cast<float>(mouse.clientWidth);
        cursor_[1] = static_cast<float>(mouse.y) / static_cast<float>(mouse.clientHeight);
        // The pointer seen for the first time, or a window that changed size
        // under it, gives a new cursor without the pointer having moved.
        const bool firstSeen = previousCursor_[0] == kCursorUnset;
        const bool resized = mouse.clientWidth != clientSize_[0] || mouse.clientHeight != clientSize_[1];
        if (firstSeen || resized) {
          previousCursor_[0] = cursor_[0];
          previousCursor_[1] = cursor_[1];
        }
        clientSize_[0] = mouse.clientWidth;
        clientSize_[1] = mouse.clientHeight;
      }
      wheelDelta_ = mouse.wheel;
      if (mouse.left) {
        buttons |= PadButton::Accept;
        mouseAccept_ = true;
      }
      if (mouse.right) {
        buttons |= PadButton::Back;
        mouseBack_ = true;
      }
    }
  }

  // One queued key press per update. A button the controller or mouse has
  // held all along is not pressed again by a key, as a second source of one
  // held button changes nothing.
  handedKeyPress_ = TakeKeyPress();
  const uint32_t keyPress = handedKeyPress_ & ~(otherHeld_ & buttons);
  const uint32_t all = buttons | keyboard;
  pressedWithoutKey_ = all & ~previous & buttons;
  pressed_ = pressedWithoutKey_ | keyPress;
  released_ = previous & ~all;
  held_ = all;
  otherHeld_ = buttons;
}

bool Pad::IsPressed(uint32_t mask, bool exclusive) const {
  const uint32_t live = pressed_ & ~blocked_;
  if ((live & mask) == 0) return false;
  if (exclusive && (live & ~mask) != 0) return false;
  return true;
}

bool Pad::IsHeld(uint32_t mask) const { return (held_ & mask & ~blocked_) != 0; }

bool Pad::IsAnyHeld() const { return (held_ & ~blocked_) != 0; }

void Pad::ClearPressed(uint32_t mask) {
  pressed_ &= ~mask;
  // A key press consumed is not held back for anyone later.
  if ((handedKeyPress_ & mask) != 0) handedKeyPress_ = 0;
}

void Pad::HoldBackKeyPress() {
  if (handedKeyPress_ == 0) return;
  pressed_ = pressedWithoutKey_;
  // A full queue drops its newest, as a stall does.
  const int kept = queuedKeyCount_ < kMaxQueuedKeyPresses ? queuedKeyCount_ : kMaxQueuedKeyPresses - 1;
  for (int i = kept; i > 0; --i) queuedKeyPresses_[i] = queuedKeyPresses_[i - 1];
  queuedKeyPresses_[0] = handedKeyPress_;
  queuedKeyCount_ = kept + 1;
  handedKeyPress_ = 0;
}

void Pad::Clear() {
  held_ = pressed_ = released_ = blocked_ = 0;
  handedKeyPress_ = pressedWithoutKey_ = 0;
  // What is still held presses again once input is let through.
  keysDown_ = keyboardHeld_ = otherHeld_ = 0;
  queuedKeyCount_ = 0;
  axes_[0] = axes_[1] = axes_[2] = axes_[3] = 0.0f;
}

float Pad::GetStickAxis(int stick, int axis) const {
  if (stick < 0 || stick > 1 || axis < 0 || axis > 1) return 0.0f;
  return axes_[stick * 2 + axis];
}

bool Pad::HasCursorMoved() const { return cursor_[0] != previousCursor_[0] || cursor_[1] != previousCursor_[1]; }

void Pad::SetStickMode(int stick, int32_t mode) {
  if (stick == 0 || stick == 1) stickModes_[stick] = mode;
}

int32_t Pad::GetStickMode(int stick) const { return (stick == 0 || stick == 1) ? stickModes_[stick] : StickMode::None; }
