// The profiler's samples and bars, the safe zone and the frame-rate readout.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/profiler.h"
#include "app/shell.h"
#include "platform/fake/fake_render.h"
#include "platform/render_context.h"
#include "render/debug_overlay.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "support/render2d_layer.h"

// The GL context's system libraries keep a block LeakSanitizer cannot see freed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus\nleak:libGLX\nleak:libX11\n"; }

namespace {

using platform::RenderVertex;
using platform::fake::FakeRenderDevice;

// Fake profiler clock: SetUp installs FakeNow, so each test sets the time the profiler sees by
// assigning g_now.
uint32_t g_now = 0;
uint32_t FakeNow() { return g_now; }

// Each test gets a recording fake 2D layer at 1280x720, a known blend mode and draw colour so
// tests can check that overlays restore them, a profiler on the fake clock reset at time 0, and
// default switches.
class Overlays : public ::testing::Test {
 protected:
  void SetUp() override {
    layer_ = std::make_unique<testing_support::FakeRender2D>(testing_support::Render2DSetup{1280, 720, 4096, true});
    device_ = &layer_->device();
    SetBlendMode(kBlendAlpha);
    SetDrawColour(0x12345678u);
    SetProfilerClock(FakeNow);
    g_now = 0;
    ResetProfiler();
    GetConfigSwitches() = ConfigSwitches{};
    // The record is cleared last, so `draws` holds only what the test itself draws.
    device_->ClearRecord();
  }
  void TearDown() override {
    DestroyFpsCounter();
    ReleaseDefaultFont();
    // Switches and the clock are global, so they go back to defaults before the next test.
    GetConfigSwitches() = ConfigSwitches{};
    SetProfilerClock(nullptr);
    layer_.reset();
  }

  struct Rect {
    float x, y, w, h;
    uint32_t colour;
  };
  // Quads back in the units of an orthographic projection of width x height (y down).
  std::vector<Rect> Rects(float width, float height) {
    // Every six vertices make one quad; vertex 1 is taken as top-left and vertex 5 as
    // bottom-right, and any trailing vertices short of six are ignored. Clip x/w maps from -1..1
    // to 0..width, and y is flipped: x/w = -0.76 with width 1 gives 0.12. The colour is packed as
    // RGBA from the top-left vertex.
    std::vector<Rect> rects;
    for (const auto& d : device_->draws) {
      for (size_t i = 0; i + 6 <= d.vertices.size(); i += 6) {
        const RenderVertex& tl = d.vertices[i + 1];
        const RenderVertex& br = d.vertices[i + 5];
        auto ux = [&](const RenderVertex& v) { return (v.x / v.w + 1.0f) * 0.5f * width; };
        auto uy = [&](const RenderVertex& v) { return (1.0f - v.y / v.w) * 0.5f * height; };
        rects.push_back({ux(tl), uy(tl), ux(br) - ux(tl), uy(br) - uy(tl),
                         (uint32_t{tl.r} << 24) | (uint32_t{tl.g} << 16) | (uint32_t{tl.b} << 8) | tl.a});
      }
    }
    return rects;
  }

