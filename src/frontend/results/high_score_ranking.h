// HighScoreRanking: the results of a song waiting to go into the profile's
// high-score tables. The final score breakdown makes one entry per player for
// the song's table; the high-score screen drops those that would not rank,
// takes a name for each that does (player 1 first), inserts it and stores the
// name as the player's, and after the last one asks once to save.
//
// No scene; borrows the profile for each call. Main thread only.
#pragma once

#include "content/player_profile.h"
#include "game/game_setup.h"

namespace Frontend {

constexpr int kRankingPlayers = 2;

// An entry for a sung total: the score truncated, the name cut to its 64
// bytes (always NUL-terminated).
HighScoreEntry MakeResultEntry(int table, float total, Difficulty difficulty, const char* name);

class HighScoreRanking {
 public:
  // Holds a copy of the player's entry (player 0 or 1) until it is inserted.
  void SetPending(int player, const HighScoreEntry& entry);
  bool IsPending(int player) const;
  void Clear();

  // Drops each pending entry that would not enter its table; true when a
  // name is still to be asked for.
  bool Prepare(const PlayerProfile& profile);
  // The player whose name is asked next, -1 when none is left.
  int NextPlayer() const;
  // The pending entry of a player (its name is edited in place).
  HighScoreEntry* GetEntry(int player);

  // Inserts the player's entry into the four tables it belongs to, stores its
  // name as that player's name and clears the pending flag. Returns the rank
  // it took (1-based), 0 when it did not rank or was not pending.
  int Commit(PlayerProfile& profile, int player);

 private:
  HighScoreEntry entries_[kRankingPlayers];
  bool pending_[kRankingPlayers] = {false, false};
};

}  // namespace Frontend
