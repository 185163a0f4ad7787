#include "platform/fake/fake_input.h"

namespace platform::fake {

void FakeInputDevices::SetKeys(std::initializer_list<InputKey> keys) {
  bool numLock = keyboard.numLock;
  keyboard = KeyboardState{};
  keyboard.numLock = numLock;
  for (InputKey key : keys) keyboard.down[static_cast<int>(key)] = true;
}

bool FakeInputDevices::ReadController(ControllerState* out) {
  if (!controllerPresent || !controllerAttached) return false;
  *out = controller;
  return true;
}

bool FakeInputDevices::ReadKeyboard(KeyboardState* out) {
  if (!focused) return false;
  *out = keyboard;
  return true;
}

bool FakeInputDevices::ReadMouse(MouseState* out) {
  if (!focused) return false;
  *out = mouse;
  mouse.wheel = 0;  // the movement is consumed by the read
  return true;
}

}  // namespace platform::fake
