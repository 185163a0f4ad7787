// What the final score breakdown does with a sung song's results when it is
// left: one high-score entry per player for the song's table (which becomes
// the profile's current table), one play counted, the awards the totals earn,
// and, outside team games and only once per song, the entries handed to the
// high-score ranking for naming.
//
// No scene; borrows the profile and the ranking. Main thread only.
#pragma once

#include "content/player_profile.h"
#include "frontend/results/high_score_ranking.h"
#include "game/game_setup.h"

namespace Frontend {

// True in the game modes whose breakdown shows two players.
bool BreakdownShowsTwoPlayers(GameMode mode);

struct BreakdownHandOver {
  HighScoreEntry entries[kRankingPlayers];
  bool handed = false;  // the entries went to the ranking
};

// newResults: the in-game screen's results not yet handed over.
BreakdownHandOver HandOverResults(PlayerProfile& profile, const GameRecord& record, int table, bool newResults,
                                  HighScoreRanking& ranking);

}  // namespace Frontend
