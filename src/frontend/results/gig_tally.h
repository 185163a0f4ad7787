// GigTally: the counting-up of the gig totals on the gig breakdown
// ("GigModeScoreBreakdown"). Each player's shown counter runs from 0 to the
// gig total at a speed that covers the whole total in kGigTallyTime; the
// frame that passes the total shows the larger count once, the next frame
// the total.
//
// Every counting frame adds at least one point, so a total too small for
// speed x dt to reach a whole point still finishes, and the screen's score
// sound (played on player 1's counting frames) stops.
//
// GigRowReveal: the rows of the gig list come in one after another, row i
// (1-based) once kGigRowInterval x i seconds have passed; a long frame can
// bring several at once.
//
// No scene: the breakdown screen feeds it frame times and shows what it says.
// Main thread only.
#pragma once

#include <vector>

namespace Frontend {
class GigScoreTracker;
}

namespace Frontend {

inline constexpr int kGigTallyPlayers = 2;
inline constexpr float kGigTallyTime = 2.5f;           // seconds for a whole total
inline constexpr float kGigTallySpeedPerPoint = 0.4f;  // points per second per point of total
inline constexpr int kGigTallyMinPointsPerFrame = 1;

class GigTally {
 public:
  struct Frame {
    bool counted[kGigTallyPlayers] = {false, false};  // the counter moved this frame
  };

  // A new visit: both counters from 0 towards these totals.
  void Start(int total1, int total2);
  Frame Update(float dt);

  // The number the total text shows now.
  int GetShown(int player) const;
  int GetTotal(int player) const;
  bool IsDone() const;

 private:
  int total_[kGigTallyPlayers] = {0, 0};
  int counter_[kGigTallyPlayers] = {0, 0};
  float speed_[kGigTallyPlayers] = {0.0f, 0.0f};    // points per second
  bool passed_[kGigTallyPlayers] = {false, false};  // the overshoot frame has been shown
};

inline constexpr float kGigRowInterval = 0.5f;  // seconds between rows
inline constexpr int kGigRows = 5;

class GigRowReveal {
 public:
  // A new visit: no row in yet, rows 1..rows to come (clamped to 0..5).
  void Start(int rows);
  // The rows (1-based, in order) that come in this frame.
  std::vector<int> Update(float dt);
  bool IsShown(int row) const;

 private:
  int rows_ = 0;
  float timer_ = 0.0f;  // seconds since Start
  bool shown_[kGigRows] = {};
};

// A player's gig total: each song total truncated to whole points, then summed.
int GigTotal(const GigScoreTracker& tracker, int player);

}  // namespace Frontend
