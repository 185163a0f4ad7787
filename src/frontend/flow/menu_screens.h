// Menu screens: the main menu and the five menus below it. Each is a
// LyrvanGenericMenuScreen, a screen with one scene menu named like the screen
// whose buttons ("M_button01", ...) are nodes of its script; choosing an item
// sets the player count of the current game set-up (when the menu has one) and
// changes to the item's screen. Back leads to the menu above.
//
//   "MainMenu"      scripts/mainmenu.lua  Back: "TitleScreen"
//   "QuickPlay"     scripts/quick.lua     Back: "MainMenu"
//   "SinglePlayer"  scripts/singlep.lua   Back: "MainMenu"
//   "Multiplayer"   scripts/multip.lua    Back: "MainMenu"
//   "Personalise"   scripts/personal.lua  Back: where it came from
//   "Options"       scripts/options.lua   Back: where it came from
//
// QuickPlay, SinglePlayer and Multiplayer become the frontend's return screen
// when left, the screen the song selects go back to. The highlight survives
// going back. Main thread only; menus borrow the pointer, menu video and
// menus' marks of their world's services.
#pragma once

#include <string>
#include <vector>

#include "frontend/generic_menu.h"
#include "frontend/screen.h"

namespace Frontend {

// The singers are counted by the screen that starts a song, not by the menus
// on the way to it.
struct MenuEntry {
  const char* target;  // the screen the item leads to
  bool slowFade;       // the screen fades out over kSongSelectFadeOut first
};

class LyrvanGenericMenuScreen : public Screen {
 public:
  static constexpr float kSongSelectFadeOut = 1.0f;  // seconds, towards a song select

  LyrvanGenericMenuScreen(std::string name, std::string script, std::vector<MenuEntry> entries, std::string back,
                          ScreenWorld world);

  void Update(float dt) override;
  void UpdateActive(float dt) override;
  void HandleInput() override;
  void Render() override;
  void OnEnterBegin() override;
  void OnLeave() override;
  void OnActive() override;
  void OnExitBegin() override;

  LyrvanGenericMenu& GetMenu() { return menu_; }
  const std::vector<MenuEntry>& GetEntries() const { return entries_; }

 protected:
  // Whether entering keeps the highlight of the last visit: coming back to it
  // (by Back, after a song, from a lesson) does; coming in afresh from the
  // menu behind it does not.
  virtual bool KeepsHighlight() const;
  // Extra scene set-up after the base entry.
  virtual void OnMenuEntered() {}
  // Whether leaving makes this menu the return screen of the song selects.
  virtual bool IsReturnScreen() const { return false; }

 private:
  void Choose(int index);

  LyrvanGenericMenu menu_;
  std::vector<MenuEntry> entries_;
  std::string back_;  // "" goes back to where it came from
  bool entered_ = false;
  bool goingBack_ = false;
};

class MainMenuScreen final : public LyrvanGenericMenuScreen {
 public:
  MainMenuScreen(std::string name, ScreenWorld world);

 protected:
  bool KeepsHighlight() const override;
  void OnMenuEntered() override;
};

class QuickPlayScreen final : public LyrvanGenericMenuScreen {
 public:
  QuickPlayScreen(std::string name, ScreenWorld world);

 protected:
  void OnMenuEntered() override;
  bool IsReturnScreen() const override { return true; }
};

class SinglePlayerScreen final : public LyrvanGenericMenuScreen {
 public:
  SinglePlayerScreen(std::string name, ScreenWorld world);

 protected:
  void OnMenuEntered() override;
  bool IsReturnScreen() const override { return true; }
};

class MultiplayerScreen final : public LyrvanGenericMenuScreen {
 public:
  MultiplayerScreen(std::string name, ScreenWorld world);

 protected:
  bool IsReturnScreen() const override { return true; }
};

class PersonaliseScreen final : public LyrvanGenericMenuScreen {
 public:
  PersonaliseScreen(std::string name, ScreenWorld world);

  void UpdateActive(float dt) override;
  // Its first active frame takes no input; a key pressed then acts in the next.
  bool IsBusy() const override { return activeFrames_ == 1; }

 protected:
  void OnMenuEntered() override;

 private:
  int activeFrames_ = 0;  // since entry, counted up to 2
};

class OptionsScreen final : public LyrvanGenericMenuScreen {
 public:
  OptionsScreen(std::string name, ScreenWorld world);

 protected:
  void OnMenuEntered() override;
};

// "ChallengeMode" and "PerformancePredictor": screens no menu leads to; no
// scene, Accept does nothing and Back goes back.
class DeadEndScreen : public Screen {
 public:
  DeadEndScreen(std::string name, ScreenWorld world);
  void HandleInput() override;
};

class ChallengeModeScreen final : public DeadEndScreen {
 public:
  using DeadEndScreen::DeadEndScreen;
};

class PerformancePredictorScreen final : public DeadEndScreen {
 public:
  using DeadEndScreen::DeadEndScreen;
};

}  // namespace Frontend
