// The busy icon's own frames through the recording device.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_scratch.h"
#include "app/input.h"
#include "data/input_source.h"
#include "platform/fake/fake_render.h"
#include "render/load_save_icon.h"
#include "render/renderer2d.h"
#include "support/render2d_layer.h"

namespace {

using platform::fake::FakeRenderDevice;

int g_timerSteps = 0;
uint32_t g_slept = 0;
uint32_t g_nowUs = 0;  // the pacing clock the tests move by hand
void CountTimerStep() { ++g_timerSteps; }
void RecordSleep(uint32_t ms) { g_slept += ms; }
uint32_t FakeNow() { return g_nowUs; }

void OpenAFile() { jynDisk::CloseInputSource(jynDisk::OpenInputSource("frontend/common/textures/LDSVicon/LDSV1.tex")); }

class BusyIcon : public ::testing::Test {
 protected:
  void SetUp() override {
    layer_ = std::make_unique<testing_support::FakeRender2D>(testing_support::Render2DSetup{1280, 720, 4096, true});
    device_ = &layer_->device();
    // The icon's textures are the game's own data, read relative to the game folder.
    jynDisk::InitFileSystemAt(LYRVAN_SOURCE_DIR "/assets");
    g_timerSteps = 0;
    g_slept = 0;
    g_nowUs = 0;
    icon().SetClockHook(FakeNow);
    icon().SetFrameTimerHook(CountTimerStep);
    icon().SetSleepHook(RecordSleep);
  }
  void TearDown() override {
    icon().Release();
    icon().SetFrameTimerHook(nullptr);
    icon().SetSleepHook(nullptr);
    icon().SetClockHook(nullptr);
    jynDisk::ShutdownFileSystem();
    layer_.reset();
  }
  static LoadSaveIcon& icon() { return LoadSaveIcon::Get(); }

  std::unique_ptr<testing_support::FakeRender2D> layer_;
  FakeRenderDevice* device_ = nullptr;
};

TEST_F(BusyIcon, ShowBeforeLoadDoesNothingAndReleaseHides) {
  icon().Show();
  EXPECT_FALSE(icon().IsShown());
  icon().RenderFrame();
  EXPECT_EQ(device_->presents, 0);

  icon().Load();
  ASSERT_TRUE(icon().IsLoaded());
  icon().Show();
  EXPECT_TRUE(icon().IsShown());
  icon().Release();
  EXPECT_FALSE(icon().IsShown());
  EXPECT_FALSE(icon().IsLoaded());
}

// Its pictures are read from the game's data at load, and are on the device
// only while the icon shows: made again before it shows, given back when it
// hides, each at its own size every time.
TEST_F(BusyIcon, LoadsAllItsTexturesFromTheGameDataAndHoldsThemOnlyWhileShown) {
  icon().Load();
  std::vector<const TextureHandle*> pictures = {icon().BackdropTexture(), icon().IconTexture()};
  for (int i = 0; i < LoadSaveIcon::kFrameCount; ++i) pictures.push_back(icon().FrameTexture(i));
  auto onDevice = [&] {
    size_t made = 0;
    for (const TextureHandle* picture : pictures)
      made += picture->texture != 0 && device_->textures.count(picture->texture) == 1;
    return made;
  };
  std::vector<std::pair<uint32_t, uint32_t>> sizes;
  for (size_t i = 0; i < pictures.size(); ++i) {
    ASSERT_NE(pictures[i], nullptr) << "picture " << i;
    EXPECT_TRUE(IsTextureParked(pictures[i])) << "picture " << i << " is on the device before the icon shows";
    sizes.emplace_back(pictures[i]->textureWidth, pictures[i]->textureHeight);
    EXPECT_GT(sizes.back().first, 0u);
  }
  EXPECT_EQ(onDevice(), 0u);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    icon().Show();
    EXPECT_EQ(onDevice(), pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i)
      EXPECT_EQ(std::make_pair(pictures[i]->textureWidth, pictures[i]->textureHeight), sizes[i]) << "picture " << i;
    icon().Hide();
    EXPECT_EQ(onDevice(), 0u);
  }
}

TEST_F(BusyIcon, ThirteenFramesShowFramesOneToTwelveThenOneAgain) {
  icon().Load();
  icon().Show();
  AllocateFrameScratchBuffers();
  const uint32_t scratchBefore = GetFrameScratchIndex();
  SetBlendMode(kBlendAdditive);
  SetMatrixMode(kMatrixView);
  int presents = 0;
  for (int frame = 0; frame < 13; ++frame) {
    SCOPED_TRACE(frame);
    device_->ClearRecord();
    icon().RenderFrame();
    // Backdrop, mirrored backdrop, animation frame, icon.
    ASSERT_EQ(device_->draws.size(), 4u);
    EXPECT_EQ(device_->draws[0].texture, icon().BackdropTexture()->texture);
    EXPECT_EQ(device_->draws[1].texture, icon().BackdropTexture()->texture);
    EXPECT_EQ(device_->draws[2].texture, icon().FrameTexture(frame % 12)->texture);
    EXPECT_EQ(device_->draws[3].texture, icon().IconTexture()->texture);
    EXPECT_EQ(device_->draws[0].blendMode, kBlendAlpha);
    EXPECT_EQ(device_->calls.front(), "BeginScene");
    EXPECT_EQ(device_->calls.back(), "Present");
    presents += device_->presents;
  }
  EXPECT_EQ(presents, 13);
  EXPECT_EQ(g_timerSteps, 13);
  EXPECT_EQ(GetFrameScratchIndex(), scratchBefore ^ 1u) << "13 flips";
  EXPECT_EQ(GetBlendMode(), kBlendAdditive);
  EXPECT_EQ(GetMatrixMode(), kMatrixView);
}

