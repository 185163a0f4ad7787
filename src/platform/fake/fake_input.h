// Scripted input devices: tests set the state the next reads return.
#pragma once

#include <initializer_list>

#include "platform/input.h"

namespace platform::fake {

class FakeInputDevices final : public InputDevices {
 public:
  bool controllerPresent = false;
  bool controllerAttached = true;  // false: reads fail as for an unplugged controller
  ControllerState controller;
  bool focused = true;
  KeyboardState keyboard;
  MouseState mouse;
  int opens = 0;
  int closes = 0;

  // Only the given keys down (Num Lock is left as it is). No press events:
  // the pad sees a press only from the change of state between two reads.
  void SetKeys(std::initializer_list<InputKey> keys);
  // Key events between two reads, as the system's keyboard delivers them: the
  // key goes down with a press the next read reports (in order with the
  // others) and stays down until released. A key pressed and released before
  // the next read still reads down once, as a tap does.
  void PressKey(InputKey key);
  void ReleaseKey(InputKey key);
  void TapKey(InputKey key) {
    PressKey(key);
    ReleaseKey(key);
  }
  // Turns the wheel by whole notches before the next read: positive away
  // from the user, negative towards.
  void TurnWheel(int notchesAway) { mouse.wheel += notchesAway * kWheelUnitsPerNotch; }

  void Open() override { ++opens; }
  void Close() override { ++closes; }
  bool ControllerPresent() override { return controllerPresent; }
  bool ReadController(ControllerState* out) override;
  bool ReadKeyboard(KeyboardState* out) override;
  bool ReadMouse(MouseState* out) override;

 private:
  KeyboardState pending_;  // presses since the last read, and the keys they put down
};

}  // namespace platform::fake
