// The FFmpeg movie source on files written by the test: the mixer is driven by
// hand, so the clock is exactly the sound handed out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "numbered_movie.h"
#include "platform/audio_output.h"
#include "platform/movie_source.h"
#include "support/temp_dir.h"

namespace {

class MovieFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.File("numbered.vid");
    ASSERT_TRUE(WriteNumberedMovie(path, NumberedMovie{}));
  }

  // Hands `seconds` of sound to the (imaginary) device; returns the mean level.
  // A moment passes first, as between a real device's pulls, so the decoder
  // can keep up.
  float Pull(double seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    uint32_t frames = static_cast<uint32_t>(std::lround(seconds * platform::kAudioOutputRate));
    std::vector<int16_t> out(frames * 2);
    output.MixInto(out.data(), frames);
    double sum = 0;
    for (int16_t v : out) sum += v;
    return frames ? static_cast<float>(sum / out.size() / 32767.0) : 0.0f;
  }

  // DoFrame never waits for the decoder, which a loaded machine may leave
  // unscheduled past a picture's time: the test waits for it, by the clock.
  static bool DoFrameOnceDecoded(platform::MovieSource* movie) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!movie->DoFrame()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  testing_support::TempDir dir;
  std::string path;
  platform::AudioOutput output;
};

TEST_F(MovieFile, OpensAtFrameOneWithTheHeaderFacts) {
  auto movie = platform::CreateFfmpegMovieSource(&output);
  ASSERT_TRUE(movie->Open(path, 0));
  EXPECT_EQ(movie->FrameCount(), 100u);
  EXPECT_EQ(movie->FrameRate(), 25u);
  EXPECT_EQ(movie->FrameRateDivisor(), 1u);
  EXPECT_EQ(movie->Width(), 64);
  EXPECT_EQ(movie->Height(), 48);
  EXPECT_EQ(movie->CurrentFrame(), 1u);
  ASSERT_TRUE(movie->DoFrame());
  const platform::MoviePicture& picture = movie->Picture();
  EXPECT_EQ(picture.frame, 1u);
  ASSERT_EQ(picture.rgba.size(), 64u * 48 * 4);
  EXPECT_EQ(FrameNumberOfPixel(&picture.rgba[0]), 1u);
  EXPECT_EQ(picture.rgba[2], 77);
  // Opened paused: no sound is handed out and the clock stands.
  EXPECT_EQ(output.StreamCount(), 1u);
  EXPECT_NEAR(Pull(0.1), 0.0f, 1e-4);
  EXPECT_DOUBLE_EQ(movie->ClockSeconds(), 0.0);
  movie->Close();
  EXPECT_EQ(output.StreamCount(), 0u);
}

TEST_F(MovieFile, PlaysTheChosenSoundTrack) {
  struct Case {
    uint32_t track;
    float level;
  };
  for (Case c : {Case{0, 0.25f}, Case{1, -0.5f}, Case{2, 0.0f}}) {
    auto movie = platform::CreateFfmpegMovieSource(&output);
    ASSERT_TRUE(movie->Open(path, c.track)) << c.track;
    movie->SetVolume(platform::kMovieFullVolume);
    movie->SetPaused(false);
    Pull(0.05);  // past the first pull, which may find the ring still filling
    EXPECT_NEAR(Pull(0.2), c.level, 0.01f) << "track " << c.track;
    movie->SetVolume(platform::kMovieFullVolume / 2);
    EXPECT_NEAR(Pull(0.1), c.level / 2, 0.01f) << "track " << c.track;
  }
}

