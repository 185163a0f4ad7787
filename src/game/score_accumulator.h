// Turns on-pitch time into points, split by the multiplier level at which they
// were earned, and keeps the page percentages for the multiplier and averages.
//
// At 1x points go straight into the total; at 2x and above they wait in the
// pending sum, which is banked when the multiplier drops or the song ends, so a
// run of good pages can still be lost to the total's display only by banking.
#pragma once

class ScoreAccumulator {
 public:
  static constexpr int kMaxLevel = 4;
  static constexpr int kWindowPages = 5;  // pages per group of the window average

  void SetPointsPerSecond(float pointsPerSecond) { pointsPerSecond_ = pointsPerSecond; }
  float GetPointsPerSecond() const { return pointsPerSecond_; }
  void AddPoints(float seconds);
  // Truncated; a total past the int range (a huge score_total in the
  // settings) reads as the largest int rather than wrapping.
  int GetTotal() const { return Truncate(static_cast<float>(total_)); }
  int GetPending() const { return Truncate(static_cast<float>(pending_)); }
  float GetTotalValue() const { return static_cast<float>(total_); }
  void GetParts(float out[4]) const;
  void BankAndReset();
  void SetPageThresholds(int pages2x, int pages3x, int pages4x);
  void ResetPageCount() { pagesAtLevel_ = 0; }
  int GetLevel() const { return level_; }
  int GetPagesAtLevel() const { return pagesAtLevel_; }
  // Pages needed at level - 1 to reach level (2..4).
  int GetPagesNeeded(int level) const { return level >= 2 && level <= 4 ? pagesNeeded_[level - 2] : 0; }
  void AddPageScore(int pageIndex, float percent);
  float GetWindowAverage() const;
  float GetAverage() const;
  int GetPageCount() const { return pageCount_; }
  void CountPageAtLevel();

 private:
  static int Truncate(float points) {
    constexpr float kIntLimit = 2147483648.0f;  // 2^31
    if (!(points < kIntLimit)) return points != points ? 0 : 2147483647;
    if (!(points > -kIntLimit)) return -2147483647 - 1;
    return static_cast<int>(points);
  }

  // Summed in double: a song earns its points in thousands of short
  // stretches, and float sums of them would drift past the score total.
  double parts_[4] = {0.0, 0.0, 0.0, 0.0};
  float pointsPerSecond_ = 0.0f;
  double total_ = 0.0;
  double pending_ = 0.0;
  int level_ = 1;
  int pagesAtLevel_ = 0;
  int pagesNeeded_[3] = {0, 0, 0};  // for 2x, 3x and 4x
  float windowSum_ = 0.0f;
  float windowCount_ = 0.0f;
  int pageCount_ = 0;
  float allPagesSum_ = 0.0f;
};
