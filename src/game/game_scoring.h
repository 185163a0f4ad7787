// Scores one song for its players: keeps the song clock, moves each player
// through the pages and notes of the track, tests the sung pitch against the
// active note, awards points for on-pitch time, scores every page and moves
// each player's multiplier from the page percentages.
//
// Everything it reads from outside (song clock, frame delta, pitch chains,
// settings files, note tracks, lane width, game set-up) is injected, so a whole
// song can be scored headless and faster than real time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/game_setup.h"
#include "game/player_scorer.h"
#include "game/score_sources.h"

constexpr float kDefaultLaneWidth = 1400.0f;  // layout units
constexpr float kDefaultLaneHeight = 120.0f;

struct ScoringDependencies {
  const GameSetup* setup = nullptr;         // not owned; null plays with a default set-up
  FrameTimer* frameTimer = nullptr;         // not owned; null uses the program's frame timer
  PitchSourceFactory pitchFactory;          // empty: the game's pitch chain of each player
  ScoreSettingsReader* settings = nullptr;  // not owned; null reads the game's files
  TrackLoader trackLoader;                  // empty: the game's note-track loader
  // Player 1's note lane in layout units; the note bars' width sets how close
  // to a note's ends a hit snaps.
  NoteLane lane{kDefaultLaneWidth, kDefaultLaneHeight};
};

class GameScoring {
 public:
  static constexpr float kPageLeadTime = 3.0f;  // seconds a page shows before it starts
  static constexpr float kDefaultDamping = 1.0f;
  static constexpr float kMaxPageEndDelay = 1.0f;  // seconds after a page's last note
  static constexpr double kVideoEndedTime = 1000000.0;
  // Seconds of singing one frame can earn at most. A frame earns the song
  // time it covered, hitches of a busy machine included (the microphones keep
  // several seconds of sound for the pitch chain); one that stalled longer
  // (the game froze, the window was dragged) earns no more for the freeze.
  static constexpr float kMaxSungTimePerFrame = 1.0f;
  // Capture blocks lie back to back on the song clock, the newest never ahead
  // of it; when they fall this far behind it (the microphone came back) the
  // newest block is placed at the clock again. A capture the machine held up
  // brings its sound late, not lost: blocks trailed the song by up to 0.56 s
  // on a machine loaded to 30 on 8 cores, and at 0.25 s they were moved up
  // onto the wrong notes (a page sung whole scored 92 %).
  static constexpr float kVoiceResyncSeconds = 1.0f;
  // Blocks that stayed this far behind the song for a window of song time
  // and of frames lost sound on the way, and move up to it. One long frame
  // alone is no window: a capture held up with it is late, and catches up
  // over the frames after it.
  static constexpr float kVoiceLateSeconds = 0.03f;
  static constexpr float kVoiceCatchUpWindowSeconds = 0.5f;
  static constexpr int kVoiceCatchUpFrames = 6;
  // Blocks that overran the song clock by more than this in a frame whose
  // song ran on at least as far were heard while the music's sound had run
  // dry and its clock stood: they are judged where it stood. Steady frames
  // overrun it by a capture period at most.
  static constexpr float kVoiceStoodSeconds = 0.1f;
  // A capture block is judged one capture period after its own time: its
  // pitch stands until the next block brings a new one, as a frame that took
  // it used to earn with it, so steady frames score as they always did.
  static constexpr float kBlockPitchSeconds = 0.017f;
  static constexpr int kMaxPlayers = 2;

  struct AlternationState {
    float runStart = 0.0f;
    float nextRunStart = 0.0f;
    int nextSinger = -1;  // microphone - 1; -1 when nobody takes over
  };

  static GameScoring& Get();

  void SetDependencies(const ScoringDependencies& dependencies) { deps_ = dependencies; }
  const ScoringDependencies& GetDependencies() const { return deps_; }

