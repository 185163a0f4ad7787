// A video drawn on the GL device and read back: the picture arrives upright,
// in its own colours, opaque over what was there, and follows the movie.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "numbered_movie.h"
#include "platform/audio_output.h"
#include "platform/render_context.h"
#include "render/renderer2d.h"
#include "render/video_fixed_func.h"
#include "support/render2d_layer.h"
#include "support/temp_dir.h"

// AddressSanitizer reads this at start-up, so leak reports are turned off for the whole test
// program; other sanitizer checks still run.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// Frame numbers in red and green, blue 77; the top half of every picture is
// given a white band so upside-down drawing shows.
bool WriteBandedMovie(const std::string& path) {
  // Lossless pictures and sound keep every channel exact, so a read-back red value equals the
  // frame number and blue stays exactly 77.
  platform::MovieWriterSettings settings;
  settings.width = 64;
  settings.height = 48;
  settings.soundTracks = 1;
  settings.videoCodec = platform::MovieVideoCodec::Lossless;
  settings.audioCodec = platform::MovieAudioCodec::Lossless;
  auto writer = platform::CreateMovieWriter(path, settings);
  if (!writer) return false;
  std::vector<uint8_t> picture(64 * 48 * 4);
  // Each picture is followed by 1764 stereo sound frames at level 0.1 on track 0, so the sound
  // track runs as long as the pictures.
  std::vector<float> sound(1764 * 2, 0.1f);
  for (int n = 1; n <= 50; ++n) {
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        uint8_t* p = &picture[(y * 64 + x) * 4];
        // Rows 0 to 11 of 48 are white; the rest carry the frame number in red.
        bool band = y < 12;
        p[0] = band ? 255 : static_cast<uint8_t>(n);
        p[1] = band ? 255 : 0;
        p[2] = band ? 255 : 77;
        p[3] = 255;
      }
    }
    if (!writer->WriteFrame(picture.data()) || !writer->WriteSound(0, sound.data(), 1764)) return false;
  }
  return writer->Finish();
}

TEST(VideoGl, DrawsThePictureUprightAndOpaque) {
  // A null device means no GL context could be made, so the test skips instead of failing.
  std::unique_ptr<platform::RenderDevice> device(platform::CreateOffscreenRenderDevice(320, 180));
  if (!device) GTEST_SKIP() << "no GL 3.3 context (run under xvfb-run -a)";
  testing_support::Render2DLayer layer(device.get(), {320, 180, 4096, false});

  testing_support::TempDir dir;
  ASSERT_TRUE(WriteBandedMovie(dir.File("banded.vid")));
  platform::AudioOutput output;
  {
    VideoSystemFixedFunc system([&output] { return platform::CreateFfmpegMovieSource(&output); }, device.get(),
                                dir.path());
    system.Init();
    auto* video = static_cast<VideoFixedFunc*>(system.CreateVideo("banded.vid", 3));
    ASSERT_NE(video, nullptr);

    // Each call is a whole scene: an opaque red clear, alpha blending and a translucent draw
    // colour, the video over the full layout, then one pixel read back. Any red or tint that shows
    // through means the video was not drawn opaque in its own colours.
    auto drawAndRead = [&](int x, int y) {
      BeginScene();
      SetClearColour(0xFF0000FFu);
      ClearScreen();
      SetBlendMode(kBlendAlpha);
      SetDrawColour(0xFFFFFF40u);  // a faint colour left behind must not tint the video
      video->Draw(0, 0, kLayoutWidth, kLayoutHeight);
      EndScene();
      std::vector<uint8_t> pixel;
      EXPECT_TRUE(device->ReadPixels(x, y, 1, 1, &pixel));
      return pixel;
    };
    // The 12 white rows of 48 cover 45 of the 180 screen rows, so row 10 falls in the band and row
    // 150 below it only when the picture is upright.
    std::vector<uint8_t> top = drawAndRead(160, 10);
    std::vector<uint8_t> low = drawAndRead(160, 150);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_GE(top[0], 250);
    EXPECT_GE(top[2], 250);
    EXPECT_EQ(low[0], 1);  // frame 1
    EXPECT_EQ(low[1], 0);
    EXPECT_EQ(low[2], 77);
    // Drawing the video must leave the caller's blend mode as it found it.
    EXPECT_EQ(GetBlendMode(), kBlendAlpha);

    // Half a second on, the picture is the frame due then.
    video->Play();
    // Mixing 22050 frames by hand moves the sound clock on by half a second; the samples
    // themselves are discarded.
    std::vector<int16_t> out(2 * 22050);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    output.MixInto(out.data(), 22050);
    // The decoder catches up with the jump over the next few frames (the game
    // never waits for it), as soon as the machine schedules it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Redraw until frame 13 shows, since the decoder may lag the jump; the deadline only stops a
    // hung decoder.
    while (video->Source()->Picture().frame < 13 && std::chrono::steady_clock::now() < giveUp) {
      system.ServiceVideos();
      low = drawAndRead(160, 150);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    system.ServiceVideos();
    low = drawAndRead(160, 150);
    // At 25 pictures a second, 0.5 s is 12.5 frame lengths, so frame 13 is due; 14 allows for the
    // clock running on.
    EXPECT_GE(low[0], 13);
    EXPECT_LE(low[0], 14);
    EXPECT_EQ(low[0], video->Source()->Picture().frame);

    // After device objects are dropped and rebuilt, the video must draw its colours again.
    system.ReleaseDeviceObjects();
    system.RestoreDeviceObjects();
    EXPECT_EQ(drawAndRead(160, 150)[2], 77);
  }
}

// A compact (Y'CbCr) movie in two flat colours, left and right.
bool WriteTwoColourMovie(const std::string& path, const uint8_t left[3], const uint8_t right[3]) {
  platform::MovieWriterSettings settings;
  settings.width = 64;
  settings.height = 48;
  settings.soundTracks = 0;
  // Compact pictures arrive as Y'CbCr planes, so the colour conversion on drawing is inexact,
  // hence the tolerance of 6 below.
  settings.videoCodec = platform::MovieVideoCodec::Compact;
  auto writer = platform::CreateMovieWriter(path, settings);
  if (!writer) return false;
  std::vector<uint8_t> picture(64 * 48 * 4);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint8_t* colour = x < 32 ? left : right;
      uint8_t* p = &picture[(y * 64 + x) * 4];
      p[0] = colour[0];
      p[1] = colour[1];
      p[2] = colour[2];
      p[3] = 255;
    }
  }
  for (int n = 0; n < 10; ++n)
    if (!writer->WriteFrame(picture.data())) return false;
  return writer->Finish();
}

