#include "frontend/results/breakdown_results.h"

#include "frontend/results/score_tally.h"
#include "game/game_setup.h"

namespace Frontend {

namespace {
constexpr int kModeVersus = 1;
constexpr int kModeDuet = 2;
constexpr int kModeTeamA = 5;
constexpr int kModeTeamB = 6;
bool IsTeamGame(int mode) { return mode == kModeTeamA || mode == kModeTeamB; }
}  // namespace

bool BreakdownShowsTwoPlayers(int mode) { return mode == kModeVersus || mode == kModeDuet || IsTeamGame(mode); }

BreakdownHandOver HandOverResults(PlayerProfile& profile, const GameRecord& record, int table, bool newResults,
                                  HighScoreRanking& ranking) {
  const int mode = record.setup.gameMode;
  const bool two = BreakdownShowsTwoPlayers(mode);
  const float total1 = record.results.player[0].GetTotal();
  const float total2 = two ? record.results.player[1].GetTotal() : 0.0f;
  BreakdownHandOver out;
  out.entries[0] = MakeResultEntry(table, total1, record.setup.difficulty[0], profile.PlayerName1().c_str());
  out.entries[1] = MakeResultEntry(table, total2, record.setup.difficulty[1], profile.PlayerName2().c_str());
  profile.SetCurrentTable(table);
  profile.CountSongPlay(table);
  GiveFinalScoreAwards(profile, mode, int(total1), int(total2));
  if (IsTeamGame(mode) || !newResults) return out;
  ranking.Clear();
  ranking.SetPending(0, out.entries[0]);
  if (two) ranking.SetPending(1, out.entries[1]);
  out.handed = true;
  return out;
}

}  // namespace Frontend
