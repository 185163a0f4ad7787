/*
 * Turns on-pitch seconds into points at the current multiplier and counts pages to raise that
 * multiplier. It keeps page percentages for a five-page window average and a whole-song average.
 * Points above 1x wait in pending until BankAndReset adds them and drops back to 1x.
 */
#include "game/score_accumulator.h"

void ScoreAccumulator::AddPoints(float seconds) {
  // At level 3 with 100 points a second, 0.5 s adds 150 points to parts_[2].
  const double points = static_cast<double>(level_) * pointsPerSecond_ * seconds;
  parts_[level_ - 1] += points;
  if (level_ == 1) {
    // At 1x the total is the sum of all parts, not an increment.
    total_ = parts_[0] + parts_[1] + parts_[2] + parts_[3];
  } else {
    pending_ += points;
  }
}

void ScoreAccumulator::GetParts(float out[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<float>(parts_[i]);
}

void ScoreAccumulator::BankAndReset() {
  total_ += pending_;
  pending_ = 0.0;
  level_ = 1;
}

void ScoreAccumulator::SetPageThresholds(int pages2x, int pages3x, int pages4x) {
  pagesNeeded_[0] = pages2x;
  pagesNeeded_[1] = pages3x;
  pagesNeeded_[2] = pages4x;
}

void ScoreAccumulator::CountPageAtLevel() {
  ++pagesAtLevel_;
  // pagesNeeded_[level_ - 1] pages at 1x reach 2x; at kMaxLevel the level stays.
  if (level_ < kMaxLevel && pagesAtLevel_ >= pagesNeeded_[level_ - 1]) {
    ++level_;
    pagesAtLevel_ = 0;
  }
}

void ScoreAccumulator::AddPageScore(int pageIndex, float percent) {
  // Pages 0, 5, 10 and so on each start a new window.
  if (pageIndex % kWindowPages == 0) {
    windowSum_ = 0.0f;
    windowCount_ = 0.0f;
  }
  ++pageCount_;
  windowCount_ += 1.0f;
  windowSum_ += percent;
  allPagesSum_ += percent;
}

float ScoreAccumulator::GetWindowAverage() const {
  // -1 means no page has been scored in this window.
  if (windowCount_ == 0.0f) return -1.0f;
  return windowSum_ / windowCount_;
}

float ScoreAccumulator::GetAverage() const {
  if (pageCount_ == 0) return 0.0f;
  return allPagesSum_ / static_cast<float>(pageCount_);
}
