// A scriptable shell platform that records every call in order.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace platform::fake {

// Tests set the script fields before the code under test runs and read `calls` and `boxes` after;
// nothing here resets them.
class FakeShell final : public ShellPlatform {
 public:
  // Script.
  std::deque<ShellEvent> events;
  // ShowErrorBox's result; false by default, so a box counts as not shown though it is still
  // recorded.
  bool canShowBoxes = false;
  // CreateGameWindow's result; false scripts a window that fails to open.
  bool windowCreates = true;
  SoundDeviceResult soundResult = SoundDeviceResult::Ok;
  bool shownNormally = true;
  bool altF4 = false;
  bool controllerConnected = false;

  // Record.
  std::vector<std::string> calls;
  struct Box {
    std::string caption, text;
  };
  // One entry per ShowErrorBox, in call order.
  std::vector<Box> boxes;

  bool PollEvent(ShellEvent* event) override;
  bool ShowErrorBox(const std::string& caption, const std::string& text, bool ownedByWindow) override;
  bool CreateGameWindow(const char* title, int width, int height) override;
  void ShowGameWindow() override;
  void DestroyGameWindow() override;
  void ShowSystemCursor(bool show) override;
  bool IsWindowShownNormally() override;
  void RaiseGameWindow() override;
  bool IsAltF4Down() override;
  bool IsControllerConnected() override { return controllerConnected; }
  SoundDeviceResult OpenSoundDevice() override;
  void CloseSoundDevice() override;

  // True when an entry of calls equals name exactly.
  bool Called(const std::string& name) const;
};

}  // namespace platform::fake
