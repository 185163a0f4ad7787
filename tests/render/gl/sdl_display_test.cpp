// The display side on the real SDL display: the mode list, start-up from the
// settings file, windowed and full-screen play, presenting frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/shell.h"
#include "platform/render_context.h"
#include "platform/shell.h"
#include "render/renderer2d.h"
#include "render/video_device.h"
#include "support/temp_dir.h"

namespace {

class SdlDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::SetEnv("XDG_DATA_HOME", home_.path());
    ResetShellState();
    ResetVideoProcessState();
    SetShellProcessorCount(2);
    SetDisplayBackend(&platform::SdlDisplay());
    ASSERT_TRUE(platform::SdlShell().CreateGameWindow("Brisel Lyrvan", 640, 480));
    platform::SdlShell().ShowGameWindow();
  }
  void TearDown() override {
    ShutdownVideo();
    SetDisplayBackend(nullptr);
    platform::SdlShell().DestroyGameWindow();
  }

  // Writes the body wrapped as `Display_Settings = {...}` to the settings path; "wb" replaces any
  // earlier file, and the ASSERT_NE only returns from this helper, not from the test.
  void WriteSettings(const std::string& body) {
    std::FILE* f = std::fopen(DisplaySettingsPath().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(("Display_Settings = {" + body + "}").c_str(), f);
    std::fclose(f);
  }

  // Clears one whole frame to `argb` and reads back the bottom-right pixel, comparing only its
  // red, green and blue bytes; for 0xFF336699 that is 0x33, 0x66 and 0x99, and the alpha byte is
  // never checked.
  void ExpectClearsTo(uint32_t argb) {
    SetClearColour(argb);
    BeginScene();
    ClearScreen();
    EndScene();
    std::vector<uint8_t> rgba;
    const int w = static_cast<int>(GetScreenWidth()), h = static_cast<int>(GetScreenHeight());
    // The read happens before PresentFrame, while the back buffer still holds the cleared frame.
    ASSERT_TRUE(GetRenderDevice()->ReadPixels(w - 1, h - 1, 1, 1, &rgba));
    EXPECT_EQ(rgba[0], (argb >> 16) & 0xFF);
    EXPECT_EQ(rgba[1], (argb >> 8) & 0xFF);
    EXPECT_EQ(rgba[2], argb & 0xFF);
    PresentFrame();
  }

  testing_support::TempDir home_;
};

TEST_F(SdlDisplay, TheModeListIsNeverEmptyOnARealDisplay) {
  // Enumerates the real adapters through whatever backend the fixture installed, then checks the
  // defaults built from that list.
  DisplaySettings s;
  ASSERT_TRUE(EnumerateDisplayAdapters(&s, GetDisplayBackend()));
  ASSERT_FALSE(s.adapters.empty());
  EXPECT_FALSE(s.adapters[0].modes.empty()) << s.adapters[0].description;
  for (const DisplayMode& m : s.adapters[0].modes) {
    // Every listed mode is at least 600 lines high and at least 59 Hz.
    EXPECT_GE(m.height, 600u);
    EXPECT_GE(m.refreshRate, 59u);
  }
  // The defaults picked from the enumerated list are full screen with a nonzero width.
  SetDefaultDisplaySettings(&s, GetDisplayBackend());
  EXPECT_TRUE(s.fullscreen);
  EXPECT_GT(s.width, 0u);
}

TEST_F(SdlDisplay, StartsWindowedAtTheFilesSizeAndSwitchesToFullScreen) {
  WriteSettings(
      "adapter_num = 0; fullscreen = false; vsync = true; width = 800; height = 600;"
      " refresh_rate = 60; quality = 2;");
  // InitVideo picks up the 800x600 windowed settings written just above.
  ASSERT_TRUE(InitVideo());
  EXPECT_EQ(GetScreenWidth(), 800u);
  EXPECT_EQ(GetScreenHeight(), 600u);
  // 800x600 is 4:3, so not wide; the 1024x576 used later is 16:9 and is.
  EXPECT_FALSE(IsWideScreen());
  EXPECT_FALSE(IsVideoFullscreen());
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::Ok);
  ExpectClearsTo(0xFF336699u);

  // A size the display may not be able to switch to: the back buffer keeps it.
  DisplaySettings* s = GetDisplaySettings();
  s->fullscreen = true;
  s->width = 1024;
  s->height = 576;
  ASSERT_TRUE(ApplyDisplaySettings());
  EXPECT_TRUE(IsVideoFullscreen());
  EXPECT_EQ(GetScreenWidth(), 1024u);
  EXPECT_EQ(GetScreenHeight(), 576u);
  EXPECT_TRUE(IsWideScreen());
  EXPECT_GE(GetVideoRefreshRate(), 59u);
  ExpectClearsTo(0xFF102030u);

  // Forcing a lost device must show up as Lost, and ResetVideoDevice must bring the status back to
  // Ok.
  ForceDeviceLost();
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::Lost);
  EXPECT_TRUE(ResetVideoDevice());
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::Ok);

  // Back to windowed at the fixture window's own 640x480.
  s->fullscreen = false;
  s->width = 640;
  s->height = 480;
  ASSERT_TRUE(ApplyDisplaySettings());
  EXPECT_EQ(GetScreenWidth(), 640u);
  ExpectClearsTo(0xFF00FF00u);
}

// Uses the bare render context without InitVideo; after destruction HasRenderContext reports false
// again.
TEST_F(SdlDisplay, ThePlainContextStillClearsAndPresents) {
  ASSERT_TRUE(platform::CreateRenderContext());
  EXPECT_TRUE(platform::HasRenderContext());
  platform::ClearAndPresentBlack();
  platform::DestroyRenderContext();
  EXPECT_FALSE(platform::HasRenderContext());
}

}  // namespace
