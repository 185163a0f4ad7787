// GigScoreTracker: each player's song results of the gig being sung, in the
// order the songs were sung, and the running mean the gig carries between
// songs. The gig chain appends after every song; the gig breakdown reads the
// lists at the end. Both players' lists grow after every song, also in a
// one-player gig.
//
// Plain value class; the one process-wide list lives behind Get(), and Clear()
// (run when a gig starts) is also the reset for tests. Main thread only.
#pragma once

#include <vector>

#include "game/game_setup.h"

namespace Frontend {

inline constexpr int kGigPlayers = 2;

class GigScoreTracker {
 public:
  static GigScoreTracker& Get();

  // A player outside 0..1 is ignored.
  void Append(int player, const ScoreRecord& record);
  int GetCount(int player) const;
  // A copy; an empty record for an index or player out of range.
  ScoreRecord GetRecord(int player, int index) const;
  // The mean of the player's song totals; 0 while the list is empty.
  float GetAverage(int player) const;
  void Clear();

 private:
  std::vector<ScoreRecord> records_[kGigPlayers];
};

// After a gig song: appends both players' current results to their lists,
// then sets each current total to that player's gig mean so far.
void TrackGigSong(GigScoreTracker& tracker, GameResults& results);

}  // namespace Frontend
