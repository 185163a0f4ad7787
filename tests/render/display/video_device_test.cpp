// The display device's life over a scripted backend: start-up, refusals and
// fall-backs, the emulated lost device and what the 2D layer is handed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/fatal_messages.h"
#include "app/input.h"
#include "app/shell.h"
#include "platform/fake/fake_render.h"
#include "render/renderer2d.h"
#include "render/video_device.h"
#include "support/temp_dir.h"

namespace {

using platform::DisplayFormat;
using platform::fake::FakeDisplayBackend;

// Each test gets a fresh data home, fresh shell and video state, and a backend of two identical
// displays. The backend is installed before any video call and removed after ShutdownVideo.
class VideoDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings path follows XDG_DATA_HOME, as the saved file read back from home_ shows, so
    // every test's file stays in the temp folder.
    testing_support::SetEnv("XDG_DATA_HOME", home_.path());
    testing_support::SetEnv("LC_ALL", "C");
    // Reset here because later checks read process-wide outcomes, such as the posted quit message
    // and the single defaults attempt.
    ResetShellState();
    ResetVideoProcessState();
    // With four processors the swap interval follows vsync alone, as the swap-interval table
    // shows.
    SetShellProcessorCount(4);
    FakeDisplayBackend::Display d;
    // The desktop, 1920x1080 at 60 Hz, is itself a listed mode, and it is what the defaults pick.
    d.modes[DisplayFormat::X8R8G8B8] = {{60, 1024, 768}, {60, 1280, 720}, {60, 1920, 1080}, {75, 1280, 720}};
    d.desktop = {60, 1920, 1080, DisplayFormat::X8R8G8B8};
    backend_.displays = {d, d};
    SetDisplayBackend(&backend_);
  }
  void TearDown() override {
    ShutdownVideo();
    SetDisplayBackend(nullptr);
  }

  // Writes a Display_Settings table around body at the path the video code reads. A failed ASSERT
  // only ends this helper, not the test.
  void WriteSettingsFile(const std::string& body) {
    std::FILE* f = std::fopen(DisplaySettingsPath().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(("Display_Settings = {" + body + "}").c_str(), f);
    std::fclose(f);
  }

  testing_support::TempDir home_;
  FakeDisplayBackend backend_;
};

// With no file the defaults are used: full screen in the desktop's 1920x1080 at 60 Hz, with vsync
// on, so swap interval 1 with four processors.
TEST_F(VideoDevice, WithoutASettingsFileStartsFullScreenInTheDesktopMode) {
  ASSERT_TRUE(InitVideo());
  ASSERT_EQ(backend_.created.size(), 1u);
  const platform::WindowSetup& setup = backend_.created[0];
  EXPECT_TRUE(setup.fullscreen);
  EXPECT_EQ(setup.width, 1920);
  EXPECT_EQ(setup.height, 1080);
  EXPECT_EQ(setup.refreshRate, 60u);
  EXPECT_EQ(setup.swapInterval, 1);
  EXPECT_EQ(GetRenderDevice(), backend_.Device());
  EXPECT_EQ(GetScreenWidth(), 1920u);
  EXPECT_EQ(GetScreenHeight(), 1080u);
  EXPECT_EQ(GetSamplerCount(), 1u);
  EXPECT_TRUE(IsVideoFullscreen());
  EXPECT_FALSE(std::ifstream(DisplaySettingsPath()).good()) << "start-up writes no settings file";
}

// adapter 1 becomes the window's display. vsync false gives swap interval 0. Quality option 2 is
// stored as 7, and saving writes option 2 back as the file had it.
TEST_F(VideoDevice, TheSettingsFileChoosesTheWindow) {
  WriteSettingsFile(
      "adapter_num = 1; fullscreen = false; vsync = false; width = 1024; height = 768;"
      " refresh_rate = 60; quality = 2;");
  ASSERT_TRUE(InitVideo());
  const platform::WindowSetup& setup = backend_.created.back();
  EXPECT_EQ(setup.display, 1);
  EXPECT_FALSE(setup.fullscreen);
  EXPECT_EQ(setup.width, 1024);
  EXPECT_EQ(setup.swapInterval, 0);
  EXPECT_EQ(GetDisplaySettings()->quality, 7u);
  // 1024x768 is 4:3, so it is not wide.
  EXPECT_FALSE(IsWideScreen());
  EXPECT_TRUE(SaveDisplaySettings());
  EXPECT_NE(home_.Read("Brisel Interactive Studios/Brisel Lyrvan/DisplaySettings.lua").find("\tquality = 2;"),
            std::string::npos);
}

