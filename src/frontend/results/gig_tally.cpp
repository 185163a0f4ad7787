#include "frontend/results/gig_tally.h"

#include <algorithm>
#include <limits>

#include "frontend/gig_score_tracker.h"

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
      const double step =
          std::max(double(int(speed_[p] * std::min(dt, kMaxFrame))), double(kGigTallyMinPointsPerFrame));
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

void GigRowReveal::Start(int rows) {
  rows_ = std::clamp(rows, 0, kGigRows);
  timer_ = 0.0f;
  for (bool& s : shown_) s = false;
}

std::vector<int> GigRowReveal::Update(float dt) {
  timer_ += dt;
  std::vector<int> in;
  for (int row = 1; row <= rows_; ++row) {
    if (!shown_[row - 1] && float(row) * kGigRowInterval <= timer_) {
      shown_[row - 1] = true;
      in.push_back(row);
    }
  }
  return in;
}

bool GigRowReveal::IsShown(int row) const { return row >= 1 && row <= kGigRows && shown_[row - 1]; }

int GigTotal(const GigScoreTracker& tracker, int player) {
  long long sum = 0;
  for (int i = 0; i < tracker.GetCount(player); ++i) sum += (long long)tracker.GetRecord(player, i).GetTotal();
  return int(std::min(sum, (long long)std::numeric_limits<int>::max()));
}

}  // namespace Frontend
