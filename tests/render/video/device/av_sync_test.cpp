// A/V sync on SDL's output device (the dummy driver in tests): over ten seconds
// of playback the play position the game reads stays within one frame of the
// sound track's clock at every draw.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "app/shell.h"
#include "numbered_movie.h"
#include "platform/audio_output.h"
#include "platform/fake/fake_render.h"
#include "render/renderer2d.h"
#include "render/video_fixed_func.h"
#include "support/temp_dir.h"

namespace {

TEST(VideoSync, PlayPositionStaysWithinAFrameOfTheSoundClock) {
  ResetShellState();
  testing_support::TempDir dir;
  NumberedMovie clip;
  clip.frames = 12 * 25;
  clip.trackLevels = {0.1f};
  ASSERT_TRUE(WriteNumberedMovie(dir.File("sync.vid"), clip));
  ASSERT_EQ(platform::OpenAudioOutputDevice(), platform::AudioDeviceOpenResult::Ok);

  platform::fake::FakeRenderDevice device(1707, 960);
  SetRenderDevice(&device);
  InitRenderer2D();
  platform::AudioOutput* output = &platform::TheAudioOutput();
  {
    VideoSystemFixedFunc system([output] { return platform::CreateFfmpegMovieSource(output); }, &device, dir.path());
    system.Init();
    auto* video = static_cast<VideoFixedFunc*>(system.CreateVideo("sync.vid", 3));
    ASSERT_NE(video, nullptr);
    video->Play();
    const double frame = 1.0 / 25;
    const double slack = 0.005;
    double maxError = 0, sumError = 0;
    int draws = 0;
    uint32_t lastShown = 0, skipped = 0;
    auto start = std::chrono::steady_clock::now();
    double clock = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      system.ServiceVideos();
      // The picture is chosen somewhere inside Draw: the clock is read on both
      // sides of it, since a busy machine may stall the thread in between.
      double before = video->Source()->ClockSeconds();
      video->Draw(0, 0, 640, 360);
      clock = video->Source()->ClockSeconds();
      double position = video->GetTime() + kVideoTimeOffset;
      ASSERT_GE(position, before - slack) << "draw " << draws;
      ASSERT_LE(position, clock + frame + slack) << "draw " << draws;
      uint32_t shown = video->Source()->Picture().frame;
      if (shown > lastShown + 1) skipped += shown - lastShown - 1;
      lastShown = shown;
      double error = std::fabs(position - frame / 2 - clock);
      maxError = std::max(maxError, error);
      sumError += error;
      ++draws;
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    printf("%d draws, mean distance from the frame centre %.1f ms, max %.1f ms, %u frames skipped, clock %.2f s\n",
           draws, 1000 * sumError / draws, 1000 * maxError, skipped, clock);
    // The sound clock ran with the device, not with the decoder or the draws.
    EXPECT_GT(clock, 8.5);
    EXPECT_LT(clock, 12.0);
  }
  ReleaseRenderer2D();
  SetRenderDevice(nullptr);
  platform::CloseAudioOutputDevice();
}

}  // namespace