// Refuses only full-screen windows wider than 1500, so the 1920 defaults fail while a 1024 window
// passes.
bool RefuseBigFullScreen(const platform::WindowSetup& s) { return s.fullscreen && s.width > 1500; }
bool RefuseEverything(const platform::WindowSetup&) { return true; }

// createFailures 1 refuses the file's 1024x768 window once, so the second creation uses the
// full-screen defaults and start-up succeeds without quit. After shutdown every window is refused.
// Only the file's settings are tried, because the defaults were used already in this process, so
// InitVideo fails and posts quit.
TEST_F(VideoDevice, RefusedSettingsTryTheDefaultsOnceThenGiveUpWithTheMessage) {
  WriteSettingsFile(
      "adapter_num = 0; fullscreen = false; vsync = true; width = 1024; height = 768;"
      " refresh_rate = 60; quality = 0;");
  backend_.createFailures = 1;
  ASSERT_TRUE(InitVideo());
  ASSERT_EQ(backend_.created.size(), 2u);
  EXPECT_TRUE(backend_.created[1].fullscreen) << "the second try uses the defaults";
  EXPECT_FALSE(IsQuitMessagePosted());
  ShutdownVideo();

  backend_.refuseSetup = RefuseEverything;
  backend_.created.clear();
  EXPECT_FALSE(InitVideo());
  EXPECT_EQ(backend_.created.size(), 1u) << "the defaults are tried once per process";
  EXPECT_TRUE(IsQuitMessagePosted());
}

// A failed re-creation drops the old device too. Drawing and clearing afterwards run with no
// device and must simply return.
TEST_F(VideoDevice, ADeviceThatCannotBeMadeAgainLeavesNothingToDrawInto) {
  ASSERT_TRUE(InitVideo());
  backend_.refuseSetup = RefuseEverything;
  EXPECT_FALSE(CreateVideoDevice(false));
  EXPECT_EQ(GetRenderDevice(), nullptr) << "the old device went with the failed attempt";
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::Lost);
  DrawSolidRect(0.0f, 0.0f, 0.0f, 10.0f, 10.0f);
  ClearScreen();
}

// A backend that cannot start prints the no-hardware text, posts quit and creates no window.
TEST_F(VideoDevice, NoDisplaySystemShowsTheHardwareMessage) {
  backend_.startFails = true;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(InitVideo());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Could not find any compatible 3D hardware."), std::string::npos) << out;
  EXPECT_TRUE(IsQuitMessagePosted());
  EXPECT_TRUE(backend_.created.empty());
}

// With no backend installed, the same text is printed and no device is made.
TEST_F(VideoDevice, WithoutAnInstalledBackendThereIsNoDisplayRatherThanAGuessedOne) {
  SetDisplayBackend(nullptr);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(InitVideo());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Could not find any compatible 3D hardware."), std::string::npos) << out;
  EXPECT_EQ(GetRenderDevice(), nullptr);
}

// Landscape is judged from the display's bounds, so 1080 wide by 1920 high is not. A display
// number past the list counts as landscape.
TEST_F(VideoDevice, MonitorOrientation) {
  backend_.displays[1].boundsWidth = 1080;
  backend_.displays[1].boundsHeight = 1920;
  EXPECT_TRUE(IsAdapterMonitorLandscape(backend_, 0));
  EXPECT_FALSE(IsAdapterMonitorLandscape(backend_, 1));
  EXPECT_TRUE(IsAdapterMonitorLandscape(backend_, 5)) << "an unknown display counts as landscape";
}

// Language 3 gets the same English text as kLangEnglish.
TEST(FatalTexts, LocalisedByLanguage) {
  EXPECT_STREQ(DeviceCreationFailedText(kLangRussian), "Ошибка при создании устройства Direct3D.");
  EXPECT_STREQ(NoCompatibleHardwareText(kLangPolish), "Nie odnaleziono żadnego kompatybilnego sprzętu 3D.");
  EXPECT_STREQ(DeviceCreationFailedText(kLangEnglish), "Failed to create the Direct3D device.");
  EXPECT_STREQ(NoCompatibleHardwareText(3), "Could not find any compatible 3D hardware.");
}

