// The busy icon's own frames through the recording device.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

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
void CountTimerStep() { ++g_timerSteps; }
void RecordSleep(uint32_t ms) { g_slept += ms; }

class BusyIcon : public ::testing::Test {
 protected:
  void SetUp() override {
    layer_ = std::make_unique<testing_support::FakeRender2D>(
        testing_support::Render2DSetup{1280, 720, 4096, true});
    device_ = &layer_->device();
    // The icon's textures are the game's own data, read relative to the game folder.
    jynDisk::InitFileSystemAt(LYRVAN_SOURCE_DIR "/assets");
    g_timerSteps = 0;
    g_slept = 0;
    icon().SetFrameTimerHook(CountTimerStep);
    icon().SetSleepHook(RecordSleep);
  }
  void TearDown() override {
    icon().Release();
    icon().SetFrameTimerHook(nullptr);
    icon().SetSleepHook(nullptr);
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

TEST_F(BusyIcon, LoadsAllItsTexturesFromTheGameData) {
  icon().Load();
  ASSERT_NE(icon().BackdropTexture(), nullptr);
  ASSERT_NE(icon().IconTexture(), nullptr);
  for (int i = 0; i < LoadSaveIcon::kFrameCount; ++i) {
    ASSERT_NE(icon().FrameTexture(i), nullptr) << "LDSV" << i + 1;
    EXPECT_NE(icon().FrameTexture(i)->texture, 0u);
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

TEST_F(BusyIcon, HideSleepsAndSuppressesInput) {
  icon().Load();
  icon().Show();
  SetInputSuppressionTimer(0.0f);
  icon().Hide();
  EXPECT_FALSE(icon().IsShown());
  EXPECT_EQ(g_slept, LoadSaveIcon::kHideSleepMs);
  EXPECT_FLOAT_EQ(GetInputSuppressionTimer(), 0.2f);
  EXPECT_EQ(g_timerSteps, 1);

  icon().SetSleepHook(nullptr);
  const auto start = std::chrono::steady_clock::now();
  icon().Hide();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST_F(BusyIcon, EveryFileOpenDrawsAFrameWhileShown) {
  icon().Load();
  jynDisk::CloseInputSource(jynDisk::OpenInputSource("frontend/common/textures/LDSVicon/LDSV1.tex"));
  EXPECT_EQ(device_->presents, 0);
  icon().Show();
  jynDisk::CloseInputSource(jynDisk::OpenInputSource("frontend/common/textures/LDSVicon/LDSV1.tex"));
  jynDisk::CloseInputSource(jynDisk::OpenInputSource("frontend/common/textures/LDSVicon/LDSV2.tex"));
  EXPECT_EQ(device_->presents, 2);
  EXPECT_EQ(icon().FrameIndex(), 2u);
  icon().Release();
  jynDisk::CloseInputSource(jynDisk::OpenInputSource("frontend/common/textures/LDSVicon/LDSV1.tex"));
  EXPECT_EQ(device_->presents, 2) << "released: no longer registered";
}

TEST_F(BusyIcon, AFileOpenInsideTheGamesOwnSceneDrawsNoFrameOfItsOwn) {
  icon().Load();
  icon().Show();
  BeginScene();
  jynDisk::CloseInputSource(jynDisk::OpenInputSource("frontend/common/textures/LDSVicon/LDSV1.tex"));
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
