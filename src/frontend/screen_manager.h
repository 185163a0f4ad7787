// The screen manager: every registered screen, the current one and the one
// pending. A requested switch takes effect at the manager's next update: the
// old screen is left (its scene deleted) and the new one entered and updated
// for the first time in the same frame.
//
// Names are unique; registering a second screen of a name is refused, and a
// Debug build stops there, as it does on a switch to a name no screen has
// (app/seam_fault.h). Main thread only. The manager borrows its screens;
// their owner (the registry's caller) keeps them alive while they are
// registered.
#pragma once

#include <string>
#include <vector>

namespace Frontend {

class Screen;

// What a Debug build's stop on a change to an unregistered name tells the
// developer to do.
inline constexpr const char* kUnknownScreenFix =
    "register the screen: a row with that name in src/frontend/registry/screen_table.cpp and the maker of its "
    "class in screen_registry.cpp (or the registrar that makes it at run time); or correct the name, which "
    "must match in exact case";

class ScreenManager {
 public:
  // The index the screen got, or -1 (with a message) for a null screen or a
  // name already taken.
  int AddScreen(Screen* screen);
  // The registered screen of exactly that name (case-sensitive), or null.
  Screen* FindScreen(const std::string& name) const;
  // SetPendingScreen of the named screen; false, with a message, for a name no
  // screen has.
  bool GoToScreen(const std::string& name);
  // The screen is entered from the current one and becomes pending, entered
  // forwards. Null is refused, and so is the current screen itself.
  bool SetPendingScreen(Screen* screen);
  // The current screen's entered-from screen becomes pending, entered by going
  // back; false, with a message, when there is none.
  bool GoBack();
  void Update(float dt);
  // Whether the next Update hands its screen this frame's input: the current
  // screen is active (a screen acts on input only then) and no other is about
  // to replace it. A frame without input keeps its presses for the next one
  // that takes input.
  bool TakesInput() const;
  void Render();
  void PauseAll();
  void ResumeAll();
  void CreateDeviceResourcesAll();
  void Clear();

  Screen* GetCurrentScreen() const { return current_; }
  Screen* GetPendingScreen() const { return pending_; }
  int GetScreenCount() const { return static_cast<int>(screens_.size()); }
  Screen* GetScreen(int index) const;

 private:
  std::vector<Screen*> screens_;
  Screen* current_ = nullptr;
  Screen* pending_ = nullptr;
};

}  // namespace Frontend
