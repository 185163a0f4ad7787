// BreakdownSounds: which frontend sound events the final score breakdown
// plays in a frame. Counting plays at most one sound a frame (player 1's
// before player 2's); each player's bonus, crown and category sounds play
// once per visit.
//
// No scene and no sound system: it returns event indices for the screen to
// play. Main thread only.
#pragma once

#include <vector>

#include "frontend/results/score_tally.h"

namespace Frontend {

constexpr float kCountingSoundGap = 0.003125f;  // seconds

class BreakdownSounds {
 public:
  // A new visit: every play-once entry may play again.
  void Reset();
  // The sounds of one tally frame.
  std::vector<int> OnTallyFrame(const ScoreTally::Frame& frame, float dt);
  // The sounds of one ranking frame at ranking time t, for the shown players.
  std::vector<int> OnRankingFrame(float rankingTime, const int categories[kTallyPlayers], bool twoPlayers);

 private:
  bool PlayOnce(bool& played);

  float countingTimer_ = 0.0f;
  bool bonusPlayed_[kTallyPlayers][kTallyStages - 1] = {};
  bool crownPlayed_[kTallyPlayers][kCrowns] = {};
  bool categoryPlayed_[kTallyPlayers][kCrowns] = {};
};

}  // namespace Frontend
