// LyrvanGameScreen: the screen on which one song is sung ("LyrvanGame", and
// "AttractModeReplay" for the attract replay with its own script). On entry it
// sings the song handed to it (TakeSong: the song select, a retry, a gig's or
// the academy's chain, the attract replay) from its GameSetup: it builds the
// heads-up display, initialises the scoring session on the music video's
// clock and starts microphone monitoring; each frame it runs the song machine
// (lead-in, playing, finished); at the end it writes both ScoreRecords into
// the play and the profile, waits the end delay and hands the play with its
// results to the next screen chosen by game mode (HandResultsTo). It owns the
// pause menu (resume, retry through "RetryGame", quit with confirmation).
//
// Scene script: "scripts/pause.lua", or "scripts/attract.lua" in attract
// mode. Main thread only. Owns its HUD, its video handle (opened on entry,
// closed at the song's end or on leave) and its song clock; borrows the
// frontend manager, the scoring session and the profile.
//
// A frame can run inside every file open of the entry: until the HUD is
// built (IsHudReady) the screen updates and draws nothing of the song, and
// OnLeave clears the flag before anything is released.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frontend/game/drawing_song_clock.h"
#include "frontend/game/ingame_hud.h"
#include "frontend/panel_under_box.h"
#include "frontend/screen.h"
#include "game/score_sources.h"

class FrameHitches;
class GameScoring;
class Video;
class VideoSongClock;
struct Song;

namespace glScene {
class Node;
}

namespace Frontend {

inline constexpr const char* kLyrvanGameName = "LyrvanGame";
inline constexpr const char* kRetryGameName = "RetryGame";
inline constexpr const char* kFinalScoreBreakdownName = "FinalScoreBreakdown";
inline constexpr const char* kPauseScript = "scripts/pause.lua";
// The HUD's lyrics and numbers: the shared skin's bold face, which reads over
// any video (the default font when the skin has none).
inline constexpr const char* kHudFont = "fonts/title.fnt";
inline constexpr const char* kAttractScript = "scripts/attract.lua";

// Scene commands and nodes the screen drives.
inline constexpr const char* kCommandShowPause = "Show_Pause";
inline constexpr const char* kCommandHidePause = "Hide_Pause";
inline constexpr const char* kCommandAnimateText = "AnimateText";
inline constexpr const char* kCommandFadeAttractOff = "FadeAttractOff";
inline constexpr const char* kCommandShowLogo = "ShowLyrvanLogo";
inline constexpr const char* kBuildNumberText = "build num";
inline constexpr const char* kPauseGroupNode = "pause_Group";  // made hidden by its script
inline constexpr const char* kPauseDimNode = "pause_Dim";      // the group's shade over the whole song
inline constexpr const char* kPauseHighlightNode = "pause_Button_HL";
inline constexpr const char* kPauseButtonFormat = "pause_Button%.2d";  // 1 .. 4

// The pause menu's items and states.
enum PauseItem : int { kPauseResume = 0, kPauseRetry = 1, kPauseQuit = 2, kPauseButtonCount = 4 };
enum PauseMenuState : int { kPauseShowing = 0, kPauseHiding = 1, kPauseInput = 2, kPauseHidden = 3 };
inline constexpr float kPauseHighlightTop = 380.0f;   // layout units
inline constexpr float kPauseHighlightStep = 105.0f;  // per item
// The confirmation boxes: question strings, then the two labels in order.
inline constexpr int kRetryQuestionId = 373;
inline constexpr int kQuitQuestionId = 372;
inline constexpr int kConfirmNoLabel = 224;
inline constexpr int kConfirmYesLabel = 229;  // answer 1

// Song states.
enum SongState : int { kSongLeadIn = 0, kSongPlaying = 1, kSongFinished = 2 };

// The screen's outside world beyond the base's, filled by the registry with
// the game's own; a test hands in fakes. Null hooks do nothing.
struct GameScreenWorld {
  GameScoring* scoring = nullptr;  // borrowed; null: a scoring session of the screen's own
  // Opens the song's movie with the video system's open flags; null: no movie.
  std::function<Video*(const std::string& file, uint32_t flags)> openVideo;
  std::function<void(Video*)> closeVideo;
  std::function<void(int players)> startMonitoring;  // the microphone monitor
  std::function<void()> stopMonitoring;
  std::function<void()> muteMonitoring;
  std::function<void()> unmuteMonitoring;
  std::function<void()> refreshMicrophones;  // lists and reopens the microphones
  std::function<uint32_t()> programMicros;   // the program clock; null: 0
  FrameHitches* hitches = nullptr;           // borrowed; the stalls a test puts in (null: none)
  // The pointer in layout units; false when there is none (null: none).
  std::function<bool(float* x, float* y)> pointer;
  bool updateProfile = true;  // false: the profile is left alone
  HudWorld hud;
};

class LyrvanGameScreen : public Screen {
 public:
  static constexpr float kLeadInSeconds = 1.0f;
  static constexpr float kEndDelaySeconds = 1.0f;
  static constexpr float kFadeSeconds = 1.0f;
  static constexpr uint32_t kVideoOpenFlags = 3;  // create, open and add to the slots

  LyrvanGameScreen(std::string name, std::string scriptName, ScreenWorld world, GameScreenWorld game = {});
  ~LyrvanGameScreen() override;

