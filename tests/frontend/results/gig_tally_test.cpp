// The gig breakdown's counting of the gig totals.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frontend/gig_score_tracker.h"
#include "frontend/results/gig_tally.h"

namespace Frontend {
namespace {

constexpr float kFrame60 = 1.0f / 60.0f;  // seconds

struct TallyRun {
  int countingFrames[2] = {0, 0};  // frames in which a counter moved (player 1's play the score sound)
  int doneAtFrame = -1;
  int maxShown[2] = {0, 0};
  int overshootFrames[2] = {0, 0};  // frames showing more than the total
};

TallyRun Count(GigTally& tally, float dt, int frames) {
  TallyRun run;
  for (int f = 0; f < frames; ++f) {
    const GigTally::Frame frame = tally.Update(dt);
    for (int p = 0; p < 2; ++p) {
      if (frame.counted[p]) ++run.countingFrames[p];
      run.maxShown[p] = std::max(run.maxShown[p], tally.GetShown(p));
      if (tally.GetShown(p) > tally.GetTotal(p)) ++run.overshootFrames[p];
    }
    if (run.doneAtFrame < 0 && tally.IsDone()) run.doneAtFrame = f + 1;
  }
  return run;
}

// Regression: a total too small for speed x dt to make a whole point per frame
// never finished, and the score sound played every frame the screen was up.
TEST(GigTally, SmallLargeAndZeroTotalsFinish) {
  struct Case {
    const char* name;
    int total1, total2;
    float dt;
    int maxDoneFrame;    // the count has ended by this frame
    int maxCounting[2];  // at most this many counting frames per player
  };
  const std::vector<Case> cases = {
      // 100 x 0.4 / 60 < 1 point: at least one point a frame instead.
      {"small total at 60 fps", 100, 100, kFrame60, 100, {100, 100}},
      {"small total at 144 fps", 30, 0, 1.0f / 144.0f, 30, {30, 0}},
      {"one point", 1, 1, kFrame60, 1, {1, 1}},
      // 1800000 x 0.4 x dt = 12000 points a frame: 150 frames, 2.5 s.
      {"large total", 1800000, 900000, kFrame60, 151, {151, 151}},
      {"zero total", 0, 0, kFrame60, 1, {0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GigTally tally;
    tally.Start(k.total1, k.total2);
    EXPECT_EQ(tally.GetShown(0), 0);
    EXPECT_EQ(tally.GetShown(1), 0);
    const int frames = 600;  // ten seconds of 60 fps, far past any count
    const TallyRun run = Count(tally, k.dt, frames);
    EXPECT_GT(run.doneAtFrame, 0);
    EXPECT_LE(run.doneAtFrame, k.maxDoneFrame);
    for (int p = 0; p < 2; ++p) {
      EXPECT_LE(run.countingFrames[p], k.maxCounting[p]) << p;
      EXPECT_LE(run.overshootFrames[p], 1) << p;
    }
    EXPECT_EQ(tally.GetShown(0), k.total1);
    EXPECT_EQ(tally.GetShown(1), k.total2);
    // Once done, no further frame counts (and so no sound).
    const GigTally::Frame after = tally.Update(k.dt);
    EXPECT_FALSE(after.counted[0]);
    EXPECT_FALSE(after.counted[1]);
  }
}

TEST(GigTally, LargeTotalTakesAboutTwoAndAHalfSecondsAndShowsThePassOnce) {
  GigTally tally;
  tally.Start(1800000, 0);
  int frames = 0;
  int before = 0;
  while (!tally.IsDone() && frames < 1000) {
    before = tally.GetShown(0);
    tally.Update(kFrame60);
    ++frames;
    if (!tally.IsDone()) {
      EXPECT_GT(tally.GetShown(0), before);
      EXPECT_LT(tally.GetShown(0), 1800000);
    }
  }
  EXPECT_NEAR(frames * kFrame60, kGigTallyTime, 0.05f);
  // The passing frame shows the count it reached; the next shows the total.
  const int passed = tally.GetShown(0);
  EXPECT_GE(passed, 1800000);
  tally.Update(kFrame60);
  EXPECT_EQ(tally.GetShown(0), 1800000);
}

TEST(GigTally, LongFrameAndRestart) {
  GigTally tally;
  tally.Start(2000000000, 5);
  tally.Update(1.0e6f);  // a stalled frame cannot wrap the count
  tally.Update(kFrame60);
  EXPECT_TRUE(tally.IsDone());
  EXPECT_EQ(tally.GetShown(0), 2000000000);
  EXPECT_EQ(tally.GetShown(1), 5);
  // Every visit counts from 0 again.
  tally.Start(400, 0);
  EXPECT_FALSE(tally.IsDone());
  EXPECT_EQ(tally.GetShown(0), 0);
  tally.Update(kFrame60);
  EXPECT_EQ(tally.GetShown(0), 2);
}

TEST(GigTotal, EachSongTotalIsTruncatedBeforeAdding) {
  struct Case {
    std::vector<float> totals;
    int expected;
  };
  const std::vector<Case> cases = {
      {{300000.7f, 600000.2f, 900000.9f}, 1800000},
      {{0.9f, 0.9f, 0.9f, 0.9f, 0.9f}, 0},
      {{}, 0},
      {{1234.99f}, 1234},
  };
  for (const Case& k : cases) {
    GigScoreTracker tracker;
    for (float t : k.totals) {
      ScoreRecord r;
      r.SetTotal(t);
      tracker.Append(0, r);
    }
    EXPECT_EQ(GigTotal(tracker, 0), k.expected) << k.totals.size();
    EXPECT_EQ(GigTotal(tracker, 1), 0);
  }
}

TEST(GigRowReveal, RowsComeInHalfASecondApart) {
  struct Case {
    const char* name;
    int rows;
    std::vector<float> frames;               // frame times
    std::vector<std::vector<int>> arrivals;  // rows in after each frame
  };
  const std::vector<Case> cases = {
      {"three rows at 0.5, 1.0 and 1.5 s", 3, {0.4f, 0.1f, 0.45f, 0.05f, 0.5f, 0.5f}, {{}, {1}, {}, {2}, {3}, {}}},
      {"one long frame brings all three", 3, {1.6f, 1.0f}, {{1, 2, 3}, {}}},
      {"five rows, a long frame catches up", 5, {1.1f, 2.0f}, {{1, 2}, {3, 4, 5}}},
      {"no rows", 0, {3.0f}, {{}}},
      {"more rows than the screen has", 9, {10.0f}, {{1, 2, 3, 4, 5}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GigRowReveal reveal;
    reveal.Start(k.rows);
    for (size_t f = 0; f < k.frames.size(); ++f) EXPECT_EQ(reveal.Update(k.frames[f]), k.arrivals[f]) << f;
    // A new visit starts over.
    reveal.Start(k.rows);
    EXPECT_FALSE(reveal.IsShown(1));
  }
}

}  // namespace
}  // namespace Frontend
