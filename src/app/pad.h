// The virtual pad: one game controller, the keyboard and the mouse merged into
// one button mask, with the buttons that went down, are held and went up in the
// last update. Main thread only.
//
// A held button gives one press; there is no auto-repeat. Screens that repeat a
// held button time it themselves from the frame time.
//
// Key presses are queued: every key that went down reaches the screens as a
// press, one press per update and in the order they were made, even when a
// long frame saw several (Down twice, or Down then Enter) or saw a key go down
// and up again. A press made while nothing takes input (a screen coming in or
// going out, or busy) is held back for whoever takes input next
// (HoldBackKeyPress).
// Controller and mouse buttons are read as states.
#pragma once

#include <cstdint>

namespace platform {
class InputDevices;
struct KeyboardState;
}  // namespace platform

namespace PadButton {
enum : uint32_t {
  Left = 0x001,
  Right = 0x002,
  Up = 0x004,
  Down = 0x008,
  Accept = 0x010,
  Back = 0x020,
  X = 0x040,
  Y = 0x080,
  Start = 0x100,
  Select = 0x200,
  Erase = 0x400,
};
}

// What a thumb stick gives besides its axes.
namespace StickMode {
enum : int32_t {
  None = -1,        // no buttons
  Directions = 0,   // as the d-pad
  FaceButtons = 1,  // left X, right Back, down Accept, up Y
};
}

// Key presses waiting for their update; a stall long enough for more drops
// the newest (the player has long given up on them).
constexpr int kMaxQueuedKeyPresses = 32;

// A thumb stick counts as pushed beyond this (the controller's left-stick dead zone).
constexpr int32_t kStickButtonThreshold = 7849;
// Thumb value to axis: pushing right or up gives a negative axis.
constexpr float kStickAxisScale = -3.0518044e-5f;
// Screens that steer with a stick's axis (the song wheel, the credits roll)
// ignore it up to this far from the centre.
constexpr float kStickDeadZone = 0.3f;  // axis units, 1 at full push
constexpr float kCursorUnset = -1000.0f;

// A wheel turn as a step down a list: +1 turned towards the user, -1 away,
// 0 still.
inline int WheelStepTowardsUser(int32_t wheelDelta) { return wheelDelta < 0 ? 1 : (wheelDelta > 0 ? -1 : 0); }
// A wheel turn as presses down a list, one a notch: positive towards the user,
// negative away; a turn of less than a notch still counts as one.
int WheelNotchesTowardsUser(int32_t wheelDelta);

class Pad {
 public:
  explicit Pad(uint32_t userIndex) : userIndex_(userIndex) {}

  // One read of the devices; the controller is read only when one was present
  // at start-up. The frame delta is not used by the pad itself.
  void Update(platform::InputDevices& devices, bool controllerPresent, float frameDelta);

  // A bit of mask that is not blocked went down in the last update; with
  // exclusive, any other unblocked press in the same update cancels it.
  bool IsPressed(uint32_t mask, bool exclusive = false) const;
  bool IsHeld(uint32_t mask) const;
  bool IsAnyHeld() const;
  // Consumes presses: the mask's bits leave the pressed mask, and a key press
  // among them is not held back (HoldBackKeyPress) for another taker.
  void ClearPressed(uint32_t mask);
  // Zeroes held, pressed, released and blocked buttons and the stick axes, and
  // drops the key presses still queued.
  void Clear();
  // Nothing takes this update's input: the key press it handed out leaves the
  // pressed buttons and goes back to the head of the queue, so the next update
  // hands it out again. A second call in one update does nothing.
  void HoldBackKeyPress();

  // stick 0 left, 1 right; axis 0 x, 1 y.
  float GetStickAxis(int stick, int axis) const;
  // The pointer over the client area, 0..1 inside it; kCursorUnset before the
  // first read.
  float GetCursorX() const { return cursor_[0]; }
  float GetCursorY() const { return cursor_[1]; }
  // The pointer moved in the last update. Its first sighting and a window
  // that changed size under a resting pointer are not moves.
  bool HasCursorMoved() const;

  void SetBlocked(uint32_t mask) { blocked_ = mask; }
  uint32_t GetBlocked() const { return blocked_; }
  uint32_t GetHeld() const { return held_; }
  uint32_t GetPressed() const { return pressed_; }
  uint32_t GetReleased() const { return released_; }
  bool IsConnected() const { return connected_; }
  // Accept and Back came from the left and right mouse buttons in this update.
  bool IsAcceptFromMouse() const { return mouseAccept_; }
  bool IsBackFromMouse() const { return mouseBack_; }
  // The wheel's turn in the last update, 120 a notch: positive away from the
  // user (forward), negative towards the user.
  int32_t GetMouseWheelDelta() const { return wheelDelta_; }

  void SetStickMode(int stick, int32_t mode);
  int32_t GetStickMode(int stick) const;

 private:
  // Queues the presses of one keyboard read; `buttons` are its held buttons.
  void QueueKeyPresses(const platform::KeyboardState& keys, uint32_t buttons);
  void QueueKeyPress(uint32_t buttons);
  uint32_t TakeKeyPress();

  bool connected_ = false;
  uint32_t userIndex_;
  uint32_t held_ = 0;
  uint32_t pressed_ = 0;
  uint32_t released_ = 0;
  uint32_t blocked_ = 0;
  float axes_[4] = {};  // left x, left y, right x, right y
  float cursor_[2] = {kCursorUnset, kCursorUnset};
  float previousCursor_[2] = {kCursorUnset, kCursorUnset};
  int clientSize_[2] = {0, 0};  // pixels, of the last read that had a size
  int32_t stickModes_[2] = {StickMode::None, StickMode::None};
  bool mouseAccept_ = false;
  bool mouseBack_ = false;
  int32_t wheelDelta_ = 0;
  // The last keyboard read: its keys down (a bit per platform::InputKey) and
  // its buttons; and the buttons the controller and mouse held.
  uint32_t keysDown_ = 0;
  uint32_t keyboardHeld_ = 0;
  uint32_t otherHeld_ = 0;
  // Key presses not yet handed out, oldest first, each as its buttons.
  uint32_t queuedKeyPresses_[kMaxQueuedKeyPresses] = {};
  int queuedKeyCount_ = 0;
  // This update's key press as it left the queue (0: none or held back), and
  // the buttons pressed without it.
  uint32_t handedKeyPress_ = 0;
  uint32_t pressedWithoutKey_ = 0;
};
