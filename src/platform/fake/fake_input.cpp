/*
 * Implements the scripted input devices. The test writes keyboard, mouse and controller state
 * directly, while PressKey also queues a press in pending_, which the next ReadKeyboard merges in
 * and clears.
 */
#include "platform/fake/fake_input.h"

#include <algorithm>

namespace platform::fake {

// pending_ is not touched, so presses queued before this call still reach the next read.
void FakeInputDevices::SetKeys(std::initializer_list<InputKey> keys) {
  bool numLock = keyboard.numLock;
  keyboard = KeyboardState{};
  keyboard.numLock = numLock;
  for (InputKey key : keys) keyboard.down[static_cast<int>(key)] = true;
}

void FakeInputDevices::PressKey(InputKey key) {
  keyboard.down[static_cast<int>(key)] = true;
  pending_.down[static_cast<int>(key)] = true;
  pending_.AddPress(key);
}

void FakeInputDevices::ReleaseKey(InputKey key) { keyboard.down[static_cast<int>(key)] = false; }

// Needs both flags; an attached controller that is not present also fails.
bool FakeInputDevices::ReadController(ControllerState* out) {
  if (!controllerPresent || !controllerAttached) return false;
  *out = controller;
  return true;
}

bool FakeInputDevices::ReadKeyboard(KeyboardState* out) {
  // The read takes the presses whether or not the window has the focus.
  KeyboardState pending = pending_;
  // Cleared before the focus check, so presses made while unfocused are dropped rather than
  // delivered later.
  pending_ = KeyboardState{};
  if (!focused) return false;
  *out = keyboard;
  // OR-ing keeps a tapped key down for this one read even though keyboard already shows it
  // released.
  for (int key = 0; key < static_cast<int>(InputKey::Count); ++key) out->down[key] |= pending.down[key];
  std::copy(pending.presses, pending.presses + pending.pressCount, out->presses);
  out->pressCount = pending.pressCount;
  return true;
}

bool FakeInputDevices::ReadMouse(MouseState* out) {
  if (!focused) return false;
  *out = mouse;
  mouse.wheel = 0;  // the movement is consumed by the read
  return true;
}

}  // namespace platform::fake
