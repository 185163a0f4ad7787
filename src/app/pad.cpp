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
    if (!left && !right) mask |= Directions(keys.IsDown(InputKey::Keypad4), keys.IsDown(InputKey::Keypad6), false, false);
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

}  // namespace

void Pad::Update(platform::InputDevices& devices, bool controllerPresent, float /*frameDelta*/) {
  const uint32_t previous = held_;
  connected_ = true;
  mouseAccept_ = false;
  mouseBack_ = false;
  uint32_t buttons = 0;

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

  if (userIndex_ == 0) {
    platform::KeyboardState keys;
    if (devices.ReadKeyboard(&keys)) buttons |= KeyboardButtons(keys);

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

  pressed_ = buttons & ~previous;
  released_ = previous & ~buttons;
  held_ = buttons;
}

bool Pad::IsPressed(uint32_t mask, bool exclusive) const {
  const uint32_t live = pressed_ & ~blocked_;
  if ((live & mask) == 0) return false;
  if (exclusive && (live & ~mask) != 0) return false;
  return true;
}

bool Pad::IsHeld(uint32_t mask) const { return (held_ & mask & ~blocked_) != 0; }

bool Pad::IsAnyHeld() const { return (held_ & ~blocked_) != 0; }

void Pad::ClearPressed(uint32_t mask) { pressed_ &= ~mask; }

void Pad::Clear() {
  held_ = pressed_ = released_ = blocked_ = 0;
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