TEST_F(VideoDevice, ARefusedChangeFallsBackToThePreviousSettingsThenTheDefaults) {
  WriteSettingsFile(
      "adapter_num = 0; fullscreen = false; vsync = true; width = 1280; height = 720;"
      " refresh_rate = 60; quality = 0;");
  ASSERT_TRUE(InitVideo());
  DisplaySettings* s = GetDisplaySettings();

  // Applying 1024x768 resets the device, arms the input suppression timer at 0.2 and makes the
  // screen 4:3.
  s->width = 1024;
  s->height = 768;
  SetInputSuppressionTimer(0.0f);
  EXPECT_TRUE(ApplyDisplaySettings());
  EXPECT_FLOAT_EQ(GetInputSuppressionTimer(), 0.2f);
  EXPECT_EQ(GetScreenWidth(), 1024u);
  EXPECT_FALSE(IsWideScreen());

  // The refused full-screen 1920x1080 change puts the last working settings, the 1024x768 window,
  // back into s. The device is reset to them, so the status is Ok and the screen stays 1024 wide.
  backend_.refuseSetup = RefuseBigFullScreen;
  s->fullscreen = true;
  s->width = 1920;
  s->height = 1080;
  EXPECT_FALSE(ApplyDisplaySettings());
  EXPECT_FALSE(s->fullscreen) << "the previous working choice is back";
  EXPECT_EQ(s->width, 1024u);
  EXPECT_EQ(backend_.resets.back().width, 1024);
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::Ok);
  EXPECT_EQ(GetScreenWidth(), 1024u);

  // Another adapter moves the same device.
  s->adapter_num = 1;
  // Checked by the last reset's display and by created still holding one window.
  EXPECT_TRUE(ApplyDisplaySettings());
  EXPECT_EQ(backend_.resets.back().display, 1);
  EXPECT_EQ(backend_.created.size(), 1u);

  // When even the previous choice and the defaults are refused, a window remains.
  backend_.refuseSetup = [](const platform::WindowSetup& setup) { return setup.width != 640; };
  s->width = 1280;
  s->height = 720;
  EXPECT_FALSE(ApplyDisplaySettings());
  EXPECT_EQ(backend_.resets.back().width, 640);
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::Ok);
  EXPECT_EQ(GetRenderDevice(), backend_.Device());
}

// The defaults make this a full-screen device; blend mode 2 is cached before the loss.
TEST_F(VideoDevice, AMinimisedFullScreenWindowLosesTheDeviceUntilReset) {
  ASSERT_TRUE(InitVideo());  // defaults: full screen
  SetBlendMode(2);
  // Minimised full screen reads Lost on every test. Once restored it reads NotReset until a reset
  // succeeds.
  backend_.minimised = true;
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::Lost);
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::Lost);
  backend_.minimised = false;
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::NotReset);

  // A failed reset leaves NotReset. An apply in that state fails, still arms the 0.2 timer and
  // leaves the settings as they were.
  backend_.resetFails = true;
  EXPECT_FALSE(ResetVideoDevice());
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::NotReset) << "the main loop keeps trying";
  // A change that cannot be applied at all still holds the confirming button back.
  SetInputSuppressionTimer(0.0f);
  EXPECT_FALSE(ApplyDisplaySettings());
  EXPECT_FLOAT_EQ(GetInputSuppressionTimer(), 0.2f);
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::NotReset);
  // The settings describe what the main loop's reset brings back, not a
  // fallback that never ran.
  EXPECT_TRUE(GetDisplaySettings()->fullscreen);
  EXPECT_EQ(GetDisplaySettings()->width, 1920u);
  EXPECT_EQ(GetDisplaySettings()->height, 1080u);
  backend_.resetFails = false;

  // Clearing the record leaves only the successful reset's calls to be counted below.
  platform::fake::FakeRenderDevice* device = backend_.fakeDevice();
  device->ClearRecord();
  EXPECT_TRUE(ResetVideoDevice());
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::Ok);
  EXPECT_EQ(backend_.resets.back().width, 1920);
  // The blend cache survives the reset; the mode is sent again through another one.
  std::vector<std::string> blends;
  for (const std::string& c : device->calls)
    if (c.rfind("SetBlendMode", 0) == 0) blends.push_back(c);
  // The reset sends mode 0 and then the cached mode 2, so GetBlendMode still reports 2.
  EXPECT_EQ(blends, (std::vector<std::string>{"SetBlendMode 0", "SetBlendMode 2"}));
  EXPECT_EQ(GetBlendMode(), 2);
}

