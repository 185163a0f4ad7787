// The test knob that stalls the song's frames at listed song times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame_hitches.h"

namespace {

TEST(FrameHitches, ReadsAListOfSongTimesAndLengthsAndRefusesAnythingElse) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<FrameHitches::Hitch> hitches;
  };
  const Case cases[] = {
      {"12.5:0.9", true, {{12.5, 0.9}}},
      {"3:0.3,7.25:0.6,7.25:0.1", true, {{3.0, 0.3}, {7.25, 0.6}, {7.25, 0.1}}},
      {"", false, {}},
      {"12.5", false, {}},
      {"12.5:", false, {}},
      {":0.5", false, {}},
      {"a:0.5", false, {}},
      {"1:0.5x", false, {}},
      {"1:0", false, {}},
      {"1:-0.5", false, {}},
      {"-1:0.5", false, {}},
      {"1:11", false, {}},         // longer than any stall a test needs
      {"5:0.5,4:0.5", false, {}},  // song times go back
      {"1:0.5,,2:0.5", false, {}},
      {"nan:0.5", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<FrameHitches::Hitch> got = {{99.0, 1.0}};
    EXPECT_EQ(FrameHitches::Parse(c.text, &got), c.ok);
    if (!c.ok) {
      ASSERT_EQ(got.size(), 1u);  // untouched
      continue;
    }
    ASSERT_EQ(got.size(), c.hitches.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].songSeconds, c.hitches[i].songSeconds);
      EXPECT_EQ(got[i].seconds, c.hitches[i].seconds);
    }
  }
}

TEST(FrameHitches, EachHitchStallsTheFrameThatReachesItOnceASong) {
  FrameHitches hitches;
  hitches.Set({{1.0, 0.02}, {1.01, 0.01}, {2.0, 0.03}});
  EXPECT_EQ(hitches.Pass(0.5), 0.0);
  EXPECT_DOUBLE_EQ(hitches.Pass(1.02), 0.03);  // two hitches reached in one frame
  EXPECT_EQ(hitches.Pass(1.5), 0.0);
  EXPECT_DOUBLE_EQ(hitches.Pass(2.5), 0.03);
  EXPECT_EQ(hitches.Pass(3.0), 0.0);
  hitches.Restart();  // the song again
  EXPECT_DOUBLE_EQ(hitches.Pass(1.0), 0.02);
}

}  // namespace
