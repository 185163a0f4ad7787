/*
 * Implements the scriptable shell: calls that act on the window, cursor, error boxes or sound
 * append their name to `calls`, and queries return the field a test set beforehand. PollEvent
 * hands out the scripted events oldest first until the queue is empty.
 */
#include "platform/fake/fake_shell.h"

#include <algorithm>

namespace platform::fake {

bool FakeShell::PollEvent(ShellEvent* event) {
  // An empty queue returns false and leaves *event as it was.
  if (events.empty()) return false;
  *event = events.front();
  events.pop_front();
  return true;
}

// The box is recorded whether or not it can be shown; the result is only canShowBoxes, and the
// last argument is ignored.
bool FakeShell::ShowErrorBox(const std::string& caption, const std::string& text, bool) {
  calls.push_back("ShowErrorBox");
  boxes.push_back({caption, text});
  return canShowBoxes;
}

bool FakeShell::CreateGameWindow(const char* title, int width, int height) {
  // Records e.g. "CreateGameWindow Title 640x480"; title must not be null, as a std::string is
  // built from it.
  calls.push_back("CreateGameWindow " + std::string(title) + " " + std::to_string(width) + "x" +
                  std::to_string(height));
  return windowCreates;
}

void FakeShell::ShowGameWindow() { calls.push_back("ShowGameWindow"); }
void FakeShell::DestroyGameWindow() { calls.push_back("DestroyGameWindow"); }
void FakeShell::ShowSystemCursor(bool show) { calls.push_back(show ? "ShowCursor" : "HideCursor"); }
bool FakeShell::IsWindowShownNormally() { return shownNormally; }
void FakeShell::RaiseGameWindow() { calls.push_back("RaiseGameWindow"); }
bool FakeShell::IsAltF4Down() { return altF4; }

SoundDeviceResult FakeShell::OpenSoundDevice() {
  calls.push_back("OpenSoundDevice");
  return soundResult;
}

void FakeShell::CloseSoundDevice() { calls.push_back("CloseSoundDevice"); }

// Matches whole entries only, so "CreateGameWindow" does not find a recorded "CreateGameWindow
// Title 640x480".
bool FakeShell::Called(const std::string& name) const {
  return std::find(calls.begin(), calls.end(), name) != calls.end();
}

}  // namespace platform::fake
