// The screens between and after the rounds of a team game, on the common base
// ScoreBreakdown (next screen, 0.3 s fades, Accept leaves, a closing sound):
//
//   "TeamName"    TeamNameBreakDown    scripts/teamIn.lua   who sings this round: a highlight
//                                                           rolls over each team and stops on
//                                                           its singer; pause overlay "Pause"
//   "TeamRunTot"  TeamResultBreakDown  scripts/teamRun.lua  scores the round just sung, shows
//                                                           the rounds won "NN   -   NN"
//   "TeamWin"     TeamWinBreakDown     scripts/teamWin.lua  the winner over "songs/Team/WIN.vid"
//
// The team game itself lives with the play flow; these screens reach it only
// through TeamTallyLinks, which the registry fills in. Names and singers come
// from the set-up of the team game's play, handed through their doors.
//
// Main thread only. The screens borrow the frontend manager (menu video,
// message box); "TeamWin" owns its video from entry to leaving.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "frontend/generic_menu.h"
#include "frontend/screen.h"

struct GameRecord;
class Video;

namespace Frontend {

inline constexpr const char* kTeamNameScreenName = "TeamName";
inline constexpr const char* kTeamRunTotScreenName = "TeamRunTot";
inline constexpr const char* kTeamWinScreenName = "TeamWin";

// What the team breakdowns need of the team game. Every link may be null: then
// nothing is scored and the totals read 0 - 0.
struct TeamTallyLinks {
  // Scores the round just sung from the two players' round scores.
  std::function<void(int roundScore0, int roundScore1)> scoreRound;
  // The rounds won by team 0 and team 1; false when there is no team game.
  std::function<bool(int* total0, int* total1)> totals;
};

// The common base: never a screen of its own.
class ScoreBreakdown : public Screen {
 public:
  void SetNextScreen(std::string name) { nextScreen_ = std::move(name); }
  const std::string& GetNextScreen() const { return nextScreen_; }
  // The team game's play, handed before a round (the team names) or after it
  // (its results); kept until another is handed, since the round's song
  // select can go back here, and handed on to the next screen.
  void TakeSong(std::shared_ptr<SongPlay> play) override { play_ = std::move(play); }
  void TakeResults(std::shared_ptr<SongPlay> play) override { play_ = std::move(play); }
  // The play it holds (tests read the team game through it); null: none.
  SongPlay* GetSongPlay() const { return play_.get(); }

  // Accept changes to the next screen and lets the menu video play.
  void HandleInput() override;
  void Render() override;
  // Plays the closing sound.
  void OnLeave() override;

 protected:
  ScoreBreakdown(std::string name, std::string script, std::string next, ScreenWorld world);
  // Hands the play to the next screen, then enables the menu video.
  void LeaveToNext();
  glScene::Scene* GetBuiltScene();
  // Sets the text of a text node of the scene, when it has one.
  void SetNodeText(const std::string& node, const std::string& text);
  // The game record of the play handed; null without one.
  GameRecord* Record() const;

 private:
  std::string nextScreen_;
  std::shared_ptr<SongPlay> play_;
};

// "TeamRunTot".
class TeamResultBreakDown final : public ScoreBreakdown {
 public:
  static constexpr const char* kScoreNode = "scorebreakdown_score_txt";

  TeamResultBreakDown(std::string name, ScreenWorld world, TeamTallyLinks links);
  // Every entry scores the round that was just sung.
  void OnEnterBegin() override;

 private:
  TeamTallyLinks links_;
};

// The running score text: "%02d   -   %02d", team 1 first.
std::string FormatTeamTally(int total0, int total1);

// The winner's caption: the first "%s" of the text becomes the team's name;
// every other "%" stays as it is (the text is translated data, never a format).
std::string FormatTeamWinnerText(const std::string& text, const std::string& teamName);

// "TeamWin".
class TeamWinBreakDown final : public ScoreBreakdown {
 public:
  static constexpr const char* kVideoFile = "songs/Team/WIN.vid";
  static constexpr int kWinnerStringId = 68;  // "Team %s wins!": one "%s" for the name
  static constexpr int kDrawStringId = 59;
  static constexpr const char* kTeamNode = "team";
  static constexpr const char* kCongratsNode = "Congrats";

  TeamWinBreakDown(std::string name, ScreenWorld world, TeamTallyLinks links);
  ~TeamWinBreakDown() override;

