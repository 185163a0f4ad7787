// Attract mode: when the title screen has been left alone for kIdleSeconds,
// the game replays a random attract song by itself ("AttractModeReplay", the
// in-game screen with autoplay), and Start or Accept brings the title back.
//
// AttractModeScreen serves "AttractMode", a pass-through screen without a
// scene: entered to start a replay it writes the game set-up and changes to
// the replay screen; entered after one it clears the set-up's attract flag
// (the next song is a player's) and changes back to "TitleScreen", which
// fades in from black. Its Tick runs every frame whatever screen is
// current (the frontend manager calls it); the title starts and stops the
// idle countdown.
//
// PickAttractSong chooses the song: only songs with a solo part and a video
// that the language filter does not hide, never the index replayed last; a
// bounded number of random draws, then a scan, and -1 when none qualifies
// (no replay, the countdown starts again).
//
// Main thread only; reaches the menu video and the menus' marks through its
// world's services.
#pragma once

#include <functional>
#include <string>

#include "frontend/screen.h"

class ContentDatabase;
struct GameSetup;

namespace Frontend {

inline constexpr const char* kAttractModeName = "AttractMode";
inline constexpr const char* kAttractReplayName = "AttractModeReplay";
inline constexpr int kNoAttractIndex = 2000000;  // no song replayed yet

// The attract-list index of the song to replay, or -1 when no song qualifies.
// rand gives 0 .. kGameRandMax; without one nothing is picked (-1).
int PickAttractSong(const ContentDatabase& content, int lastIndex, const std::function<int()>& rand);
// Writes the replay of the attract song at index into setup; false when the
// index names no usable song.
bool WriteAttractSetup(const ContentDatabase& content, int index, GameSetup* setup);

class AttractModeScreen final : public Screen {
 public:
  static constexpr float kIdleSeconds = 30.0f;  // on the title before a replay
  static constexpr float kFadeSeconds = 0.1f;
  static constexpr float kExitGuard = 1.0f;            // replay frames / 60 before a key may end it
  static constexpr float kCounterStep = 1.0f / 60.0f;  // per frame while replaying
  static constexpr int kRandomDraws = 64;              // before the pick scans instead

  // rand: the random source of the pick (0 .. kGameRandMax).
  AttractModeScreen(std::string name, ScreenWorld world, std::function<int()> rand);

  void OnEnterBegin() override;

  // The title's countdown.
  void StartIdleTimer();
  void StopIdleTimer();
  // Every frame, with the frame time in seconds.
  void Tick(float dt);

  bool IsEnabled() const { return enabled_; }
  int GetLastIndex() const { return lastIndex_; }
  // Replays started in this run.
  int GetReplayCount() const { return replays_; }

 private:
  std::function<int()> rand_;
  void ChangeCurrentTo(const char* name);

  bool enabled_ = false;
  bool replaying_ = false;
  bool started_ = false;
  float countdown_ = kIdleSeconds;  // seconds
  float frameCounter_ = 0.0f;
  int lastIndex_ = kNoAttractIndex;
  int pendingIndex_ = -1;
  int replays_ = 0;
};

}  // namespace Frontend