TEST_F(BusyIcon, LowerBackdropIsAMirrorImage) {
  icon().Load();
  icon().Show();
  device_->ClearRecord();
  icon().RenderFrame();
  ASSERT_GE(device_->draws.size(), 2u);
  const auto& upper = device_->draws[0].vertices;
  const auto& lower = device_->draws[1].vertices;
  auto layoutY = [](const platform::RenderVertex& v) { return (1.0f - v.y / v.w) * 0.5f * kLayoutHeight; };
  // Vertex 1 carries v = 0 (the image's top row): at the top of the upper half,
  // at the bottom of the lower one.
  EXPECT_NEAR(layoutY(upper[1]), 0.0f, 0.01f);
  EXPECT_NEAR(layoutY(lower[1]), 960.0f, 0.01f);
  EXPECT_FLOAT_EQ(upper[1].v, lower[1].v);
}

// Hiding holds input rather than suppressing it: keys pressed while the
// icon went away still reach the screens.
TEST_F(BusyIcon, HideSleepsAndHoldsInput) {
  icon().Load();
  icon().Show();
  SetInputSuppressionTimer(0.0f);
  SetInputHoldTimer(0.0f);
  icon().Hide();
  EXPECT_FALSE(icon().IsShown());
  EXPECT_EQ(g_slept, LoadSaveIcon::kHideSleepMs);
  EXPECT_FLOAT_EQ(GetInputHoldTimer(), 0.2f);
  EXPECT_LE(GetInputSuppressionTimer(), 0.0f);
  EXPECT_EQ(g_timerSteps, 1);

  icon().SetSleepHook(nullptr);
  const auto start = std::chrono::steady_clock::now();
  icon().Hide();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST_F(BusyIcon, AFileOpenDrawsAFrameWhileShownAndRegistered) {
  icon().Load();
  OpenAFile();
  EXPECT_EQ(device_->presents, 0) << "not shown";
  icon().Show();
  OpenAFile();
  g_nowUs += LoadSaveIcon::kFramePeriodUs;
  OpenAFile();
  EXPECT_EQ(device_->presents, 2);
  EXPECT_EQ(icon().FrameIndex(), 2u);
  icon().Release();
  g_nowUs += LoadSaveIcon::kFramePeriodUs;
  OpenAFile();
  EXPECT_EQ(device_->presents, 2) << "released: no longer registered";
}

// Start-up opened about a hundred files with the icon shown and presented a
// whole frame for each; the icon's frames are now paced to the display, so
// the count follows the time the load took, not the number of files.
TEST_F(BusyIcon, FileOpensPresentAtMostOneFramePerDisplayPeriod) {
  struct Case {
    uint32_t opens;
    uint32_t stepUs;  // clock time between opens
    int presents;
  };
  const Case cases[] = {
      {100, 0, 1},      // a burst: one frame
      {100, 1000, 6},   // 100 ms of opens every millisecond: frames at 0, 17, 34, 51, 68, 85 ms
      {50, 4000, 10},   // every 4 ms over 200 ms: one frame each 20 ms (five opens)
      {10, 16667, 10},  // one open a period: each draws
      {10, 50000, 10},  // slower than the display: each draws
  };
  icon().Load();
  icon().Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.opens << " opens " << c.stepUs << " us apart");
    g_nowUs += 1000000;  // a quiet second between cases
    device_->ClearRecord();
    device_->presents = 0;
    const uint32_t frameBefore = icon().FrameIndex();
    for (uint32_t i = 0; i < c.opens; ++i) {
      OpenAFile();
      g_nowUs += c.stepUs;
    }
    EXPECT_EQ(device_->presents, c.presents);
    // The animation moves one picture per presented frame, so it turns at the display's pace.
    EXPECT_EQ(icon().FrameIndex(), (frameBefore + static_cast<uint32_t>(c.presents)) % LoadSaveIcon::kFrameCount);
  }
}

TEST_F(BusyIcon, PacingSurvivesTheClockWrapping) {
  icon().Load();
  icon().Show();
  g_nowUs = 0xFFFFFFFFu - 1000u;
  OpenAFile();
  g_nowUs += 2000u;  // wrapped: 2 ms later
  OpenAFile();
  EXPECT_EQ(device_->presents, 1);
  g_nowUs += LoadSaveIcon::kFramePeriodUs;
  OpenAFile();
  EXPECT_EQ(device_->presents, 2);
}

TEST_F(BusyIcon, AFileOpenInsideTheGamesOwnSceneDrawsNoFrameOfItsOwn) {
  icon().Load();
  icon().Show();
  BeginScene();
  OpenAFile();
  EXPECT_EQ(device_->presents, 0);
  EndScene();
  jynDisk::CloseInputSource(jynDisk::OpenInputSource("frontend/common/textures/LDSVicon/LDSV1.tex"));
  EXPECT_EQ(device_->presents, 1);
  icon().Release();
}

bool g_windowActive = true;
bool WindowActive() { return g_windowActive; }

TEST_F(BusyIcon, AFileOpenWhileTheWindowIsInactiveDrawsNothing) {
  icon().SetWindowActiveHook(WindowActive);
  icon().Load();
  icon().Show();
  g_windowActive = false;
  jynDisk::CloseInputSource(jynDisk::OpenInputSource("frontend/common/textures/LDSVicon/LDSV1.tex"));
  EXPECT_EQ(device_->presents, 0);
  g_windowActive = true;
  jynDisk::CloseInputSource(jynDisk::OpenInputSource("frontend/common/textures/LDSVicon/LDSV1.tex"));
  EXPECT_EQ(device_->presents, 1);
  icon().Release();
  icon().SetWindowActiveHook(nullptr);
}

}  // namespace
