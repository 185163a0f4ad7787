#include "frontend/results/gig_tally.h"

#include <algorithm>
#include <limits>

namespace Frontend {

namespace {
// Longer frames count as this long: the count is over by then anyway.
constexpr float kMaxFrame = kGigTallyTime;  // seconds

bool ValidPlayer(int player) { return player >= 0 && player < kGigTallyPlayers; }
}  // namespace

void GigTally::Start(int total1, int total2) {
  const int totals[kGigTallyPlayers] = {total1, total2};
  for (int p = 0; p < kGigTallyPlayers; ++p) {
    total_[p] = totals[p];
    counter_[p] = 0;
    speed_[p] = float(totals[p]) * kGigTallySpeedPerPoint;
    passed_[p] = false;
  }
}

GigTally::Frame GigTally::Update(float dt) {
  Frame frame;
  for (int p = 0; p < kGigTallyPlayers; ++p) {
    if (counter_[p] < total_[p]) {
      // Whole points, as the text shows them; held in double so a long frame
      // cannot push the count past what an int holds.
      const double step = std::max(double(int(speed_[p] * std::min(dt, kMaxFrame))), double(kGigTallyMinPointsPerFrame));
      counter_[p] = int(std::min(double(counter_[p]) + step, double(std::numeric_limits<int>::max())));
      frame.counted[p] = true;
    } else {
      passed_[p] = true;
    }
  }
  return frame;
}

int GigTally::GetShown(int player) const {
  if (!ValidPlayer(player)) return 0;
  // The frame that passes the total still shows the count it reached.
  return passed_[player] ? total_[player] : counter_[player];
}

int GigTally::GetTotal(int player) const { return ValidPlayer(player) ? total_[player] : 0; }

bool GigTally::IsDone() const {
  for (int p = 0; p < kGigTallyPlayers; ++p)
    if (counter_[p] < total_[p]) return false;
  return true;
}

}  // namespace Frontend