TEST_F(MovieFile, FramesFollowTheSoundClockAndLateOnesAreSkipped) {
  auto movie = platform::CreateFfmpegMovieSource(&output);
  ASSERT_TRUE(movie->Open(path, 0));
  movie->SetPaused(false);
  ASSERT_TRUE(movie->DoFrame());
  movie->NextFrame();
  EXPECT_EQ(movie->CurrentFrame(), 2u);
  EXPECT_TRUE(movie->Wait());  // frame 2 is due at 0.04 s

  Pull(0.5);  // the clock jumps half a second
  EXPECT_NEAR(movie->ClockSeconds(), 0.5, 0.06);
  EXPECT_FALSE(movie->Wait());
  // DoFrame never waits for the decoder: until it has caught up with the jump
  // it hands out the newest picture there is, each one newer than the last.
  uint32_t shown = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // the decoder hung
  while (shown < 13u && std::chrono::steady_clock::now() < giveUp) {
    if (movie->DoFrame()) {
      EXPECT_GE(movie->Picture().frame, shown) << "never an older picture";
      shown = movie->Picture().frame;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The frame due at the clock (13 at 0.5 s, allowing for the clock running on
  // between pulls), and no later one.
  EXPECT_GE(shown, 13u);
  EXPECT_LE(shown, 14u);
  EXPECT_EQ(FrameNumberOfPixel(movie->Picture().rgba.data()), shown);
  movie->NextFrame();
  EXPECT_EQ(movie->CurrentFrame(), shown + 1);
}

TEST_F(MovieFile, GotoContinuesAtTheFrameAndItsSound) {
  auto movie = platform::CreateFfmpegMovieSource(&output);
  ASSERT_TRUE(movie->Open(path, 1));
  for (uint32_t target : {40u, 7u, 99u}) {
    movie->Goto(target);
    EXPECT_EQ(movie->CurrentFrame(), target);
    EXPECT_NEAR(movie->ClockSeconds(), (target - 1) / 25.0, 1e-6);
    ASSERT_TRUE(movie->DoFrame());
    EXPECT_EQ(movie->Picture().frame, target);
    EXPECT_EQ(FrameNumberOfPixel(movie->Picture().rgba.data()), target);
  }
  movie->Goto(40);
  movie->SetVolume(platform::kMovieFullVolume);
  movie->SetPaused(false);
  EXPECT_NEAR(Pull(0.1), -0.5f, 0.02f);
  EXPECT_NEAR(movie->ClockSeconds(), 39 / 25.0 + 0.1, 0.06);
}

TEST_F(MovieFile, ReachesTheEndOfTheFile) {
  auto movie = platform::CreateFfmpegMovieSource(&output);
  ASSERT_TRUE(movie->Open(path, 0));
  movie->SetPaused(false);
  uint32_t last = 0;
  for (int step = 0; step < 400 && movie->CurrentFrame() < movie->FrameCount(); ++step) {
    Pull(0.02);
    if (movie->Wait()) continue;
    ASSERT_TRUE(DoFrameOnceDecoded(movie.get()));
    ASSERT_GE(movie->Picture().frame, last);
    last = movie->Picture().frame;
    movie->NextFrame();
  }
  EXPECT_EQ(movie->CurrentFrame(), movie->FrameCount());
  EXPECT_GE(last, 98u);
  EXPECT_FALSE(movie->ReadError());
}

TEST_F(MovieFile, ATruncatedFileEndsEarlyInsteadOfHanging) {
  std::string bytes = dir.Read("numbered.vid");
  ASSERT_TRUE(dir.Write("cut.vid", bytes.substr(0, bytes.size() / 3)));
  auto movie = platform::CreateFfmpegMovieSource(&output);
  if (!movie->Open(dir.File("cut.vid"), 0)) GTEST_SKIP() << "the cut removed the index";
  movie->SetPaused(false);
  // A picture the decoder has not made yet (a loaded machine) is asked for
  // again on the next step: the movie must end or report the damage, not
  // hang, however slowly its decoder runs.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (movie->CurrentFrame() < movie->FrameCount() && !movie->ReadError() &&
         std::chrono::steady_clock::now() < giveUp) {
    Pull(0.02);
    if (movie->Wait()) continue;
    if (movie->DoFrame()) movie->NextFrame();
  }
  // Either it ran out of pictures (its end) or it reports the damage.
  EXPECT_TRUE(movie->CurrentFrame() == movie->FrameCount() || movie->ReadError()) << "it hung";
  EXPECT_LT(movie->Picture().frame, 50u);
}

TEST_F(MovieFile, DamagedOrMissingFilesDoNotOpen) {
  ASSERT_TRUE(dir.Write("noise.vid", std::string(4096, '\x5a')));
  ASSERT_TRUE(dir.Write("empty.vid", ""));
  std::string bytes = dir.Read("numbered.vid");
  ASSERT_TRUE(dir.Write("header.vid", bytes.substr(0, 64)));
  for (const char* name : {"noise.vid", "empty.vid", "header.vid", "missing.vid"}) {
    auto movie = platform::CreateFfmpegMovieSource(&output);
    EXPECT_FALSE(movie->Open(dir.File(name), 0)) << name;
    EXPECT_FALSE(movie->IsOpen());
  }
  EXPECT_EQ(output.StreamCount(), 0u);
  EXPECT_TRUE(platform::MovieFileExists(dir.File("noise.vid")));
  EXPECT_FALSE(platform::MovieFileExists(dir.File("missing.vid")));
}

TEST_F(MovieFile, ANonIntegerRateKeepsItsFraction) {
  NumberedMovie ntsc;
  ntsc.rate = 30000;
  ntsc.divisor = 1001;
  ntsc.frames = 30;
  ntsc.trackLevels = {};
  ASSERT_TRUE(WriteNumberedMovie(dir.File("ntsc.vid"), ntsc));
  auto movie = platform::CreateFfmpegMovieSource(&output);
  ASSERT_TRUE(movie->Open(dir.File("ntsc.vid"), 0));
  EXPECT_EQ(movie->FrameRate(), 30000u);
  EXPECT_EQ(movie->FrameRateDivisor(), 1001u);
  EXPECT_EQ(movie->FrameCount(), 30u);
  movie->Goto(20);
  ASSERT_TRUE(movie->DoFrame());
  EXPECT_EQ(FrameNumberOfPixel(movie->Picture().rgba.data()), 20u);
}

TEST_F(MovieFile, PicturesComeInTheirFormatAndReuseAFewBuffers) {
  struct Case {
    platform::MovieVideoCodec codec;
    platform::PictureFormat format;
  } cases[] = {{platform::MovieVideoCodec::Lossless, platform::PictureFormat::Rgba},
               {platform::MovieVideoCodec::Compact, platform::PictureFormat::Yuv420}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    NumberedMovie clip;
    clip.codec = c.codec;
    clip.width = 66;  // odd chroma sizes: 33 x 25
    clip.height = 50;
    clip.frames = 80;
    clip.trackLevels = {0.1f};
    const std::string file = dir.File("reuse.vid");
    ASSERT_TRUE(WriteNumberedMovie(file, clip));
    auto movie = platform::CreateFfmpegMovieSource(&output);
    ASSERT_TRUE(movie->Open(file, 0));
    movie->SetPaused(false);
    std::vector<const uint8_t*> buffers;
    int taken = 0;
    for (int step = 0; step < 200 && movie->CurrentFrame() < movie->FrameCount(); ++step) {
      Pull(1.0 / clip.rate);
      if (!movie->DoFrame()) continue;
      const platform::MoviePicture& picture = movie->Picture();
      ASSERT_EQ(picture.format, c.format);
      ASSERT_EQ(picture.width, 66);
      ASSERT_EQ(picture.height, 50);
      if (c.format == platform::PictureFormat::Rgba) {
        ASSERT_EQ(picture.rgba.size(), 66u * 50u * 4u);
        EXPECT_EQ(FrameNumberOfPixel(picture.rgba.data()), picture.frame);
      } else {
        ASSERT_EQ(picture.planes[0].size(), 66u * 50u);
        ASSERT_EQ(picture.planes[1].size(), 33u * 25u);
        ASSERT_EQ(picture.planes[2].size(), 33u * 25u);
      }
      const uint8_t* buffer =
          c.format == platform::PictureFormat::Rgba ? picture.rgba.data() : picture.planes[0].data();
      if (std::find(buffers.begin(), buffers.end(), buffer) == buffers.end()) buffers.push_back(buffer);
      ++taken;
      movie->NextFrame();
    }
    EXPECT_GE(taken, 60);
    // The queue, the spare list and the picture shown go round: a steady
    // movie makes no new buffer per picture.
    EXPECT_LE(buffers.size(), 16u) << taken << " pictures";
  }
}

TEST_F(MovieFile, ADecoderSlowerThanTheClockStillDeliversPictures) {
  // A thousand frames a second and no sound track (the clock is a timer): the
  // decoder cannot keep up, so every picture it makes is already late. It must
  // still hand over what it makes, or a playing video would look hung. The
  // decoder skips what is late while a picture waits, so a drawing thread a
  // loaded machine leaves unscheduled sees it skip far ahead: the movie is
  // long enough that only a decoder that hands over nothing runs out of it.
  NumberedMovie fast;
  fast.width = 640;
  fast.height = 480;
  fast.rate = 1000;
  fast.frames = 1000;
  fast.trackLevels = {};
  ASSERT_TRUE(WriteNumberedMovie(dir.File("fast.vid"), fast));
  auto movie = platform::CreateFfmpegMovieSource(nullptr);
  ASSERT_TRUE(movie->Open(dir.File("fast.vid"), 0));
  movie->SetPaused(false);
  int taken = 0;
  int missed = 0;
  uint32_t last = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a hung decoder
  while (taken < 10 && movie->CurrentFrame() < movie->FrameCount() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (movie->Wait()) continue;
    if (!movie->DoFrame()) {
      ++missed;
      continue;
    }
    const platform::MoviePicture& picture = movie->Picture();
    ASSERT_GE(picture.frame, last);
    if (picture.frame != last) ++taken;
    last = picture.frame;
    EXPECT_EQ(FrameNumberOfPixel(picture.rgba.data()), picture.frame);
    movie->NextFrame();
  }
  EXPECT_GE(taken, 10) << missed << " draws found no picture";
}

}  // namespace

namespace {

// The hang watchdog's measure: the decoding thread counts its steps whether it
// works (playing, decoding) or has nothing to do (paused with its queue full),
// so only a thread stuck inside the demuxer or a codec stands still.
TEST_F(MovieFile, TheDecoderCountsItsStepsWhileItWorksAndWhileItWaits) {
  auto movie = platform::CreateFfmpegMovieSource(&output);
  ASSERT_TRUE(movie->Open(path, 0));
  auto risesWithin = [&](auto&& work) {
    const uint64_t before = movie->DecoderSteps();
    for (int i = 0; i < 200 && movie->DecoderSteps() == before; ++i) work();
    return movie->DecoderSteps() > before;
  };
  EXPECT_TRUE(risesWithin([] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); })) << "paused";
  movie->SetPaused(false);
  EXPECT_TRUE(risesWithin([&] { Pull(0.04); })) << "playing";
  movie->Close();
}

