#include "frontend/game/hud_session.h"

#include "game/game_scoring.h"
#include "game/player_scorer.h"
#include "game/score_accumulator.h"

namespace Frontend {

int GameScoringHudSession::PlayerCount() { return scoring_->GetPlayerCount(); }
float GameScoringHudSession::Time() { return scoring_->GetTime(); }
const SongTrack& GameScoringHudSession::Track(int player) {
  static const SongTrack kNoTrack;
  PlayerScorer* scorer = scoring_->GetPlayer(player);
  return scorer ? static_cast<const PlayerScorer*>(scorer)->GetTrack() : kNoTrack;
}
int GameScoringHudSession::PageIndex(int player) { return static_cast<int>(scoring_->GetPlayerPageIndex(player)); }
float GameScoringHudSession::DisplayPitch(int player) { return scoring_->GetDisplayPitch(player); }
int GameScoringHudSession::ActiveNoteMidi(int player) { return scoring_->GetPlayerActiveNoteMidi(player); }
float GameScoringHudSession::NotePosition(int player) { return scoring_->GetNotePosition(player); }
bool GameScoringHudSession::IsPageDue(int player, int page) { return scoring_->IsPageDue(player, page); }
bool GameScoringHudSession::IsNextPageClose(int player, int page) { return scoring_->IsNextPageClose(player, page); }
void GameScoringHudSession::PageHitSegments(std::vector<HitSegment>& out, int player) {
  scoring_->GetPageHitSegments(out, player);
}
int GameScoringHudSession::MultiplierLevel(int player) { return scoring_->GetMultiplierLevel(player); }
int GameScoringHudSession::ScorerLevel(int player) {
  PlayerScorer* scorer = scoring_->GetPlayer(player);
  return scorer ? scorer->GetAccumulator().GetLevel() : 1;
}
bool GameScoringHudSession::IsPageEvaluated(int player) {
  PlayerScorer* scorer = scoring_->GetPlayer(player);
  return scorer && scorer->IsPageEvaluated();
}
float GameScoringHudSession::WindowAverage(int player) {
  PlayerScorer* scorer = scoring_->GetPlayer(player);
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