  std::unique_ptr<testing_support::FakeRender2D> layer_;
  FakeRenderDevice* device_ = nullptr;
};

// --- Samples ------------------------------------------------------------------

TEST(ProfileColour, AlphaBecomesHalfAndTheColourStays) {
  // Only the low byte changes, always to 0x80; the upper three bytes stay, e.g. 0xFFFFFF7F becomes
  // 0xFFFFFF80.
  const uint32_t cases[][2] = {
      {0xFF0000FFu, 0xFF000080u}, {0x00FFFFFFu, 0x00FFFF80u}, {0x00FF00FFu, 0x00FF0080u},
      {0x12345600u, 0x12345680u}, {0xFFFFFF7Fu, 0xFFFFFF80u},
  };
  for (const auto& c : cases) EXPECT_EQ(ProfileSampleColour(c[0]), c[1]) << std::hex << c[0];
}

TEST_F(Overlays, SamplesNestAndRecordTheirTimes) {
  g_now = 1000;
  // Resetting at 1000 makes 1000 the frame start that GetProfileFrameStart reports.
  ResetProfiler();
  g_now = 1100;
  // BeginProfileSample returns the depth after opening, 1 for the outermost sample.
  EXPECT_EQ(BeginProfileSample(kProfileColourUpdate), 1u);
  g_now = 1200;
  EXPECT_EQ(BeginProfileSample(kProfileColourInput), 2u);
  g_now = 1300;
  ProfileSample* input = EndProfileSample();
  ASSERT_NE(input, nullptr);
  // The input sample was opened at depth 2 but records depth 1.
  EXPECT_EQ(input->depth, 1u);
  EXPECT_EQ(input->start, 1200u);
  EXPECT_EQ(input->end, 1300u);
  g_now = 1400;
  BeginProfileSample(kProfileColourRender);  // left open: closed at the end of the frame
  g_now = 1500;
  // Closes both open samples at 1500: update at index 0 and render at index 2.
  EndAllProfileSamples();
  EXPECT_EQ(GetProfileDepth(), 0u);
  ASSERT_EQ(GetProfileSampleCount(), 3u);
  EXPECT_EQ(GetProfileSamples()[0].end, 1500u);
  // Render's colour comes back with its alpha byte replaced by 0x80, as ProfileSampleColour does.
  EXPECT_EQ(GetProfileSamples()[2].colour, 0x00FF0080u);
  EXPECT_EQ(GetProfileFrameStart(), 1000u);
}

TEST_F(Overlays, UnbalancedAndExcessSamplesAreHarmless) {
  // Ending with nothing open returns null and leaves the depth at 0 rather than underflowing it.
  EXPECT_EQ(EndProfileSample(), nullptr) << "nothing open";
  EXPECT_EQ(GetProfileDepth(), 0u);
  // The depth count goes on past the sample stack's size, and EndAllProfileSamples still brings it
  // back to 0.
  for (uint32_t i = 0; i < 70; ++i) BeginProfileSample(0xFFFFFFFFu);  // deeper than the stack
  EXPECT_EQ(GetProfileDepth(), 70u);
  EndAllProfileSamples();
  EXPECT_EQ(GetProfileDepth(), 0u);
  // After these begin/end pairs the store holds exactly kMaxProfileSamples.
  for (uint32_t i = 0; i < 200; ++i) {
    BeginProfileSample(0xFFFFFFFFu);
    EndProfileSample();
  }
  EXPECT_EQ(GetProfileSampleCount(), kMaxProfileSamples) << "the store is full";
  // With the store full, Begin still reports depth 1, but End has no sample to return.
  EXPECT_EQ(BeginProfileSample(0xFFFFFFFFu), 1u);
  EXPECT_EQ(EndProfileSample(), nullptr) << "a sample past the store is not recorded";
  EXPECT_EQ(GetProfileSampleCount(), kMaxProfileSamples);
}

// --- Bars ---------------------------------------------------------------------

TEST_F(Overlays, ProfilerBarsSpanTheirTimeAcrossTheScreen) {
  // Starting at 0xFFFFF000, the next +4000 wraps the 32-bit clock; the bar at 4 ms shows that
  // offsets from the frame start are taken modulo 2^32.
  g_now = 0xFFFFF000u;  // the frame starts just before the clock wraps
  ResetProfiler();
  g_now += 4000;
  BeginProfileSample(kProfileColourUpdate);
  g_now += 1000;
  BeginProfileSample(kProfileColourInput);
  g_now += 1000;
  EndProfileSample();
  g_now += 4000;
  EndProfileSample();
  GetConfigSwitches().drawProfiler = true;
  float projectionBefore[16];
  GetMatrix(kMatrixProjection, projectionBefore);
  SetMatrixMode(kMatrixWorld);
  DrawEndOfFrameOverlays();

  // Rects are read in units 1 wide and 0.75 high. These numbers imply 0.03 units per clock
  // millisecond: update runs 4000..10000 and gives x 0.12..0.30.
  const auto rects = Rects(1.0f, 0.75f);
  ASSERT_EQ(rects.size(), 2u);
  // 4 ms to 10 ms: x 0.12 to 0.30.
  EXPECT_NEAR(rects[0].x, 0.12f, 1e-4f);
  EXPECT_NEAR(rects[0].x + rects[0].w, 0.30f, 1e-4f);
  EXPECT_NEAR(rects[0].y, 0.0625f, 1e-4f);
  // A bar is 0.020833 high, one 48th of a unit.
  EXPECT_NEAR(rects[0].h, 0.020833334f, 1e-4f);
  EXPECT_EQ(rects[0].colour, 0xFF000080u) << "red, half transparent";
  // Input starts 5 ms into the frame, giving x 0.15, and sits 0.02 lower because it is one level
  // deeper.
  EXPECT_NEAR(rects[1].x, 0.15f, 1e-4f);
  EXPECT_NEAR(rects[1].y, 0.0825f, 1e-4f);
  EXPECT_EQ(rects[1].colour, 0x00FFFF80u);

  float projectionAfter[16];
  // Drawing the overlays leaves the projection, the matrix mode and the draw colour as they were.
  GetMatrix(kMatrixProjection, projectionAfter);
  EXPECT_EQ(std::memcmp(projectionBefore, projectionAfter, sizeof projectionBefore), 0);
  EXPECT_EQ(GetMatrixMode(), kMatrixWorld);
  EXPECT_EQ(GetDrawColour(), 0x12345678u);
}

TEST_F(Overlays, OnlyTheSwitchedOverlaysDraw) {
  // With every switch off nothing is drawn, yet the open render sample is still closed.
  BeginProfileSample(kProfileColourRender);
  DrawEndOfFrameOverlays();
  EXPECT_TRUE(device_->draws.empty());
  EXPECT_EQ(GetProfileDepth(), 0u) << "open samples are closed whatever the switches";
}

TEST_F(Overlays, SafeZoneCoversTheOuterBandsInTranslucentRed) {
  GetConfigSwitches().drawSafeZone = true;
  float projectionBefore[16];
  GetMatrix(kMatrixProjection, projectionBefore);
  DrawEndOfFrameOverlays();
  // The safe zone comes back as four bands in a 1x1 space (top, left, right, bottom), each about
  // 7.5% thick and red at alpha 0x99.
  const auto rects = Rects(1.0f, 1.0f);
  ASSERT_EQ(rects.size(), 4u);
  const float m = 0.07499999f;
  const Rect want[] = {{0, 0, 1, m, 0}, {0, 0, m, 1, 0}, {1 - m, 0, m, 1, 0}, {0, 1 - m, 1, m, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(rects[i].x, want[i].x, 1e-5f);
    EXPECT_NEAR(rects[i].y, want[i].y, 1e-5f);
    EXPECT_NEAR(rects[i].w, want[i].w, 1e-5f);
    EXPECT_NEAR(rects[i].h, want[i].h, 1e-5f);
    EXPECT_EQ(rects[i].colour, 0xFF000099u);
  }
  float projectionAfter[16];
  GetMatrix(kMatrixProjection, projectionAfter);
  EXPECT_EQ(std::memcmp(projectionBefore, projectionAfter, sizeof projectionBefore), 0);
  EXPECT_EQ(GetDrawColour(), 0x12345678u);
}

// --- Frame rate ---------------------------------------------------------------

TEST_F(Overlays, FrameRateCounterOnlyWithItsSwitch) {
  CreateFpsCounter();
  // With drawFps off the counter reads -1 and draws nothing, even after half a second of updates.
  EXPECT_EQ(GetFpsCounterValue(), -1);
  UpdateFpsCounter(0.5f);
  DrawFpsCounter();
  EXPECT_TRUE(device_->draws.empty());
}

// One frame-rate case: the step, the total number of updates, and the bounds the value must fall
// within after the last update.
struct FpsCase {
  const char* name;
  float delta;
  int updates;
  int low, high;  // float accumulation decides which update crosses 1 s
};

TEST_F(Overlays, FrameRateCountsFramesPerSecondOverstatingSlowFrames) {
  GetConfigSwitches().drawFps = true;
  // In the second case, 0.05 s steps would pass one second at the 20th update, yet after 29
  // updates the value is still 0. Each slow update therefore counts as only 1/30 s.
  const FpsCase cases[] = {
      {"60 per second", 1.0f / 60.0f, 61, 60, 61},
      {"20 per second counts 1/30 s each", 0.05f, 31, 30, 31},
  };
  for (const FpsCase& c : cases) {
    SCOPED_TRACE(c.name);
    DestroyFpsCounter();
    CreateFpsCounter();
    EXPECT_EQ(GetFpsCounterValue(), 0);
    // All updates but the last two stay just short of one second.
    for (int i = 0; i < c.updates - 2; ++i) UpdateFpsCounter(c.delta);
    EXPECT_EQ(GetFpsCounterValue(), 0) << "changes only once a second";
    UpdateFpsCounter(c.delta);
    UpdateFpsCounter(c.delta);
    EXPECT_GE(GetFpsCounterValue(), c.low);
    EXPECT_LE(GetFpsCounterValue(), c.high);
  }
}

TEST_F(Overlays, FrameRateTextIsDrawnInItsBoxAndStateRestored) {
  GetConfigSwitches().drawFps = true;
  CreateDefaultFont();
  CreateFpsCounter();
  SetBlendMode(kBlendAdditive);
  device_->ClearRecord();
  DrawFpsCounter();
  // Read back in layout units, the text "FPS=0" gives one quad per glyph.
  const auto rects = Rects(kLayoutWidth, kLayoutHeight);
  ASSERT_EQ(rects.size(), 5u) << "F, P, S, = and 0";
  const GlyphRecord* f = Font::FindGlyphInChain(GetDefaultFont(), 'F');
  // The text origin is 250,50 in layout units plus each glyph's own offsets.
  EXPECT_NEAR(rects[0].x, 250.0f + f->xoffset, 0.05f) << "size 32 draws the built-in font 1:1";
  EXPECT_NEAR(rects[0].y, 50.0f + f->yoffset, 0.05f);
  EXPECT_EQ(rects[0].colour, 0xFFFFFFFFu);
  // The text is drawn with alpha blending even though additive was set, and additive and the draw
  // colour are back afterwards.
  EXPECT_EQ(device_->draws[0].blendMode, kBlendAlpha);
  EXPECT_EQ(GetBlendMode(), kBlendAdditive);
  EXPECT_EQ(GetDrawColour(), 0x12345678u);
}

// --- Real pixels ----------------------------------------------------------------

TEST(OverlayPixels, SafeZoneTintsTheEdgesAndLeavesTheMiddle) {
  // A real 400x200 offscreen GL device; the layer below draws into it at the same size.
  std::unique_ptr<platform::RenderDevice> device(platform::CreateOffscreenRenderDevice(400, 200));
  ASSERT_NE(device, nullptr) << "no GL 3.3 context (run under xvfb-run -a)";
  testing_support::Render2DLayer layer(device.get(), {400, 200, device->Caps().maxTextureWidth, true});
  SetClearColour(0xFF000000u);
  BeginScene();
  ClearScreen();
  SetBlendMode(kBlendAlpha);
  SetDrawColour(0xFFFFFFFFu);
  GetConfigSwitches() = ConfigSwitches{};
  GetConfigSwitches().drawSafeZone = true;
  DrawEndOfFrameOverlays();
  // The global switches go back to defaults as soon as the overlays are drawn.
  GetConfigSwitches() = ConfigSwitches{};
  // Packs the read pixel as 0xRRGGBB, or returns -1 if fewer than four bytes came back.
  auto pixel = [&](int x, int y) {
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(device->ReadPixels(x, y, 1, 1, &rgba));
    return rgba.size() >= 4 ? (int{rgba[0]} << 16) | (int{rgba[1]} << 8) | rgba[2] : -1;
  };
  // Red at alpha 0x99 over black: 0x99 red.
  for (auto [x, y] : {std::pair{8, 100}, {391, 100}, {200, 7}, {200, 192}}) {
    // The bands are 7.5% thick: 30 px at the sides of 400 and 15 px at the top and bottom of 200.
    // Every probe lies inside one band, where alpha 0x99 (0.6) red over black gives 0x99.
    const int rgb = pixel(x, y);
    EXPECT_NEAR(rgb >> 16, 0x99, 3) << x << "," << y;
    EXPECT_EQ(rgb & 0xFFFF, 0) << x << "," << y;
  }
  // A corner is covered twice: 0x99 + 0.4 x 0x99 is about 214, which is 0xD6.
  EXPECT_NEAR(pixel(3, 3) >> 16, 0xD6, 3) << "corners lie under two bands";
  EXPECT_EQ(pixel(200, 100), 0) << "the middle is untouched";
  // x 40 lies just past the 30 px left band, so it stays black.
  EXPECT_EQ(pixel(40, 100), 0);
  EndScene();
}

}  // namespace