// Takes every picture of a movie without a sound track (its clock a timer),
// checking each against the drawn bound; returns how many came.
int TakeEveryPicture(platform::MovieSource* movie, int* largestWidth, int* largestHeight) {
  movie->SetPaused(false);
  int taken = 0;
  for (int step = 0; step < 4000 && movie->CurrentFrame() < movie->FrameCount(); ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!movie->DoFrame()) continue;
    const platform::MoviePicture& picture = movie->Picture();
    *largestWidth = std::max(*largestWidth, picture.width);
    *largestHeight = std::max(*largestHeight, picture.height);
    EXPECT_LE(picture.width, platform::kMaxDecodedMovieWidth) << "frame " << picture.frame;
    EXPECT_LE(picture.height, platform::kMaxDecodedMovieHeight) << "frame " << picture.frame;
    const size_t bytes = picture.format == platform::PictureFormat::Rgba
                             ? picture.rgba.size()
                             : picture.planes[0].size() + picture.planes[1].size() + picture.planes[2].size();
    EXPECT_EQ(bytes, picture.format == platform::PictureFormat::Rgba
                         ? size_t{4} * picture.width * picture.height
                         : size_t(picture.width) * picture.height +
                               2 * size_t(platform::MoviePicture::ChromaWidth(picture.width)) *
                                   platform::MoviePicture::ChromaHeight(picture.height));
    ++taken;
    movie->NextFrame();
  }
  return taken;
}