// A windowed device stays Ok while minimised. ForceDeviceLost gives one Lost, then NotReset until
// ResetVideoDevice succeeds.
TEST_F(VideoDevice, AWindowIsNeverLostAndTestsCanForceALoss) {
  WriteSettingsFile(
      "adapter_num = 0; fullscreen = false; vsync = true; width = 1280; height = 720;"
      " refresh_rate = 60; quality = 0;");
  ASSERT_TRUE(InitVideo());
  backend_.minimised = true;
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::Ok);
  ForceDeviceLost();
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::Lost);
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::NotReset);
  EXPECT_TRUE(ResetVideoDevice());
  EXPECT_EQ(TestCooperativeLevel(), DeviceStatus::Ok);
}

// Applied full screen at 1280x720, 75 Hz. A backend that switches modes reports 75. Without
// switching, the desktop's 60 Hz is reported, and a desktop rate of 0 is reported as 60.
TEST_F(VideoDevice, RefreshRateForPacing) {
  ASSERT_TRUE(InitVideo());
  GetDisplaySettings()->refresh_rate = 75;
  GetDisplaySettings()->width = 1280;
  GetDisplaySettings()->height = 720;
  ASSERT_TRUE(ApplyDisplaySettings());
  backend_.switchesModes = true;
  EXPECT_EQ(GetVideoRefreshRate(), 75u);
  backend_.switchesModes = false;
  EXPECT_EQ(GetVideoRefreshRate(), 60u) << "desktop full screen runs at the desktop's rate";
  backend_.displays[0].desktop.refreshRate = 0;
  EXPECT_EQ(GetVideoRefreshRate(), 60u) << "an unknown rate is taken as 60";
}

// One processor gives 0 whatever vsync is. From two processors up, the interval is 1 with vsync
// and 0 without.
TEST(DeviceTables, SwapIntervalByProcessorsAndVsync) {
  DisplaySettings s;
  struct {
    uint32_t processors;
    bool vsync;
    int want;
  } cases[] = {{1, true, 0}, {1, false, 0}, {2, true, 1}, {2, false, 0}, {16, true, 1}};
  for (const auto& c : cases) {
    s.vsync = c.vsync;
    EXPECT_EQ(SwapIntervalFor(s, c.processors), c.want) << c.processors << " " << c.vsync;
  }
}

// Quality 2 turns anisotropy off at 1. Quality 4 gives 2, capped by the device: a cap of 1 gives
// 1, and 8 gives 2. Quality 7 takes a cap of 8 or 16 as it is, but a cap of 3 gives 2. Without
// device anisotropy it is off at 1 at any quality.
TEST(DeviceTables, TextureFilterByQualityAndCaps) {
  struct {
    uint32_t quality;
    bool aniso;
    float maxAniso;
    bool wantAniso;
    float want;
  } cases[] = {
      {2, true, 16, false, 1}, {4, true, 1, true, 1}, {4, true, 8, true, 2},   {7, true, 8, true, 8},
      {7, true, 16, true, 16}, {7, true, 3, true, 2}, {7, false, 1, false, 1}, {4, false, 1, false, 1},
  };
  for (const auto& c : cases) {
    platform::RenderCaps caps;
    caps.anisotropy = c.aniso;
    caps.maxAnisotropy = c.maxAniso;
    const TextureFilter f = TextureFilterForQuality(c.quality, caps);
    EXPECT_EQ(f.anisotropic, c.wantAniso) << c.quality << " " << c.maxAniso;
    EXPECT_FLOAT_EQ(f.maxAnisotropy, c.want) << c.quality << " " << c.maxAniso;
  }
}

}  // namespace
