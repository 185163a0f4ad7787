/*
 * Turns a game record into high-score entries, sets the current table, counts the play and gives
 * awards on every call. It hands the entries to the ranking only outside team modes and only when
 * the results are new.
 */
#include "frontend/results/breakdown_results.h"

#include "frontend/results/score_tally.h"
#include "game/awards.h"
#include "game/game_setup.h"

namespace Frontend {

// Each singer had a microphone, and so a score, of their own.
bool BreakdownShowsTwoPlayers(GameMode mode) { return GameModeNeedsTwoMicrophones(mode); }

BreakdownHandOver HandOverResults(PlayerProfile& profile, const GameRecord& record, int table, bool newResults,
                                  HighScoreRanking& ranking) {
  const GameMode mode = record.setup.gameMode;
  const bool two = BreakdownShowsTwoPlayers(mode);
  const float total1 = record.results.player[0].GetTotal();
  // One-singer modes score the second player 0 without reading player[1]; that entry is still made
  // but is never handed on.
  const float total2 = two ? record.results.player[1].GetTotal() : 0.0f;
  BreakdownHandOver out;
  out.entries[0] = MakeResultEntry(table, total1, record.setup.difficulty[0], profile.PlayerName1().c_str());
  out.entries[1] = MakeResultEntry(table, total2, record.setup.difficulty[1], profile.PlayerName2().c_str());
  profile.SetCurrentTable(table);
  profile.CountSongPlay(table);
  GiveFinalScoreAwards(profile, mode, int(total1), int(total2));
  if (IsTeamMode(mode) || !newResults) return out;
  // Cleared first so no earlier pending entry survives.
  ranking.Clear();
  ranking.SetPending(0, out.entries[0]);
  if (two) ranking.SetPending(1, out.entries[1]);
  out.handed = true;
  return out;
}

}  // namespace Frontend