TEST(VideoGl, PicturesInPlanesAreConvertedToTheirColoursWhenDrawn) {
  std::unique_ptr<platform::RenderDevice> device(platform::CreateOffscreenRenderDevice(320, 180));
  if (!device) GTEST_SKIP() << "no GL 3.3 context (run under xvfb-run -a)";
  // This test sets the renderer state by hand and undoes it at the end.
  SetRenderDevice(device.get());
  SetScreenSize(320, 180);
  SetMaxTextureSize(4096, 4096);
  SetPow2TexturesOnly(false);
  InitRenderResources();

  struct Case {
    uint8_t left[3], right[3];
  } cases[] = {{{200, 40, 60}, {30, 160, 220}}, {{250, 250, 250}, {10, 10, 10}}, {{90, 200, 40}, {128, 128, 128}}};
  testing_support::TempDir dir;
  platform::AudioOutput output;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.left[0]));
    ASSERT_TRUE(WriteTwoColourMovie(dir.File("flat.vid"), c.left, c.right));
    // A fresh system for each case, because the same file name is rewritten.
    VideoSystemFixedFunc system([&output] { return platform::CreateFfmpegMovieSource(&output); }, device.get(),
                                dir.path());
    system.Init();
    auto* video = static_cast<VideoFixedFunc*>(system.CreateVideo("flat.vid", 3));
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(video->Source()->Picture().format, platform::PictureFormat::Yuv420);

    BeginScene();
    video->Draw(0, 0, kLayoutWidth, kLayoutHeight);
    // A plain quad after the video draws with its own texture again.
    SetBlendMode(kBlendOpaque);
    SetDrawColour(0xFF0000FFu);
    DrawQuad(0.0f, 0.0f, 0.0f, 100.0f, 100.0f);
    EndScene();
    struct Probe {
      int x, y;
      const uint8_t* colour;
    } probes[] = {{80, 120, c.left}, {240, 120, c.right}};
    for (const Probe& probe : probes) {
      std::vector<uint8_t> pixel;
      ASSERT_TRUE(device->ReadPixels(probe.x, probe.y, 1, 1, &pixel));
      for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(pixel[channel], probe.colour[channel], 6) << "x " << probe.x << " channel " << channel;
    }
    std::vector<uint8_t> quad;
    ASSERT_TRUE(device->ReadPixels(5, 5, 1, 1, &quad));
    EXPECT_EQ(quad, (std::vector<uint8_t>{255, 0, 0, 255}));
    // Destroying the video before the next case rewrites the file it read.
    system.DestroyVideo(video);
  }
  ReleaseRenderer2D();
  SetRenderDevice(nullptr);
}

}  // namespace
