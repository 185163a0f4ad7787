// HudSession: what the in-game heads-up display reads of the singing session
// each frame (the song clock, each player's pages and place in them, the sung
// pitch, the hits, the multiplier and the scores). The in-game screen hands
// the HUD a GameScoringHudSession over the game's GameScoring; tests hand it
// a scripted one.
//
// Main thread only. Implementations are borrowed by the HUD, never owned.
#pragma once

#include <cstdint>
#include <vector>

#include "content/song_track.h"
#include "game/hit_tracker.h"

class GameScoring;

namespace Frontend {

class DrawingSongClock;

class HudSession {
 public:
  virtual ~HudSession() = default;
  virtual int PlayerCount() = 0;
  virtual float Time() = 0;  // the song clock to draw with, seconds
  // The player's note track (pages and pitch range).
  virtual const SongTrack& Track(int player) = 0;
  virtual int PageIndex(int player) = 0;
  // The sung pitch (fractional MIDI note), or the active note under autoplay.
  virtual float DisplayPitch(int player) = 0;
  virtual int ActiveNoteMidi(int player) = 0;  // 0 without one
  virtual float NotePosition(int player) = 0;  // note index + fraction of it sung
  virtual bool IsPageDue(int player, int page) = 0;
  virtual bool IsNextPageClose(int player, int page) = 0;
  virtual void PageHitSegments(std::vector<HitSegment>& out, int player) = 0;
  virtual int MultiplierLevel(int player) = 0;  // the session's, 1..4
  virtual int ScorerLevel(int player) = 0;      // the player's accumulator level, 1..4
  virtual bool IsPageEvaluated(int player) = 0;
  virtual float WindowAverage(int player) = 0;  // the last five pages' percentage
  virtual int TotalScore(int player) = 0;
  virtual int PendingBonus(int player) = 0;
  virtual float Lenience(int player) = 0;
  virtual float Damping() = 0;
  // The one-microphone duet's current run and the next change of singer
  // (singer -1: nobody takes over).
  virtual void Alternation(float* runStart, float* nextRunStart, int* nextSinger) = 0;
};

// The HUD's view of a GameScoring (borrowed). Given a drawing clock (borrowed),
// the time and the lyric fill follow it instead of the scoring clock.
class GameScoringHudSession final : public HudSession {
 public:
  explicit GameScoringHudSession(GameScoring* scoring, const DrawingSongClock* drawing = nullptr)
      : scoring_(scoring), drawing_(drawing) {}
  int PlayerCount() override;
  float Time() override;
  const SongTrack& Track(int player) override;
  int PageIndex(int player) override;
  float DisplayPitch(int player) override;
  int ActiveNoteMidi(int player) override;
  float NotePosition(int player) override;
  bool IsPageDue(int player, int page) override;
  bool IsNextPageClose(int player, int page) override;
  void PageHitSegments(std::vector<HitSegment>& out, int player) override;
  int MultiplierLevel(int player) override;
  int ScorerLevel(int player) override;
  bool IsPageEvaluated(int player) override;
  float WindowAverage(int player) override;
  int TotalScore(int player) override;
  int PendingBonus(int player) override;
  float Lenience(int player) override;
  float Damping() override;
  void Alternation(float* runStart, float* nextRunStart, int* nextSinger) override;

 private:
  GameScoring* scoring_;
  const DrawingSongClock* drawing_;
};

// The lyric fill's place in a page at `time`: the index of the note being
// sung (or next to be) plus the part of it sung, as the scoring counts it.
float NotePositionAt(const SongPage& page, float time);

}  // namespace Frontend
