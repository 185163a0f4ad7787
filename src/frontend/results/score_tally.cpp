/*
 * Start loads the scores and resets every counter and clock. Each Update then advances the current
 * stage's counters for one or two players and, from the 2x stage on, runs the label ramp. Once
 * both counters and ramps have finished, it waits out a pause before stage_ moves on. GetShown and
 * GetLabelColor read that state for display. The free functions derive the category, crowns and
 * round scores from the totals.
 */
#include "frontend/results/score_tally.h"

#include <algorithm>
#include <cmath>

#include "game/game_setup.h"

namespace Frontend {

namespace {
constexpr float kDuetThresholdScale = 0.5f;

int Channel(uint32_t c, int shift) { return int((c >> shift) & 0xFFu); }
}  // namespace

TallyScore MakeTallyScore(const ScoreRecord& record) {
  TallyScore s;
  s.total = int(record.GetTotal());
  int sum = 0;
  for (int i = 0; i < kTallyStages; ++i) {
    s.parts[i] = int(record.GetParts()[i]);
    sum += s.parts[i];
  }
  // Truncated parts can fall short of the total, and the 1x part absorbs the difference. Total
  // 1000 with parts 333, 333, 333, 0 sums to 999, so the 1x part becomes 334.
  s.parts[0] += s.total - sum;
  return s;
}

ScoreTally::ScoreTally() = default;

void ScoreTally::Start(const TallyScore& p1, const TallyScore& p2, bool twoPlayers) {
  score_[0] = p1;
  score_[1] = twoPlayers ? p2 : TallyScore{};
  twoPlayers_ = twoPlayers;
  for (int p = 0; p < kTallyPlayers; ++p) {
    counter_[p] = 0.0;
    // The speed scales with the total, so any total counts in about kTallyTime: 1000 points at
    // 909.09 per second take 1.1 s.
    speed_[p] = float(score_[p].total) * kTallySpeedPerPoint;
    rampDone_[p] = false;
    for (int s = 0; s < kTallyStages; ++s) label_[p][s] = kLabelDim;
  }
  stage_ = 0;
  pauseTimer_ = 0.0f;
  for (float& c : stageClock_) c = 0.0f;
}

ScoreTally::Frame ScoreTally::Update(float dt) {
  Frame frame;
  frame.stage = stage_;
  if (IsDone()) return frame;
  const int players = twoPlayers_ ? 2 : 1;
  if (stage_ > 0) {
    // The only assignment to stagePause_, so the longer first pause applies only until the 2x
    // stage runs.
    stagePause_ = kStagePause;
    stageClock_[stage_] += dt;
  }
  for (int p = 0; p < players; ++p) {
    const int part = score_[p].parts[stage_];
    if (counter_[p] < double(part)) {
      // At least a point a frame, so that a small total cannot stall the
      // tally when dt times its speed stays below one point.
      const double step = std::max(double(dt) * double(speed_[p]), double(kMinPointsPerFrame));
      counter_[p] = std::min(counter_[p] + step, double(part));
      frame.counted[p] = true;
    }
    if (stage_ > 0) UpdateRamp(p);
  }
  if (StageFinished()) {
    pauseTimer_ += dt;
    // The pause accrues only after every player's counter and ramp are done. stageClock_ is kept
    // per stage, so it needs no reset when the stage advances.
    if (pauseTimer_ > stagePause_) {
      for (double& c : counter_) c = 0.0;
      for (bool& r : rampDone_) r = false;
      pauseTimer_ = 0.0f;
      ++stage_;
    }
  }
  return frame;
}

void ScoreTally::UpdateRamp(int p) {
  if (rampDone_[p]) return;
  if (score_[p].parts[stage_] <= 0) {
    rampDone_[p] = true;
    return;
  }
  const float c = stageClock_[stage_];
  // The first half fades from dim to lit and the second from lit to end. At a clock of 0.45 s the
  // second blend runs at 0.15 of 0.3.
  if (c <= kRampTime)
    label_[p][stage_] = BlendColor(kLabelDim, kLabelLit, c, kRampTime);
  else if (c <= 2.0f * kRampTime)
    label_[p][stage_] = BlendColor(kLabelLit, kLabelEnd, c - kRampTime, kRampTime);
  else
    rampDone_[p] = true;
}

bool ScoreTally::StageFinished() const {
  const int players = twoPlayers_ ? 2 : 1;
  for (int p = 0; p < players; ++p) {
    if (counter_[p] < double(score_[p].parts[stage_])) return false;
    if (stage_ > 0 && !rampDone_[p]) return false;
  }
  return true;
}

int ScoreTally::GetShown(int player) const {
  if (player < 0 || player >= kTallyPlayers) return 0;
  const TallyScore& s = score_[player];
  int shown = 0;
  // Finished stages count in full, and the current one adds its counter capped at its part. Once
  // done, stage_ is 4 and all four parts are summed.
  for (int i = 0; i < std::min(stage_, kTallyStages); ++i) shown += s.parts[i];
  if (stage_ < kTallyStages) shown += std::min(int(counter_[player]), s.parts[stage_]);
  return shown;
}

uint32_t ScoreTally::GetLabelColor(int player, int stage) const {
  if (player < 0 || player >= kTallyPlayers || stage < 1 || stage >= kTallyStages) return kLabelDim;
  return label_[player][stage];
}

uint32_t BlendColor(uint32_t c1, uint32_t c2, float t, float d) {
  uint32_t out = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const int a = Channel(c1, shift);
    const int b = Channel(c2, shift);
    // A linear step per channel, clamped because t can exceed d. Going from 0x33 to 0xFF at t 0.15
    // of 0.3 gives roughly 153.
    const int v = std::clamp(a + int(float(b - a) * (1.0f / d) * t), 0, 255);
    out |= uint32_t(v) << shift;
  }
  return out;
}

int ScoreCategory(int total, GameMode mode) {
  const float scale = mode == GameMode::kDuet ? kDuetThresholdScale : 1.0f;
  int category = 1;
  for (int threshold : kCategoryThresholds) {
    // The thresholds ascend, so the loop stops at the first one not reached. Solo 600000 passes
    // 250000 and 500000, giving category 3. In a duet the halved thresholds let 600000 pass four,
    // giving 5.
    if (float(threshold) * scale > float(total)) break;
    ++category;
  }
  return category;
}

int CategoryTextNumber(int category) { return 7 - category; }

bool IsCrownShown(int crown, int category, float rankingTime) {
  return crown >= 1 && crown <= kCrowns && category >= crown && rankingTime > kCrownDelay + float(crown) * kCrownStep;
}

// Waits for the delay of a seventh crown step, 1.7 s, after all six crowns.
bool AreRankingTextsShown(float rankingTime) { return rankingTime > kCrownDelay + 7.0f * kCrownStep; }

void WriteRoundScores(GameMode mode, ScoreRecord& p1, ScoreRecord& p2) {
  p1.SetRoundScore(int(p1.GetTotal()));
  p2.SetRoundScore(GameModeNeedsTwoMicrophones(mode) ? int(p2.GetTotal()) : 0);
}

}  // namespace Frontend