  void HandleInput() override;
  // The song is still being set up, or the pause menu comes in or goes: a
  // key pressed now acts once the song runs or the menu is still.
  bool IsBusy() const override;
  void UpdateActive(float dt) override;
  void Render() override;
  // While the song's video fills a wide screen with its pictures.
  bool CoversScreen() const override;
  // The play to sing at the next visit; the screen keeps it until it leaves.
  // Entered by name without one, it sings an empty set-up.
  void TakeSong(std::shared_ptr<SongPlay> play) override;
  // The play it sings; null while none was handed (the microphone prompt
  // reads its set-up, tests its results).
  SongPlay* GetSongPlay() const { return song_.get(); }
  void OnEnterBegin() override;
  void OnLeave() override;
  void OnActive() override;
  void OnExitBegin() override;
  void CreateDeviceResources() override;
  void ReleaseDeviceResources() override;

  void SetNextScreen(const std::string& name) { nextScreen_ = name; }
  void SetFailScreen(const std::string& name) { failScreen_ = name; }
  void SetQuitScreen(const std::string& name) { quitScreen_ = name; }
  void SetPassScore(uint32_t score) { passScore_ = score; }
  // The controller-removed box chose to quit.
  void QuitToMainMenuFromBox();

  void Pause();
  void Resume();
  void QuitToSongSelect();
  // The song's movie did not open: leave as a confirmed quit does.
  void LeaveWithoutVideo();
  static void RetryAnswer(void* context, int answer);
  static void QuitAnswer(void* context, int answer);

  // --- Reading (tests and the shots tool) ------------------------------------
  int GetSongState() const { return songState_; }
  bool IsPaused() const { return paused_; }
  bool IsQuitting() const { return quitting_; }
  bool IsHudReady() const { return hudReady_; }
  int GetPauseMenuState() const { return pauseState_; }
  int GetSelectedItem() const { return selected_; }
  const std::string& GetTitleText() const { return titleText_; }
  Video* GetVideo() const { return video_; }
  InGameHud& GetHud() { return *hud_; }
  const DrawingSongClock& GetDrawingClock() const { return drawClock_; }

 private:
  class ScreenFrameTimer final : public FrameTimer {
   public:
    float GetFrameDelta() override { return dt; }
    float dt = 0.0f;
  };

  void ShowCursorIfAny(bool on) const;
  static LyrvanGameScreen* LeaveOnYes(void* context, int answer);
  const GameSetup& Setup() const;
  GameSetup& MutableSetup();
  bool IsAttract() const;
  void StartSong();
  void RecordResults();
  void UpdateProfile();
  // Hands the song sung on to the screen its game mode leads to.
  void HandOnAtEnd(const std::shared_ptr<SongPlay>& play);
  void CloseVideo();
  void CreatePauseButtons();
  void ShowPauseMenu();
  void HidePauseMenu();
  // The menu's group shows only while the menu is in or going out.
  void SetPauseGroupVisible(bool visible);
  void UpdatePauseMenu();
  void SelectItem(int item, bool sound);
  // The pause button under the pointer (its item, 0 .. 3), or -1.
  int ButtonUnderPointer() const;
  void HighlightButton(int item);
  void FadeAttractOff();
  void DrawPauseMenu(float dt);
  uint32_t ProgramMicros() const;
  // The world's scoring session, else one of the screen's own.
  GameScoring* ScoringSession();

  GameScreenWorld game_;
  std::unique_ptr<InGameHud> hud_;
  std::unique_ptr<GameScoringHudSession> session_;
  std::unique_ptr<VideoSongClock> clock_;
  DrawingSongClock drawClock_;  // what the HUD draws with; scoring keeps clock_
  ScreenFrameTimer frameTimer_;
  GameScoring* scoring_ = nullptr;
  Video* video_ = nullptr;
  std::string titleText_;
  int songState_ = kSongLeadIn;
  float leadInTimer_ = 0.0f;
  float endTimer_ = 0.0f;
  float leadInDuration_ = kLeadInSeconds;
  float endDelay_ = kEndDelaySeconds;
  bool paused_ = false;
  bool quitting_ = false;
  bool attractFaded_ = false;
  bool skipPauseInput_ = false;
  bool pauseMenuMoving_ = false;  // this frame's update found the pause menu coming in or going
  bool quitToSongSelect_ = false;
  bool hudReady_ = false;
  bool videoMissing_ = false;  // the song's movie did not open: leave at the first frame
  bool inGame_ = false;
  bool recorded_ = false;
  int pauseState_ = kPauseHidden;
  int selected_ = kPauseResume;
  glScene::Node* pauseGroup_ = nullptr;
  PanelUnderBox underBox_;  // the panel's parts hidden under its retry or quit box
  glScene::Node* highlight_ = nullptr;
  glScene::Node* buttons_[kPauseButtonCount] = {};
  float flash_ = 0.0f;
  bool flashFalling_ = false;
  float lastDt_ = 0.0f;
  uint32_t passScore_ = 0;
  std::string nextScreen_, failScreen_, quitScreen_;
  std::shared_ptr<SongPlay> song_;           // from TakeSong until the screen leaves
  bool retrying_ = false;                    // leaving for the retry: the set-up stays as it was
  std::function<void()> handOnAtEnd_;        // the song's end, bound to the song taken
  std::unique_ptr<GameScoring> ownScoring_;  // only when the world gave no session
};

}  // namespace Frontend
