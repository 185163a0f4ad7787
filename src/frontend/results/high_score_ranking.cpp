/*
 * Holds up to two pending high-score entries, one per player, between the results and their
 * insertion into a PlayerProfile. SetPending copies an entry in and marks it pending, Prepare
 * drops those FindRank gives 0, and NextPlayer returns the lowest pending index, so player 0 comes
 * before player 1. Commit clears the flag, inserts the entry and stores its name on the profile.
 * Names are NUL-terminated at kPlayerNameBytes on copy-in and again before insertion, because
 * GetEntry lets callers edit them in place.
 */
#include "frontend/results/high_score_ranking.h"

#include <cstring>

namespace Frontend {

HighScoreEntry MakeResultEntry(int table, float total, Difficulty difficulty, const char* name) {
  HighScoreEntry entry;
  entry.table = table;
  // int() truncates toward zero, so 1234.9 becomes 1234.
  entry.score = int(total);
  entry.difficulty = static_cast<int>(difficulty);
  std::memset(entry.name, 0, sizeof(entry.name));
  // strncpy leaves the zeroed last byte untouched, so the name always ends in NUL.
  if (name) std::strncpy(entry.name, name, sizeof(entry.name) - 1);
  return entry;
}

void HighScoreRanking::SetPending(int player, const HighScoreEntry& entry) {
  if (player < 0 || player >= kRankingPlayers) return;
  entries_[player] = entry;
  entries_[player].name[kPlayerNameBytes - 1] = '\0';
  pending_[player] = true;
}

bool HighScoreRanking::IsPending(int player) const {
  return player >= 0 && player < kRankingPlayers && pending_[player];
}

void HighScoreRanking::Clear() {
  for (bool& p : pending_) p = false;
}

bool HighScoreRanking::Prepare(const PlayerProfile& profile) {
  for (int p = 0; p < kRankingPlayers; ++p)
    if (pending_[p] && profile.FindRank(entries_[p]) == 0) pending_[p] = false;
  return NextPlayer() >= 0;
}

int HighScoreRanking::NextPlayer() const {
  for (int p = 0; p < kRankingPlayers; ++p)
    if (pending_[p]) return p;
  return -1;
}

HighScoreEntry* HighScoreRanking::GetEntry(int player) {
  return player >= 0 && player < kRankingPlayers ? &entries_[player] : nullptr;
}

int HighScoreRanking::Commit(PlayerProfile& profile, int player) {
  if (!IsPending(player)) return 0;
  pending_[player] = false;
  HighScoreEntry& entry = entries_[player];
  entry.name[kPlayerNameBytes - 1] = '\0';
  // Player 1's insert can push player 2's result down or out, so the rank is
  // asked again at the moment of insertion.
  const int rank = profile.FindRank(entry);
  profile.InsertHighScore(entry);
  if (player == 0)
    profile.SetPlayerName1(entry.name);
  else
    profile.SetPlayerName2(entry.name);
  return rank;
}

}  // namespace Frontend
