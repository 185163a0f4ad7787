// ScoreTally: the counting-up of one or two players' song scores on the final
// score breakdown, stage by stage (points earned at 1x, 2x, 3x and 4x), with
// the pause after each stage and the colour ramp of the multiplier labels;
// and the rules read off the final totals: score category and crowns, profile
// awards and the round score team play compares.
//
// No scene: the breakdown screen feeds it frame times and shows what it says.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/game_setup.h"

namespace Frontend {

constexpr int kTallyStages = 4;  // 1x, 2x, 3x, 4x
constexpr int kTallyPlayers = 2;
constexpr float kTallyTime = 1.1f;                 // seconds for a whole total to count
constexpr float kTallySpeedPerPoint = 0.9090909f;  // points per second per point of total
constexpr float kFirstStagePause = 0.7f;           // seconds, until the first multiplier stage ran
constexpr float kStagePause = 0.3f;                // seconds
constexpr float kRampTime = 0.3f;                  // seconds for each half of the label ramp
constexpr float kMinPointsPerFrame = 1.0f;
constexpr uint32_t kLabelDim = 0x33333388u;
constexpr uint32_t kLabelLit = 0xFFFFFFFFu;
constexpr uint32_t kLabelEnd = 0xFFFFFFFFu;
constexpr float kCrownDelay = 1.0f;  // seconds before crown 1 can show
constexpr float kCrownStep = 0.1f;   // seconds between crowns
constexpr int kCrowns = 6;
constexpr int kCategoryThresholds[] = {250000, 500000, 750000, 1000000, 1250000};

// One player's total and its four parts as whole points; the 1x part takes
// whatever the truncated parts miss, so the tally ends exactly on the total.
struct TallyScore {
  int total = 0;
  int parts[kTallyStages] = {0, 0, 0, 0};
};
TallyScore MakeTallyScore(const ScoreRecord& record);

class ScoreTally {
 public:
  // What one frame did, for the counting sounds.
  struct Frame {
    int stage = 0;  // the stage this frame ran
    bool counted[kTallyPlayers] = {false, false};
  };

  ScoreTally();

  // A new visit: counters, stages, clocks and ramps start over. The pause
  // after the 1x stage is not restored: once a multiplier stage has run it
  // stays at kStagePause for every later visit.
  void Start(const TallyScore& p1, const TallyScore& p2, bool twoPlayers);
  Frame Update(float dt);

  bool IsDone() const { return stage_ >= kTallyStages; }
  // 0..3 while counting, kTallyStages once done.
  int GetStage() const { return stage_; }
  // Points counted so far (never more than the parts of the stages reached).
  int GetShown(int player) const;
  // The label colour of stage 1..3 (2x..4x), packed 0xRRGGBBAA.
  uint32_t GetLabelColor(int player, int stage) const;
  float GetStagePause() const { return stagePause_; }
  int GetTotal(int player) const { return score_[player].total; }

 private:
  bool StageFinished() const;
  void UpdateRamp(int player);

  TallyScore score_[kTallyPlayers];
  double counter_[kTallyPlayers] = {0.0, 0.0};
  float speed_[kTallyPlayers] = {0.0f, 0.0f};
  bool twoPlayers_ = false;
  int stage_ = 0;
  float stagePause_ = kFirstStagePause;
  float pauseTimer_ = 0.0f;
  float stageClock_[kTallyStages] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool rampDone_[kTallyPlayers] = {false, false};
  uint32_t label_[kTallyPlayers][kTallyStages] = {};
};

// Each 8-bit channel of the packed colours moves from c1 to c2 over d seconds;
// the value at time t, clamped to 0..255.
uint32_t BlendColor(uint32_t c1, uint32_t c2, float t, float d);

// 1..6: one more than the thresholds reached, from the lowest up; a duet
// (GameMode::kDuet alone) counts each player's total against half thresholds.
int ScoreCategory(int total, GameMode mode);
// The number formatted into "SCORE_ScoreCategory%d": 1 for the best.
int CategoryTextNumber(int category);
// Crown k (1..6) shows once the ranking has run longer than its delay and the
// category reaches k.
bool IsCrownShown(int crown, int category, float rankingTime);
bool AreRankingTextsShown(float rankingTime);

// Writes both records' round score: the truncated total; player 2's only in
// the modes where a second player sings against or with the first into a
// microphone of their own.
void WriteRoundScores(GameMode mode, ScoreRecord& p1, ScoreRecord& p2);

}  // namespace Frontend