  void OnEnterBegin() override;
  // Leaves once the video has played to its end.
  void UpdateActive(float dt) override;
  void Render() override;
  // No closing sound; releases the video and restarts the menu video.
  void OnLeave() override;

  // Borrowed; null while none plays.
  Video* GetVideo() const { return video_; }

 private:
  void ReleaseVideo();

  TeamTallyLinks links_;
  Video* video_ = nullptr;  // owned through the video system
};

// "TeamName".
class TeamNameBreakDown final : public ScoreBreakdown {
 public:
  enum PauseState : int { kNoOverlay = 0, kOverlayAppearing = 1, kOverlayShown = 2, kOverlayDisappearing = 3 };

  static constexpr int kMinSteps = 12;  // the roll's step count is 12 to 15
  static constexpr int kStepSpread = 4;
  static constexpr float kStartInterval = 0.005f;  // seconds between the first steps
  static constexpr float kEndInterval = 0.05f;     // seconds before the last step
  static constexpr float kFlashSeconds = 0.5f;
  // Accept is taken once this long has passed with no roll and no overlay
  // since the last roll ended (a second, whatever the frame rate).
  static constexpr float kAcceptDelay = 1.0f;       // seconds
  static constexpr float kLeaveFadeSeconds = 1.0f;  // the fade-out towards the song select
  static constexpr int kQuitTextId = 374;
  static constexpr int kNoLabelId = 224;
  static constexpr int kYesLabelId = 229;
  static constexpr uint32_t kDimmed = 0xFFFFFF80u;  // the members not chosen, once the flash ends
  static constexpr const char* kPauseMenu = "Pause";
  static constexpr const char* kContinueMenu = "TeamIn";
  static constexpr const char* kShowPause = "Show_Pause";
  static constexpr const char* kHidePause = "Hide_Pause";
  static constexpr int kRollDone = 2;

  // randomSteps gives the roll's 0 .. 32767 draw (the game's GameRand; null:
  // 0, the shortest roll).
  TeamNameBreakDown(std::string name, ScreenWorld world, std::function<int()> randomSteps);

  void OnEnterBegin() override;
  void UpdateActive(float dt) override;
  void HandleInput() override;
  // The singers are still drawn, or it is the wait after, or the overlay
  // comes in or goes: a key pressed now waits. Start or Back opens the
  // overlay even while the singers are drawn.
  bool IsBusy() const override;
  void OnActive() override;
  void OnExitBegin() override;
  // No closing sound; this screen becomes the return screen of the song selects.
  void OnLeave() override;

  // The quit box's answer: 1 leaves for the main menu, any other closes the overlay.
  static void QuitAnswer(void* context, int answer);

  int GetPauseState() const { return pauseState_; }
  int GetRollingTeam() const { return rollingTeam_; }
  int GetHighlightedMember() const { return highlighted_; }
  int GetStepCount() const { return stepCount_; }
  int GetStepsDone() const { return stepsDone_; }
  bool IsRolling() const { return rolling_; }
  LyrvanGenericMenu& GetPauseMenu() { return pauseMenu_; }

  // Where the highlight starts so that steps of +1 end on the singer.
  static int RollStart(int size, int singer, int steps);

 private:
  struct TeamNodes {
    glScene::Node* flash = nullptr;      // "scorebreakdown_Team_%d_hlSel"
    glScene::Node* highlight = nullptr;  // "scorebreakdown_Team_%d_hl"
    glScene::Node* plate[4] = {};
    glScene::Node* text[4] = {};
  };

  void FindNodes();
  void UpdateRoll(float dt);
  void TakeStep();
  void EndFlash();
  void OpenOverlay();
  void CloseOverlay();
  bool OverlayKeyPressed() const;  // Start or Back
  int TeamSize(int team) const;
  int TeamSinger(int team) const;

  std::function<int()> randomSteps_;
  int pauseState_ = kNoOverlay;
  LyrvanGenericMenu pauseMenu_;
  LyrvanGenericMenu continueMenu_;
  int stepsDone_ = 0;
  int stepCount_ = kMinSteps;
  int rollingTeam_ = 0;
  int highlighted_ = 0;
  float interval_ = kStartInterval;  // seconds
  float timer_ = 0.0f;               // seconds
  bool rolling_ = false;
  float acceptWait_ = 0.0f;     // seconds
  bool acceptWaiting_ = false;  // this frame is part of the wait after a roll
  TeamNodes teams_[2];
};

}  // namespace Frontend
