// The video system over real movies: the end of a short clip loops (keeping
// the chosen sound track) or pauses, and the texture shows the frame in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "app/shell.h"
#include "numbered_movie.h"
#include "platform/audio_output.h"
#include "platform/fake/fake_render.h"
#include "platform/movie_writer.h"
#include "render/renderer2d.h"
#include "render/video_fixed_func.h"
#include "support/temp_dir.h"

namespace {

class RealVideo : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShellState();
    NumberedMovie clip;
    clip.frames = 25;  // one second
    ASSERT_TRUE(WriteNumberedMovie(dir.File("clip.vid"), clip));
    SetRenderDevice(&device);
    InitRenderer2D();
    system = std::make_unique<VideoSystemFixedFunc>([this] { return platform::CreateFfmpegMovieSource(&output); },
                                                    &device, dir.path());
    system->Init();
  }
  void TearDown() override {
    system.reset();
    ReleaseRenderer2D();
    SetRenderDevice(nullptr);
  }

  // One game frame: a frame's worth of sound leaves, then service and draw.
  float Frame(VideoFixedFunc* video) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::vector<int16_t> out(2 * 1764);
    output.MixInto(out.data(), 1764);
    system->ServiceVideos();
    video->Draw(0, 0, 640, 480);
    double sum = 0;
    for (int16_t v : out) sum += v;
    return static_cast<float>(sum / out.size() / 32767.0);
  }

  testing_support::TempDir dir;
  platform::AudioOutput output;
  platform::fake::FakeRenderDevice device{1707, 960};
  std::unique_ptr<VideoSystemFixedFunc> system;
};

TEST_F(RealVideo, LoopsWithItsSoundTrack) {
  auto* video = static_cast<VideoFixedFunc*>(system->CreateVideoWithSoundTrack("clip.vid", 3 | kVideoFlagLoop, 1));
  ASSERT_NE(video, nullptr);
  video->Play();
  double previous = video->GetTime();
  bool looped = false;
  for (int i = 0; i < 100 && !looped; ++i) {
    Frame(video);
    double now = video->GetTime();
    looped = now < previous;
    previous = now;
  }
  ASSERT_TRUE(looped);
  EXPECT_TRUE(video->IsPlaying());
  EXPECT_LT(video->GetTime(), 0.1);
  // After the fade the sound is the chosen track's again.
  float level = 0;
  for (int i = 0; i < 12; ++i) level = Frame(video);
  EXPECT_NEAR(level, -0.5f, 0.02f);
  // Each new picture reached the video's texture.
  ASSERT_EQ(device.textures.count(video->Texture()), 1u);
  const std::string update = "UpdateTexture " + std::to_string(video->Texture());
  EXPECT_GE(std::count(device.calls.begin(), device.calls.end(), update), 10);
}

TEST_F(RealVideo, PausesAtTheEndWithoutLoop) {
  auto* video = static_cast<VideoFixedFunc*>(system->CreateVideo("clip.vid", 3));
  ASSERT_NE(video, nullptr);
  video->Play();
  for (int i = 0; i < 100 && video->IsPlaying(); ++i) Frame(video);
  EXPECT_FALSE(video->IsPlaying());
  EXPECT_EQ(video->GetTime(), kVideoTimeAtEnd);
  EXPECT_TRUE(video->IsFinished());
  EXPECT_NEAR(Frame(video), 0.0f, 1e-4);  // silent once paused
}

TEST_F(RealVideo, AReadErrorThatStaysEndsTheMovieInsteadOfReopeningForever) {
  // The file's bytes stop a third of the way in, and reading on fails (a
  // folder follows them), at every reopen alike.
  NumberedMovie long_clip;
  ASSERT_TRUE(WriteNumberedMovie(dir.File("long.vid"), long_clip));
  std::string bytes = dir.Read("long.vid");
  ASSERT_TRUE(dir.Write("damaged.vid", bytes.substr(0, bytes.size() / 3)));
  ASSERT_TRUE(dir.Write("unreadable/x", "x"));
  const std::string name = "concat:" + dir.File("damaged.vid") + "|" + dir.File("unreadable");
  int opens = 0;
  VideoHooks hooks;
  hooks.fileExists = [](const std::string&) { return true; };
  system = std::make_unique<VideoSystemFixedFunc>(
      [this, &opens] {
        ++opens;
        return platform::CreateFfmpegMovieSource(&output, platform::MovieProtocols::kLocalFilesAndJoins);
      },
      &device, "", hooks);
  system->Init();
  auto* video = static_cast<VideoFixedFunc*>(system->CreateVideo(name.c_str(), 3));
  ASSERT_NE(video, nullptr);
  video->Play();
  for (int i = 0; i < 150 && video->IsPlaying(); ++i) Frame(video);
  // It was tried again once where it broke, then played out what it had.
  EXPECT_FALSE(video->IsPlaying());
  EXPECT_EQ(video->GetTime(), kVideoTimeAtEnd);
  EXPECT_LE(opens, 3);
  EXPECT_FALSE(IsQuitRequested());
}

// A movie the source refuses (larger than the game draws) is given up with
// the source's one message, not a second one; the screen goes on without it.
TEST_F(RealVideo, ARefusedMovieGivesOneMessageAndNoVideo) {
  ASSERT_TRUE(WriteBlackMovie(dir.File("wide.vid"), 4098, 16));
  testing::internal::CaptureStdout();
  Video* video = system->CreateVideo("wide.vid", kVideoFlagNoWait);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "video " + dir.File("wide.vid") +
                     " refused: its pictures are 4098 x 16, wider than the game draws (4096 pixels at most)\n");
  EXPECT_TRUE(video == nullptr || !static_cast<VideoFixedFunc*>(video)->IsOpen());
  if (video) system->DestroyVideo(video);
  EXPECT_FALSE(IsQuitRequested());
}

}  // namespace