// Pictures were queued at their own size, six of them and eight spares (a
// 496 KB 4K clip cost 214 MB): one wider than a full-screen draw is made
// smaller as it is decoded, and the queue holds no more bytes than its bound,
// whatever the pictures' format.
TEST_F(MovieFile, LargePicturesAreDecodedAtTheDrawnSizeIntoABoundedQueue) {
  struct Case {
    const char* what;
    platform::MovieVideoCodec codec;
    int width, height;
    int wantWidth, wantHeight;
  } cases[] = {
      {"wide in planes", platform::MovieVideoCodec::Compact, 4096, 500, 1920, 234},
      {"wide lossless RGB", platform::MovieVideoCodec::Lossless, 4096, 500, 1920, 234},
      {"a full-HD lossless queue is bound by bytes", platform::MovieVideoCodec::Lossless, 1920, 1080, 1920, 1080},
      {"small pictures keep their size", platform::MovieVideoCodec::Lossless, 66, 50, 66, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NumberedMovie clip;
    clip.codec = c.codec;
    clip.width = c.width;
    clip.height = c.height;
    clip.frames = 12;
    clip.trackLevels = {};
    const std::string file = dir.File("large.vid");
    ASSERT_TRUE(WriteNumberedMovie(file, clip));
    auto movie = platform::CreateFfmpegMovieSource(nullptr);
    ASSERT_TRUE(movie->Open(file, 0));
    int width = 0, height = 0;
    EXPECT_GE(TakeEveryPicture(movie.get(), &width, &height), 2);
    EXPECT_EQ(width, c.wantWidth);
    EXPECT_EQ(height, c.wantHeight);
    EXPECT_GT(movie->PeakQueuedPictureBytes(), 0u);
    // One picture is always queued, however large (a full-HD one in RGBA is
    // larger than the bound).
    const bool rgba = c.codec == platform::MovieVideoCodec::Lossless;
    const size_t onePicture = static_cast<size_t>(c.wantWidth) * c.wantHeight * (rgba ? 4 : 2);
    EXPECT_LE(movie->PeakQueuedPictureBytes(), std::max(platform::kMaxQueuedPictureBytes, onePicture));
  }
}

// A movie drawn smaller than its pictures decodes them at the drawn size, its
// shape kept: a 720p song video in the song select's preview frame holds
// pictures of that frame, not of the whole screen; told before it opens, from
// its first picture.
TEST_F(MovieFile, PicturesComeAtTheSizeTheyAreDrawn) {
  NumberedMovie clip;
  clip.codec = platform::MovieVideoCodec::Compact;
  clip.width = 1280;
  clip.height = 720;
  clip.frames = 30;
  clip.trackLevels = {};
  const std::string file = dir.File("preview.vid");
  ASSERT_TRUE(WriteNumberedMovie(file, clip));
  auto movie = platform::CreateFfmpegMovieSource(nullptr);
  ASSERT_TRUE(movie->Open(file, 0));
  movie->SetDrawnSize(427, 240);
  movie->SetDrawnSize(100, 50);  // a smaller draw later does not shrink them further
  movie->SetPaused(false);
  std::vector<std::pair<int, int>> sizes;
  for (int step = 0; step < 4000 && movie->CurrentFrame() < movie->FrameCount(); ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!movie->DoFrame()) continue;
    const platform::MoviePicture& picture = movie->Picture();
    ASSERT_EQ(picture.planes[0].size(), size_t(picture.width) * picture.height);
    sizes.emplace_back(picture.width, picture.height);
    movie->NextFrame();
  }
  ASSERT_GE(sizes.size(), 10u);
  // Those decoded before the first draw may be whole; every later one is drawn size.
  EXPECT_EQ(sizes.back(), std::make_pair(426, 240));
  const size_t small = static_cast<size_t>(std::count(sizes.begin(), sizes.end(), std::make_pair(426, 240)));
  EXPECT_GE(small, sizes.size() - 8) << "pictures at the movie's own size after the draw";
  // Opened again, it starts at its own size until it is drawn.
  movie->Close();
  ASSERT_TRUE(movie->Open(file, 0));
  int width = 0, height = 0;
  TakeEveryPicture(movie.get(), &width, &height);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 720);
  // Told its drawn size before it opens, not one picture comes larger.
  movie->Close();
  movie->SetDrawnSize(427, 240);
  ASSERT_TRUE(movie->Open(file, 0));
  width = height = 0;
  EXPECT_GE(TakeEveryPicture(movie.get(), &width, &height), 2);
  EXPECT_EQ(width, 426);
  EXPECT_EQ(height, 240);
}

