// What the movie source takes from a file's header before trusting it: the
// frame rate, the conversion of times to frame numbers, and the container.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/movie_source.h"

namespace {

using platform::ChooseMovieFrameRate;
using platform::FrameRounding;
using platform::kMaxMovieFrame;
using platform::MovieFramesAt;

TEST(MovieFrameRate, ARateOutsideTheSaneRangeIsUnknown) {
  const struct {
    const char* name;
    int64_t num, den, otherNum, otherDen;
    uint32_t wantNum, wantDen;
  } cases[] = {
      {"the average rate when sane", 30000, 1001, 25, 1, 30000, 1001},
      {"two billion a second: the other field", 2147483647, 1, 30, 1, 30, 1},
      {"both absurd: 25", 2147483647, 1, 100000, 1, 25, 1},
      {"unset fields: 25", 0, 0, 0, 0, 25, 1},
      {"negative: the other field", -25, 1, 24, 1, 24, 1},
      {"below one a second", 1, 2, 0, 1, 25, 1},
      {"the range's ends", 1000, 1, 0, 0, 1000, 1},
      {"just above the range", 1001, 1, 1, 1, 1, 1},
      {"a divisor beyond 32 bits", 1, int64_t{1} << 40, 60, 1, 60, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::MovieFrameRate rate = ChooseMovieFrameRate(c.num, c.den, c.otherNum, c.otherDen);
    EXPECT_EQ(rate.numerator, c.wantNum);
    EXPECT_EQ(rate.divisor, c.wantDen);
  }
}

TEST(MovieFrameRate, TimesBecomeFramesWithoutOverflow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    double seconds, fps;
    FrameRounding rounding;
    uint32_t frames;
  } cases[] = {
      {"two seconds at 25", 2.0, 25.0, FrameRounding::kNearest, 50},
      {"rounded to nearest", 0.03, 25.0, FrameRounding::kNearest, 1},
      {"rounded down", 0.079, 25.0, FrameRounding::kDown, 1},
      {"before the start", -3.0, 25.0, FrameRounding::kDown, 0},
      {"no number", nan, 25.0, FrameRounding::kNearest, 0},
      {"a time beyond any movie", 1e300, 1000.0, FrameRounding::kNearest, kMaxMovieFrame},
      {"infinite", inf, 25.0, FrameRounding::kDown, kMaxMovieFrame},
      {"two seconds at two billion a second", 2.0, 2147483647.0, FrameRounding::kNearest, kMaxMovieFrame},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MovieFramesAt(c.seconds, c.fps, c.rounding), c.frames);
  }
  // The source numbers frames from 1: the highest frame plus one still fits.
  EXPECT_LT(kMaxMovieFrame, 0xFFFFFFFFu);
}

// A file that is not in the container the game's videos use is refused with a
// message before any of its streams is decoded.
TEST(MovieContainer, OtherContainersAreRefusedWithAMessage) {
  const std::string avi = std::string(LYRVAN_SOURCE_DIR) + "/tests/fuzz/regressions/video/avi_absurd_frame_rate.vid";
  auto movie = platform::CreateFfmpegMovieSource(nullptr);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(movie->Open(avi, 0));
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("refused: not a Matroska movie"));
  EXPECT_FALSE(movie->IsOpen());

  testing::internal::CaptureStdout();
  EXPECT_FALSE(movie->Open("no/such/movie.vid", 0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a missing file is no refused format";
}

}  // namespace
