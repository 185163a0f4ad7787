/*
 * Tests the results-screen score tally and its helpers. ScoreTally is started with one or two
 * scores, stepped by Update with a frame time, and read through its stage, shown points and label
 * colours; the table-driven cases pin the frame on which each stage ends at several frame rates.
 * Further tests cover converting a ScoreRecord into a TallyScore, label colour blending, the score
 * category thresholds, crown timing, and which round scores WriteRoundScores sets.
 */
#include "frontend/results/score_tally.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/game_setup.h"

using namespace Frontend;

namespace {

// Its parts add up to the total, as the stage-bound test below relies on.
const TallyScore kLarge{1000000, {400000, 300000, 200000, 100000}};
// Seven points, far fewer than one frame's share of the 1.1 s count at any of the tested rates.
const TallyScore kSmall{7, {3, 2, 1, 1}};
// Value-initialised, so the total and all four parts are 0 and every stage has nothing to count.
const TallyScore kZero{};

// Runs a fresh tally (first visit) at a fixed frame rate and notes the frame
// in which each stage ended, and what player 1's score shows after frame 1.
struct TallyRun {
  std::vector<int> stageEnds;
  int shownAfterFirstFrame = -1;
};

// Passing reuse lets the caller inspect the tally after the run and keeps any state the tally
// carries from one visit to the next.
TallyRun RunTally(const TallyScore& score, float fps, ScoreTally* reuse = nullptr) {
  ScoreTally fresh;
  ScoreTally& tally = reuse ? *reuse : fresh;
  // Empty second score with false is the one-player form; the two-player test below passes true.
  tally.Start(score, {}, false);
  TallyRun run;
  // The 10000-frame cap keeps a tally that never finishes from hanging the test; such a run then
  // fails its IsDone assertion instead.
  for (int frame = 1; frame <= 10000 && !tally.IsDone(); ++frame) {
    // The stage is read before Update so that a change is credited to the frame that caused it.
    const int before = tally.GetStage();
    tally.Update(1.0f / fps);
    if (frame == 1) run.shownAfterFirstFrame = tally.GetShown(0);
    if (tally.GetStage() != before) run.stageEnds.push_back(frame);
  }
  return run;
}

struct TallyCase {
  const char* name;
  TallyScore score;
  float fps;
  std::vector<int> stageEnds;  // frame in which 1x, 2x, 3x and 4x ended
  // For example, 1000000 points over 1.1 s at 30 fps is 33 frames, and 1000000 / 33 gives 30303
  // after frame 1; seven points give less than one a frame, so the floor shows 1.
  int shownAfterFirstFrame;
};

// The 1x stage counts (1.1 s for the whole total, at least a point a frame)
// then pauses 0.7 s; each multiplier stage waits for its 0.6 s label ramp
// (none for a part of 0) and pauses 0.3 s.
const TallyCase kTallyCases[] = {
    {"large30", kLarge, 30.0f, {34, 61, 88, 115}, 30303},
    {"large60", kLarge, 60.0f, {69, 122, 175, 228}, 15151},
    {"large144", kLarge, 144.0f, {164, 294, 424, 554}, 6313},
    // Fewer points than one frame's share: without the one-point floor the
    // 1x stage never ended and the screen could not be left.
    {"small30", kSmall, 30.0f, {23, 50, 77, 104}, 1},
    {"small60", kSmall, 60.0f, {45, 98, 151, 204}, 1},
    {"small144", kSmall, 144.0f, {103, 233, 363, 493}, 1},
    {"zero30", kZero, 30.0f, {21, 31, 41, 51}, 0},
    {"zero60", kZero, 60.0f, {43, 61, 79, 97}, 0},
    {"zero144", kZero, 144.0f, {101, 145, 189, 233}, 0},
};

class TallyTable : public testing::TestWithParam<TallyCase> {};

TEST_P(TallyTable, StagesEndAtTheirFramesAndTheTallyEndsOnTheTotal) {
  const TallyCase& c = GetParam();
  ScoreTally tally;
  const TallyRun run = RunTally(c.score, c.fps, &tally);
  EXPECT_EQ(run.stageEnds, c.stageEnds);
  EXPECT_EQ(run.shownAfterFirstFrame, c.shownAfterFirstFrame);
  // Asserted so that the final comparison only runs on a tally that actually finished.
  ASSERT_TRUE(tally.IsDone());
  EXPECT_EQ(tally.GetShown(0), c.score.total);
}

INSTANTIATE_TEST_SUITE_P(Rates, TallyTable, testing::ValuesIn(kTallyCases),
                         [](const testing::TestParamInfo<TallyCase>& i) { return std::string(i.param.name); });

// 200 points over 1.1 s at 1000 fps is about 0.18 points a frame, so every total here depends on
// the one-point floor to finish.
TEST(ScoreTally, EveryTinyTotalFinishesAtEveryRate) {
  for (float fps : {30.0f, 60.0f, 144.0f, 1000.0f})
    for (int total = 1; total <= 200; ++total) {
      ScoreTally tally;
      RunTally(TallyScore{total, {total, 0, 0, 0}}, fps, &tally);
      ASSERT_TRUE(tally.IsDone()) << total << " points at " << fps;
      EXPECT_EQ(tally.GetShown(0), total);
    }
}

TEST(ScoreTally, ShownNeverPassesTheStagesReached) {
  ScoreTally tally;
  tally.Start(kLarge, {}, false);
  int last = 0;
  while (!tally.IsDone()) {
    tally.Update(1.0f / 60.0f);
    const int stage = tally.GetStage();
    int reached = 0;
    // The stage is clamped to the last index so that a stage value past the end does not read
    // beyond parts.
    for (int s = 0; s <= std::min(stage, kTallyStages - 1); ++s) reached += kLarge.parts[s];
    EXPECT_LE(tally.GetShown(0), reached);
    // The shown score may only grow from frame to frame.
    EXPECT_GE(tally.GetShown(0), last);
    last = tally.GetShown(0);
  }
}

TEST(ScoreTally, PauseAfterTheFirstStageIsShortOnEveryLaterVisit) {
  ScoreTally tally;
  EXPECT_FLOAT_EQ(tally.GetStagePause(), kFirstStagePause);
  // The same tally is reused, so the second run counts as a later visit: its first stage ends at
  // frame 18 instead of 43.
  const TallyRun first = RunTally(kZero, 60.0f, &tally);
  EXPECT_FLOAT_EQ(tally.GetStagePause(), kStagePause);
  const TallyRun second = RunTally(kZero, 60.0f, &tally);
  EXPECT_EQ(first.stageEnds.front(), 43);
  EXPECT_EQ(second.stageEnds.front(), 18);
}

TEST(ScoreTally, TwoPlayersWaitForTheSlowerAndReportWhoCounted) {
  ScoreTally tally;
  // At 60 fps player 1's 100000 points need the full count, while player 2's 3 points finish in
  // three frames on the one-point floor.
  tally.Start(TallyScore{100000, {100000, 0, 0, 0}}, TallyScore{3, {3, 0, 0, 0}}, true);
  std::vector<std::pair<bool, bool>> counted;
  for (int f = 0; f < 5; ++f) {
    const ScoreTally::Frame frame = tally.Update(1.0f / 60.0f);
    counted.emplace_back(frame.counted[0], frame.counted[1]);
  }
  const std::vector<std::pair<bool, bool>> expected = {
      {true, true}, {true, true}, {true, true}, {true, false}, {true, false}};
  EXPECT_EQ(counted, expected);
  EXPECT_EQ(tally.GetShown(1), 3);
  // Still in the 1x stage, because the slower player has not finished counting.
  EXPECT_EQ(tally.GetStage(), 0);
}

TEST(ScoreTally, ZeroPartKeepsItsLabelDimAndOthersEndLit) {
  ScoreTally tally;
  // Part 2 is 0, so its stage has no ramp and its label is never lit.
  tally.Start(TallyScore{300, {100, 100, 0, 100}}, {}, false);
  while (!tally.IsDone()) tally.Update(1.0f / 60.0f);
  EXPECT_EQ(tally.GetLabelColor(0, 1), kLabelEnd);
  EXPECT_EQ(tally.GetLabelColor(0, 2), kLabelDim);
  EXPECT_EQ(tally.GetLabelColor(0, 3), kLabelEnd);
  tally.Start(TallyScore{300, {100, 100, 0, 100}}, {}, false);
  EXPECT_EQ(tally.GetLabelColor(0, 1), kLabelDim);  // a new visit starts dim again
}

TEST(ScoreTally, PartsFromARecordEndOnTheTruncatedTotal) {
  struct Case {
    float total;
    float parts[4];
    TallyScore expected;
  };
  // In the first case the truncated parts add up to 999, one short of the truncated total 1000,
  // and the expected parts carry that point on the first part.
  const Case cases[] = {
      {1000.9f, {400.6f, 300.6f, 200.6f, 99.1f}, {1000, {401, 300, 200, 99}}},
      {0.5f, {0.5f, 0.0f, 0.0f, 0.0f}, {0, {0, 0, 0, 0}}},
      {10.0f, {0.0f, 0.0f, 0.0f, 10.0f}, {10, {0, 0, 0, 10}}},
  };
  for (const Case& c : cases) {
    ScoreRecord record;
    record.SetTotal(c.total);
    record.SetComponents(c.parts);
    const TallyScore s = MakeTallyScore(record);
    EXPECT_EQ(s.total, c.expected.total);
    for (int i = 0; i < kTallyStages; ++i) EXPECT_EQ(s.parts[i], c.expected.parts[i]) << c.total << " part " << i;
  }
}

TEST(BlendColor, BlendsEachChannelAndClamps) {
  struct Case {
    uint32_t from, to;
    float t, d;
    uint32_t expected;
  };
  // The ratio of t to d is the blend fraction: 0 gives from, and any t past d clamps to to, in
  // either direction.
  const Case cases[] = {
      {kLabelDim, kLabelLit, 0.0f, 0.3f, kLabelDim},       {kLabelDim, kLabelLit, 0.25f, 1.0f, 0x666666A5u},
      {kLabelDim, kLabelLit, 1.0f, 1.0f, kLabelLit},       {0xFF0000FFu, 0x00FF00FFu, 0.5f, 1.0f, 0x807F00FFu},
      {0x000000FFu, 0xFFFFFFFFu, 2.0f, 1.0f, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0x00000000u, 2.0f, 1.0f, 0x00000000u},
  };
  for (const Case& c : cases) EXPECT_EQ(BlendColor(c.from, c.to, c.t, c.d), c.expected) << c.t;
}

TEST(ScoreCategory, ThresholdsAtBothScales) {
  struct Case {
    int total;
    GameMode mode;
    int category, textNumber;
  };
  constexpr GameMode kSolo = GameMode::kSolo, kDuet = GameMode::kDuet;
  // The text number is 7 minus the category in every case; versus and one-microphone duet use the
  // solo thresholds.
  const Case cases[] = {
      {0, kSolo, 1, 6},
      {249999, kSolo, 1, 6},
      {250000, kSolo, 2, 5},
      {600000, kSolo, 3, 4},
      {999999, kSolo, 4, 3},
      {1000000, kSolo, 5, 2},
      {1249999, kSolo, 5, 2},
      {1250000, kSolo, 6, 1},
      {124999, kDuet, 1, 6},  // the duet's thresholds are halved
      {125000, kDuet, 2, 5},
      {600000, kDuet, 5, 2},
      {625000, kDuet, 6, 1},
      {600000, GameMode::kVersus, 3, 4},
      {250000, GameMode::kDuetOneMicrophone, 2, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScoreCategory(c.total, c.mode), c.category) << c.total << " mode " << int(c.mode);
    EXPECT_EQ(CategoryTextNumber(ScoreCategory(c.total, c.mode)), c.textNumber);
  }
}

TEST(ScoreCategory, CrownsShowInTurnUpToTheCategory) {
  struct Case {
    int category;
    float time;
    int crowns;
    bool texts;
  };
  // The category caps the number of crowns, so category 3 shows only 3 crowns at the time when
  // category 6 shows all 6.
  const Case cases[] = {
      {6, 1.05f, 0, false}, {6, 1.15f, 1, false}, {6, 1.35f, 3, false}, {6, 1.65f, 6, false},
      {6, 1.75f, 6, true},  {3, 1.65f, 3, false}, {1, 5.0f, 1, true},   {3, 0.0f, 0, false},
  };
  for (const Case& c : cases) {
    int shown = 0;
    for (int k = 1; k <= kCrowns; ++k) {
      const bool on = IsCrownShown(k, c.category, c.time);
      if (on) EXPECT_EQ(k, shown + 1) << "crowns show in order";
      shown += on ? 1 : 0;
    }
    EXPECT_EQ(shown, c.crowns) << c.category << " at " << c.time;
    EXPECT_EQ(AreRankingTextsShown(c.time), c.texts);
  }
  // Crown numbers outside 1 to kCrowns are never shown.
  EXPECT_FALSE(IsCrownShown(0, 6, 9.0f));
  EXPECT_FALSE(IsCrownShown(7, 6, 9.0f));
}

// Team play decides a round by the round scores, so both must be written;
// without it every team round was a tie.
TEST(RoundScores, WrittenForTheSecondPlayerOnlyWhenTwoSang) {
  struct Case {
    GameMode mode;
    int expected2;
  };
  const Case cases[] = {
      {GameMode::kSolo, 0},          {GameMode::kVersus, 5432},         {GameMode::kDuet, 5432},
      {GameMode::kAcademyLesson, 0}, {GameMode::kDuetOneMicrophone, 0}, {GameMode::kTeamVersus, 5432},
      {GameMode::kTeamDuet, 5432},
  };
  for (const Case& c : cases) {
    ScoreRecord p1, p2;
    p1.SetTotal(1234.9f);
    p2.SetTotal(5432.7f);
    // The stale 77 shows that the modes without a second singer overwrite the score with 0 instead
    // of leaving it.
    p2.SetRoundScore(77);
    WriteRoundScores(c.mode, p1, p2);
    // Player 1's round score is always the truncated total, 1234 from 1234.9.
    EXPECT_EQ(p1.GetRoundScore(), 1234) << int(c.mode);
    EXPECT_EQ(p2.GetRoundScore(), c.expected2) << int(c.mode);
  }
}

}  // namespace
