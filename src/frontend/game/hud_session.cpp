/*
 * Answers the HUD's questions by forwarding each one to the borrowed GameScoring, reaching into
 * the player's PlayerScorer for the track, the accumulator level, the page evaluation and the
 * window average. When a DrawingSongClock is given, Time and NotePosition read it instead of the
 * scoring clock, so the drawn bars and the lyric fill move with the same clock. NotePositionAt
 * turns a page's notes and a time into the fractional note index that the lyric fill uses.
 */
#include "frontend/game/hud_session.h"

#include "frontend/game/drawing_song_clock.h"
#include "game/game_scoring.h"
#include "game/player_scorer.h"
#include "game/score_accumulator.h"

namespace Frontend {

int GameScoringHudSession::PlayerCount() { return scoring_->GetPlayerCount(); }
// Walks the notes in order and stops at the first one the time has not yet passed. For notes
// 1.0–2.0 and 3.0–4.0: time 3.5 gives 1 + 0.5 = 1.5, time 2.5 (in the gap) gives 1, waiting at the
// second note, and time 5 gives 2. An empty page gives 0.
float NotePositionAt(const SongPage& page, float time) {
  for (size_t i = 0; i < page.notes.size(); ++i) {
    const SongNote& note = page.notes[i];
    if (time <= note.start) return static_cast<float>(i);
    // This is only reached with time > note.start, so a note whose end equals its start never gets
    // here and never divides by zero.
    if (time < note.end) return static_cast<float>(i) + (time - note.start) / (note.end - note.start);
  }
  return static_cast<float>(page.notes.size());
}

// The drawing clock's time is narrowed to float to match the scoring clock's.
float GameScoringHudSession::Time() { return drawing_ ? static_cast<float>(drawing_->Time()) : scoring_->GetTime(); }
const SongTrack& GameScoringHudSession::Track(int player) {
  // A function-local empty track stands in for a player without a scorer, so the returned
  // reference stays valid after the call.
  static const SongTrack kNoTrack;
  PlayerScorer* scorer = scoring_->GetPlayer(player);
  return scorer ? static_cast<const PlayerScorer*>(scorer)->GetTrack() : kNoTrack;
}
int GameScoringHudSession::PageIndex(int player) { return static_cast<int>(scoring_->GetPlayerPageIndex(player)); }
float GameScoringHudSession::DisplayPitch(int player) { return scoring_->GetDisplayPitch(player); }
int GameScoringHudSession::ActiveNoteMidi(int player) { return scoring_->GetPlayerActiveNoteMidi(player); }
float GameScoringHudSession::NotePosition(int player) {
  // The local computation is used only with a drawing clock and a current page; in every other
  // case the scoring's own note position is returned.
  PlayerScorer* scorer = drawing_ ? scoring_->GetPlayer(player) : nullptr;
  const SongPage* page = scorer ? scorer->GetCurrentPage() : nullptr;
  if (!page) return scoring_->GetNotePosition(player);
  return NotePositionAt(*page, static_cast<float>(drawing_->Time()));
}
bool GameScoringHudSession::IsPageDue(int player, int page) { return scoring_->IsPageDue(player, page); }
bool GameScoringHudSession::IsNextPageClose(int player, int page) { return scoring_->IsNextPageClose(player, page); }
void GameScoringHudSession::PageHitSegments(std::vector<HitSegment>& out, int player) {
  scoring_->GetPageHitSegments(out, player);
}
int GameScoringHudSession::MultiplierLevel(int player) { return scoring_->GetMultiplierLevel(player); }
int GameScoringHudSession::ScorerLevel(int player) {
  PlayerScorer* scorer = scoring_->GetPlayer(player);
  // Without a scorer the level reads as 1, the lowest level.
  return scorer ? scorer->GetAccumulator().GetLevel() : 1;
}
bool GameScoringHudSession::IsPageEvaluated(int player) {
  PlayerScorer* scorer = scoring_->GetPlayer(player);
  return scorer && scorer->IsPageEvaluated();
}
float GameScoringHudSession::WindowAverage(int player) {
  PlayerScorer* scorer = scoring_->GetPlayer(player);
  // Without a scorer this returns -1.
  return scorer ? scorer->GetAccumulator().GetWindowAverage() : -1.0f;
}
int GameScoringHudSession::TotalScore(int player) { return scoring_->GetTotalScore(player); }
int GameScoringHudSession::PendingBonus(int player) { return scoring_->GetPendingBonus(player); }
float GameScoringHudSession::Lenience(int player) { return scoring_->GetLenience(player); }
float GameScoringHudSession::Damping() { return scoring_->GetDamping(); }
void GameScoringHudSession::Alternation(float* runStart, float* nextRunStart, int* nextSinger) {
  scoring_->GetAlternationState(runStart, nextRunStart, nextSinger);
}

}  // namespace Frontend
