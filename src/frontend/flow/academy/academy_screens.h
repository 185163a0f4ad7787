// The academy's two own screens.
//
// AcademyIntroScreen ("AcademyIntro", scripts/Acad_T.lua): the academy's title.
// Entry plays the academy's menu video "frontend/skins/shared/SAMenu.vid" and
// writes the key hints into "AcademyTitle_InfoBarOverlay" (Back with its key,
// as the menus show it); Accept or Start
// goes on to "AcademyIntroVideo", Back goes back (both play SoundEvent::ProIntro).
// Going on switches the menu video off; going back gives the menus the skin's
// own video again.
//
// AcademyMenuScreen ("AcademyMenu", scripts/Acad_MM.lua): the menu "AcademyMenu"
// of five items, the first screens of the warm-ups and the four lessons
// (Academy::kMenuTargets). An item is offered only while its first screen is
// registered (a plan left unbuilt for want of settings or songs offers none)
// and, for lesson k, while its lock byte is 0. Entry refreshes the microphone
// list, starts the menu video and a muted microphone monitor for one singer;
// leaving for a lesson switches the menu video off.
// While microphone 1 (index 0) is missing, a box asks for it: "Leave" goes to
// the return screen (the menu the academy was chosen from), "Retry" looks for
// microphones again. Back goes to "SinglePlayer".
//
// Main thread only; both borrow the menu video, message box, microphones and
// menus' marks of their world's services.
#pragma once

#include <functional>
#include <string>

#include "frontend/generic_menu.h"
#include "frontend/pad_removed_screen.h"
#include "frontend/screen.h"

namespace Frontend {

inline constexpr const char* kAcademyTitleInfoNode = "AcademyTitle_InfoBarOverlay";
inline constexpr const char* kAcademyTitleStave = "AcademyTitle_Stave";  // run again each time it ends
inline constexpr const char* kAcademyMenuVideo = "frontend/skins/shared/SAMenu.vid";
inline constexpr const char* kSinglePlayerName = "SinglePlayer";
// The microphone box asks with kInsertMicrophoneKey; its labels are the
// prompt's: kRetryLabelId (answer 0), kQuitLabelId (answer 1).
inline constexpr int kAcademyMenuItems = 5;

class AcademyIntroScreen final : public Screen {
 public:
  static constexpr const char* kNextScreen = "AcademyIntroVideo";

  AcademyIntroScreen(std::string name, ScreenWorld world);

  void OnEnterBegin() override;
  void OnLeave() override;
  void UpdateActive(float dt) override;
  void HandleInput() override;
  void Render() override;

 private:
  bool goingOn_ = false;
};

// The menu's microphone side; every entry has a default (null: the game's).
struct AcademyMenuWorld {
  std::function<void()> refreshMicrophones;          // the frontend's microphone refresh
  std::function<void(int singers)> startMonitoring;  // the microphone monitor
  std::function<void()> muteMonitoring;
  // Whether lesson 1..4 is still locked (the academy's progress); null: none is.
  std::function<bool(int lesson)> lessonLocked;
};

class AcademyMenuScreen final : public Screen {
 public:
  static constexpr int kMonitoredSingers = 1;

  AcademyMenuScreen(std::string name, ScreenWorld world, AcademyMenuWorld academy = {});

  void Update(float dt) override;
  void UpdateActive(float dt) override;
  void HandleInput() override;
  void Render() override;
  void OnEnterBegin() override;
  void OnActive() override;
  void OnExitBegin() override;
  void OnLeave() override;

  static void OnMicrophoneAnswer(void* context, int answer);

  LyrvanGenericMenu& GetMenu() { return menu_; }
  bool IsItemEnabled(int index) const;

 private:
  // Whether the item's first screen is registered and its lesson unlocked.
  bool ItemAvailable(int index) const;
  void EnableItems();
  void RefreshMicrophones();
  void Leave(const std::string& name);

  AcademyMenuWorld academy_;
  LyrvanGenericMenu menu_;
  bool skipInput_ = false;
  bool goingOn_ = false;  // leaving for a lesson, not back
};

}  // namespace Frontend