// Threads of this process now.
size_t ProcessThreads() {
  std::error_code error;
  size_t threads = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error))
    ++threads;
  return threads;
}

// Each movie decodes on the one thread it starts, whatever its size: threads
// of the decoder's own would each hold pictures.
TEST_F(MovieFile, AMovieDecodesOnOneThreadOfItsOwn) {
  struct Case {
    const char* what;
    int width, height;
  } cases[] = {{"the game's own size", 640, 360}, {"a 720p song video", 1280, 720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NumberedMovie clip;
    clip.codec = platform::MovieVideoCodec::Compact;
    clip.width = c.width;
    clip.height = c.height;
    clip.frames = 8;
    clip.trackLevels = {};
    const std::string file = dir.File("threads.vid");
    ASSERT_TRUE(WriteNumberedMovie(file, clip));
    const size_t before = ProcessThreads();
    auto movie = platform::CreateFfmpegMovieSource(nullptr);
    ASSERT_TRUE(movie->Open(file, 0));
    int width = 0, height = 0;
    EXPECT_GE(TakeEveryPicture(movie.get(), &width, &height), 2);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(ProcessThreads(), before + 1);
    movie->Close();
    EXPECT_EQ(ProcessThreads(), before);
  }
}

// A movie that declares 320 x 240 and turns 2560 x 1440 at its third picture
// (two MPEG-4 streams one after the other in one track, made with
//   ffmpeg -f lavfi -i color=c=black:size=320x240:rate=25:duration=0.08 -c:v mpeg4 -q:v 31 -f m4v s.m4v
//   ffmpeg -f lavfi -i color=c=black:size=2560x1440:rate=25:duration=0.12 -c:v mpeg4 -q:v 31 -g 100 -f m4v b.m4v
//   cat s.m4v b.m4v > g.m4v
//   ffmpeg -r 25 -f m4v -i g.m4v -c copy -bsf:v setts=ts=N*40:duration=40:time_base=1/1000 -f matroska
//          grown_pictures.vid)
// passes the check at open: its grown pictures, more pixels than the game
// decodes, are refused by the decoder itself and never queued; the pictures
// before them show and the movie plays to its end.
TEST_F(MovieFile, PicturesThatGrowMidStreamPastTheLimitAreNeverQueued) {
  auto movie = platform::CreateFfmpegMovieSource(nullptr);
  const std::string path = LYRVAN_SOURCE_DIR "/tests/render/video/data/grown_pictures.vid";
  testing::internal::CaptureStdout();
  ASSERT_TRUE(movie->Open(path, 0));
  EXPECT_EQ(movie->Width(), 320);
  int width = 0, height = 0;
  EXPECT_GE(TakeEveryPicture(movie.get(), &width, &height), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "video " + path +
                ": pictures part-way could not be decoded (damaged, or larger than the game draws); they are "
                "skipped\n")
      << "one line for the movie, however many pictures were skipped";
  EXPECT_EQ(width, 320) << "no grown picture came";
  EXPECT_EQ(height, 240);
  EXPECT_EQ(movie->CurrentFrame(), movie->FrameCount()) << "it ran to its end";
  EXPECT_LE(movie->PeakQueuedPictureBytes(), size_t{320} * 240 * 2 * 6);
}

}  // namespace
