// VideoScreen: a full-screen clip outside a song (the academy's lessons), in
// the game's language, with a pause menu (resume, or quit after a question),
// letterbox bars on a narrow display, an optional caption and an info bar.
// Accept skips the clip; its end leads to the next screen; quitting from the
// pause menu leads to the back screen. A clip that does not open shows
// nothing and waits for Accept.
//
// Serves the names the screen table gives it (e.g. "AcademyIntroVideo");
// scene script "scripts/vidpause.lua" with the commands "Show_Pause" and
// "Hide_Pause", the pause group "VideoPause_Group" and the two-button menu
// "VideoPause". Main thread only; owns its clip and its six textures while
// visited (released on leave), reaches skins, playback, pointer and message
// box through its world's services.
#pragma once

#include <memory>
#include <string>

#include "frontend/flow/screen_clip.h"
#include "frontend/generic_menu.h"
#include "frontend/panel_under_box.h"
#include "frontend/screen.h"

struct TextureHandle;

namespace Frontend {

inline constexpr const char* kVideoPauseMenu = "VideoPause";
inline constexpr const char* kVideoPauseGroup = "VideoPause_Group";
inline constexpr const char* kVideoPauseDim = "VideoPause_Dim";  // the group's shade over the whole clip
inline constexpr const char* kShowPauseCommand = "Show_Pause";
inline constexpr const char* kHidePauseCommand = "Hide_Pause";
inline constexpr const char* kInfoBarTextures[4] = {
    "frontend/skins/shared/textures/SA/common/IFB_SA01.tex", "frontend/skins/shared/textures/SA/common/IFB_SA02.tex",
    "frontend/skins/shared/textures/SA/common/IFB_SAUB.tex", "frontend/skins/shared/textures/SA/common/IFB_SAWB.tex"};
inline constexpr int kVideoQuitQuestion = 230;  // labels: no, yes
inline constexpr int kVideoQuitNo = 224;
inline constexpr int kVideoQuitYes = 229;
inline constexpr int kVideoInfoBarText = 97;

// Where a clip is and which sound track it plays.
struct VideoPath {
  std::string path;
  int soundTrack = kClipOwnSound;  // kClipOwnSound: the file carries its own
};
// folder, then with the folder flag "/" and the language's code (language
// file) or "en" (one sound track per language, the language's is played),
// then ".vid".
VideoPath BuildVideoPath(const std::string& folder, bool folderFlag, bool languageFile, const std::string& languageCode,
                         int languageIndex);

class VideoScreen final : public Screen {
 public:
  enum class PauseState { None, Showing, Active, Hiding };
  static constexpr float kOpenAfter = 0.06f;   // seconds after entry before the clip opens
  static constexpr float kQuitFadeOut = 1.0f;  // seconds

  // clips: null plays through the game's video system.
  VideoScreen(std::string name, std::string folder, bool folderFlag, bool languageFile, ScreenWorld world,
              ScreenClipMaker clips = nullptr);
  ~VideoScreen() override;

  void SetNextScreen(const std::string& name) { next_ = name; }
  void SetBackScreen(const std::string& name) { back_ = name; }
  void SetCaption(int stringId, int value, bool infoBar) {
    captionId_ = stringId;
    captionValue_ = value;
    infoBar_ = infoBar;
  }
  // Pauses the clip and shows the pause menu (also when a pad or microphone goes).
  void Pause();

  void Update(float dt) override;
  void UpdateActive(float dt) override;
  void HandleInput() override;
  // The pause menu comes in or goes: a key pressed now acts once it is still.
  bool IsBusy() const override { return pauseMenuMoving_; }
  void Render() override;
  void OnEnterBegin() override;
  void OnExitBegin() override;
  void OnLeave() override;
  void ReleaseDeviceResources() override;

  static void OnQuitAnswer(void* context, int answer);

  bool IsPaused() const { return paused_; }
  bool IsQuitting() const { return quitting_; }
  PauseState GetPauseState() const { return pauseState_; }
  ScreenClip* GetClip() const { return clip_.get(); }
  LyrvanGenericMenu& GetPauseMenu() { return menu_; }
  // Textures held now (0 after leaving).
  int HeldTextures() const;
  const std::string& GetNextScreen() const { return next_; }
  const std::string& GetBackScreen() const { return back_; }

 private:
  void StepPauseMenu();
  void HideMenu();
  void ShowPausePanel(bool visible);
  void Resume();
  void CloseClip();
  // Changes to the named screen, or goes back when there is none of that name.
  void LeaveFor(const std::string& name);

  std::string folder_;
  bool folderFlag_;
  bool languageFile_;
  ScreenClipMaker clips_;
  std::unique_ptr<ScreenClip> clip_;
  std::string next_;
  std::string back_;
  int captionId_ = 0;
  int captionValue_ = 0;
  bool infoBar_ = false;
  LyrvanGenericMenu menu_;
  PanelUnderBox underBox_;  // the panel's parts hidden under its quit box
  PauseState pauseState_ = PauseState::None;
  bool paused_ = false;
  bool quitting_ = false;
  bool hideWithoutResume_ = false;
  bool pauseMenuMoving_ = false;  // this frame's update found the pause menu coming in or going
  bool triedOpen_ = false;
  float time_ = 0.0f;  // seconds since entry
  TextureHandle* letterbox_[2] = {nullptr, nullptr};
  TextureHandle* infoBarTextures_[4] = {nullptr, nullptr, nullptr, nullptr};
};

}  // namespace Frontend