  // clock is not owned and may be null (then time comes from the frame delta).
  void Init(int playerCount, const std::string trackFiles[2], SongClock* clock, ScoringMode mode);
  void Update();
  bool IsFinished() const { return finished_ != 0; }
  void End();
  void ResetTime() { clock_ = 0.0f; }
  float GetTime() const { return clock_; }

  ScoringMode GetMode() const { return mode_; }
  int GetPlayerCount() const { return static_cast<int>(players_.size()); }
  PlayerScorer* GetPlayer(int i);
  const std::vector<SongPage>& GetPlayerPages(int i);
  uint32_t GetPlayerPageIndex(int i);
  PitchSource* GetPitchSource(int i);
  float GetLenience(int i);
  int GetTotalScore(int i);
  int GetPendingBonus(int i);
  int GetMultiplierLevel(int i);
  void GetScoreBreakdown(int i, float out[4]);
  const SongNote* GetActiveNote(const PlayerScorer& scorer) const;
  int GetActiveNoteMidi(const PlayerScorer& scorer) const;
  int GetPlayerActiveNoteMidi(int i);
  float GetDisplayPitch(int i);
  float GetNotePosition(int i);
  bool IsPageDue(int i, int page);
  bool IsNextPageClose(int i, int page);
  uint32_t GetFirstPlayerMicrophone();
  void GetAlternationState(float* start, float* next, int* singer) const;
  void GetPageHitSegments(std::vector<HitSegment>& out, int i);

  float GetDamping() const { return damping_; }
  unsigned GetScoreTotalSetting() const { return scoreTotal_; }
  int GetMultiplierThreshold(int level) const;  // level 2..4

 private:
  void FreePlayers();
  void ResetSessionSettings();
  void ReadSettings(PlayerScorer& scorer, Difficulty difficulty);
  void ReadClock(float frameDelta);
  void ScorePlayer(int i, float previousClock);
  void ScoreBlocks(int i, unsigned blocks);
  // Pages, notes and the multiplier up to song time t.
  void Advance(int i, float t);
  bool StepPlayer(int i, float t);
  float PageEndTime(int i) const;
  // Judges song time from..to, sung at one pitch, against the notes it covers.
  void ScoreSpan(int i, float from, float to, float pitch);
  void JudgeOnPage(PlayerScorer& scorer, const SongPage& page, float from, float to, float pitch);
  int NoteMidiAt(const PlayerScorer& scorer, float t) const;
  void EndPage(int i);
  void UpdateMultiplier(PlayerScorer& scorer, float t);
  void UpdateAlternation();
  const GameSetup& Setup() const;
  float ReadFrameDelta();

  ScoringMode mode_ = ScoringMode::kNormal;
  unsigned scoreTotal_ = kDefaultScoreTotal;
  float clock_ = 0.0f;
  // Where the capture blocks are placed: the song clock as the music's sound
  // is played, or clock_ when there is none.
  float voiceClock_ = 0.0f;
  float previousVoiceClock_ = 0.0f;  // voiceClock_ of the frame before
  float pageLeadTime_ = kPageLeadTime;
  uint8_t finished_ = 0;
  int playerCount_ = 0;
  std::vector<std::unique_ptr<PlayerScorer>> players_;
  std::vector<uint8_t> playerDone_;          // past the last page
  static constexpr float kNoRoomYet = 1e9f;  // seconds
  // Where each player's judged sound ends on the song clock.
  struct VoiceClock {
    bool fromBlocks = false;  // the source has given capture blocks
    bool placed = false;
    float end = 0.0f;
    float leastRoom = kNoRoomYet;  // seconds the blocks trailed the song at least, this window
    float roomSince = 0.0f;        // song time the window began
    int roomFrames = 0;            // frames with blocks in the window
  };
  std::vector<VoiceClock> voices_;
  SongClock* video_ = nullptr;
  float damping_ = kDefaultDamping;
  int multiplierLevel_[3] = {0, 0, 0};  // for 2x, 3x and 4x
  AlternationState alternation_;
  ScoringDependencies deps_;
  GameSetup defaultSetup_;
};
