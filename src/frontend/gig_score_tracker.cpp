/*
 * Keeps a list of song results for each player in the current gig and works out the running mean.
 * TrackGigSong appends each player's result, then overwrites that result's total in GameResults
 * with the mean so far, so the current song's results carry the gig mean.
 */
#include "frontend/gig_score_tracker.h"

namespace Frontend {

namespace {
bool ValidPlayer(int player) { return player >= 0 && player < kGigPlayers; }
}  // namespace

GigScoreTracker& GigScoreTracker::Get() {
  static GigScoreTracker tracker;
  return tracker;
}

void GigScoreTracker::Append(int player, const ScoreRecord& record) {
  if (ValidPlayer(player)) records_[player].push_back(record);
}

int GigScoreTracker::GetCount(int player) const {
  return ValidPlayer(player) ? static_cast<int>(records_[player].size()) : 0;
}

ScoreRecord GigScoreTracker::GetRecord(int player, int index) const {
  if (!ValidPlayer(player) || index < 0 || index >= GetCount(player)) return ScoreRecord();
  return records_[player][index];
}

float GigScoreTracker::GetAverage(int player) const {
  if (GetCount(player) == 0) return 0.0f;
  // Summed in double so five large totals keep their fractions.
  double sum = 0.0;
  for (const ScoreRecord& r : records_[player]) sum += r.GetTotal();
  return static_cast<float>(sum / records_[player].size());
}

void GigScoreTracker::Clear() {
  for (auto& list : records_) list.clear();
}

void TrackGigSong(GigScoreTracker& tracker, GameResults& results) {
  for (int player = 0; player < kGigPlayers; ++player) {
    tracker.Append(player, results.player[player]);
    // Append stores the song's own total before it is replaced; e.g. totals 800 then 600 make the
    // second song's total 700.
    results.player[player].SetTotal(tracker.GetAverage(player));
  }
}

}  // namespace Frontend
