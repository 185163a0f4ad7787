// TitleScreen: "TitleScreen", scene script "scripts/title.lua". Waits for the
// player: Accept or Start lead to "MainMenu", Back asks whether to quit the
// game (two-button box) and quits on the second answer. It fills its info bar
// by whether a controller was connected at start-up, loops the scene's two
// side animations, and runs the attract mode's idle countdown while it is the
// current screen. After the attract mode (and the start-up save check) it
// fades in from black over kOverlayFadeIn.
//
// Main thread only; reaches the menu video, pointer, message box and the
// menus' marks through its world's services.
#pragma once

#include <string>

#include "frontend/screen.h"

namespace Frontend {

inline constexpr const char* kTitleBadgeNode = "TitleScreen_Badge";
inline constexpr const char* kTitleNodeGroup = "TitleScreen_NodeGroup";
inline constexpr const char* kTitleInfoBarNode = "TitleScreen_InfoBarOverlay";
inline constexpr const char* kTitleAnimateRight = "AnimateRightSide";
inline constexpr const char* kTitleAnimateLeft = "AnimateLeftSide";
// The quit box: its question and labels (stay, quit).
inline constexpr const char* kTitleQuitQuestionKey = "FRONTEND_ExitGame_Confirmation";
inline constexpr int kTitleStayLabel = 383;
inline constexpr int kTitleQuitLabel = 382;

class TitleScreen final : public Screen {
 public:
  static constexpr float kOverlayFadeIn = 0.3f;  // seconds, back from the attract mode
  static constexpr float kFadeOut = 0.6f;        // seconds

  TitleScreen(std::string name, ScreenWorld world);

  void OnEnterBegin() override;
  void OnLeave() override;
  void OnActive() override;
  void UpdateActive(float dt) override;
  void HandleInput() override;
  void Render() override;

  // The quit box's answer: 1 quits at the next input frame, 0 stays.
  static void OnQuitAnswer(void* context, int answer);

  bool IsQuitting() const { return quit_; }
  const std::string& GetNextScreen() const { return next_; }

 private:
  std::string next_ = kMainMenuName;
  bool quit_ = false;
  bool skip_ = false;
  bool overlay_ = false;
};

}  // namespace Frontend
