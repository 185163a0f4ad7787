// What the movie source takes from a file's header before trusting it: the
// frame rate, the conversion of times to frame numbers, and the container.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "numbered_movie.h"
#include "platform/movie_source.h"
#include "platform/movie_writer.h"
#include "support/temp_dir.h"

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

TEST(MovieSize, OnlyPicturesTheGameDrawsAreDrawable) {
  const struct {
    int64_t width, height;
    bool drawable;
  } cases[] = {{640, 360, true},    {1920, 1080, true},
               {4096, 506, true},   {3840, 2160, false},
               {4096, 507, false},  {1921, 1080, false},
               {4097, 16, false},   {16, 4097, false},
               {8176, 8176, false}, {0, 360, false},
               {640, 0, false},     {-640, -360, false},
               {1, 1, true},        {INT64_C(1) << 40, INT64_C(1) << 40, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(platform::IsDrawableMovieSize(c.width, c.height), c.drawable);
  }
}

// A 1 MB movie of 8176 x 8176 pictures had the decoder take 0.6 to 1.8 GB: the
// size was only checked to be above 0. A movie larger than the game draws is
// now refused with one message before any picture is decoded, as the game's
// own videos (640 x 360) and anything up to a full-HD frame still open; a 4K
// clip, whose decoder alone took some 90 MB, is refused too.
TEST(MovieSize, MoviesLargerThanTheGameDrawsAreRefusedBeforeAnyPictureIsDecoded) {
  testing_support::TempDir dir;
  // A refusal names the limit the picture passed, a side or the pixels (a
  // 4096 x 2048 picture was once said to be larger than 4096 x 4096).
  const struct {
    int width, height;
    bool opens;
    const char* reason;
  } cases[] = {{4098, 16, false, "wider than the game draws (4096 pixels at most)"},
               {16, 4098, false, "taller than the game draws (4096 pixels at most)"},
               {4096, 2048, false, "more pixels than the game draws (2073600 at most)"},
               {3840, 2160, false, "more pixels than the game draws (2073600 at most)"},
               {1920, 1088, false, "more pixels than the game draws (2073600 at most)"},
               {1920, 1080, true, nullptr},
               {640, 360, true, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const std::string path = dir.File(std::to_string(c.width) + "x" + std::to_string(c.height) + ".vid");
    ASSERT_TRUE(WriteBlackMovie(path, c.width, c.height));

    auto movie = platform::CreateFfmpegMovieSource(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(movie->Open(path, 0), c.opens);
    const std::string out = testing::internal::GetCapturedStdout();
    if (c.opens) {
      EXPECT_EQ(out, "");
      EXPECT_EQ(movie->Width(), c.width);
      movie->Close();
    } else {
      EXPECT_EQ(out, "video " + path + " refused: its pictures are " + std::to_string(c.width) + " x " +
                         std::to_string(c.height) + ", " + c.reason + "\n");
      EXPECT_FALSE(movie->IsOpen());
    }
  }
}

// "concat:a|b" once had FFmpeg open the files it names itself, past the file
// layer's checks on where a name may lead: the game's movie source opens local
// files by name only, so such a name is just a file that is not there.
TEST(MovieProtocols, AJoinOfFilesIsNotOpenedByTheGamesMovieSource) {
  testing_support::TempDir dir;
  ASSERT_TRUE(WriteBlackMovie(dir.File("clip.vid"), 64, 48));
  const std::string joined = "concat:" + dir.File("clip.vid") + "|" + dir.File("clip.vid");
  EXPECT_FALSE(platform::CreateFfmpegMovieSource(nullptr)->Open(joined, 0));
  // The tests' own joining source still reads it, so the refusal above is the protocol's.
  EXPECT_TRUE(
      platform::CreateFfmpegMovieSource(nullptr, platform::MovieProtocols::kLocalFilesAndJoins)->Open(joined, 0));
}

// The size a picture is decoded to: its own within a full-screen draw, else
// the largest that fits with its shape kept, even-sided where it was scaled.
TEST(MovieSize, PicturesLargerThanAFullScreenDrawAreDecodedSmaller) {
  const struct {
    int width, height;
    int wantWidth, wantHeight;
  } cases[] = {{640, 360, 640, 360},     {1920, 1080, 1920, 1080}, {66, 50, 66, 50},    {3840, 2160, 1920, 1080},
               {4096, 2025, 1920, 948},  {320, 4096, 84, 1080},    {1921, 10, 1920, 8}, {1921, 1, 1920, 2},
               {2560, 1440, 1920, 1080}, {1920, 1081, 1918, 1080}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const platform::MovieSize size = platform::DecodedMovieSize(c.width, c.height);
    EXPECT_EQ(size.width, c.wantWidth);
    EXPECT_EQ(size.height, c.wantHeight);
  }
}

// Within a drawn size: the picture's own when it fits, else the largest that
// fits with its shape kept, even-sided where it was scaled.
TEST(MovieSize, PicturesFitTheSizeTheyAreDrawnAt) {
  const struct {
    int width, height, drawnWidth, drawnHeight;
    int wantWidth, wantHeight;
  } cases[] = {
      {1280, 720, 1280, 720, 1280, 720},  // full screen: as it is
      {640, 360, 1280, 720, 640, 360},    // drawn larger: never made larger
      {1280, 720, 427, 240, 426, 240},    // a song's preview frame
      {1280, 720, 320, 240, 320, 180},    // a frame of another shape: the shape kept
      {1280, 720, 1, 1, 2, 2},            // nothing smaller than 2 x 2
      {1920, 1080, 1919, 1080, 1918, 1078},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " in " << c.drawnWidth << " x "
                                    << c.drawnHeight);
    const platform::MovieSize size = platform::FitMovieSize(c.width, c.height, c.drawnWidth, c.drawnHeight);
    EXPECT_EQ(size.width, c.wantWidth);
    EXPECT_EQ(size.height, c.wantHeight);
  }
}

}  // namespace
