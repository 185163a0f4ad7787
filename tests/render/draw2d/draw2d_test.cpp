// The 2D layer over the recording device: layout mapping, textures, colour,
// transforms and the state caches.
//
// Sections, in order: Layout projection; The quad; Colour; Transforms; Caches;
// Textures; What the recording device measures; Pictures: one texture a file, a
// bounded size, one budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "../png_fixture.h"
#include "app/heap_stack.h"
#include "data/input_source.h"
#include "platform/fake/fake_render.h"
#include "render/renderer2d.h"
#include "support/render2d_layer.h"
#include "support/temp_dir.h"

namespace {

using platform::fake::FakeRenderDevice;
using render_testing::SolidPng;

// Each test draws through a fresh 1280x720 recording layer with blend 0 and white colour, so
// cached state starts known.
class Draw2D : public ::testing::Test {
 protected:
  void SetUp() override { Attach(1280, 720); }
  void TearDown() override { layer_.reset(); }

  void Attach(int width, int height) {
    layer_.reset();  // the old layer lets go of its device before the new one attaches
    // The setup's first two values are the screen size. device_ points at the recording device the
    // layer holds, so it is refreshed on every attach.
    layer_ =
        std::make_unique<testing_support::FakeRender2D>(testing_support::Render2DSetup{width, height, 4096, false});
    device_ = &layer_->device();
    // Set on every attach so each test starts from mode 0 and opaque white, whatever a previous
    // layer left cached.
    SetBlendMode(0);
    SetDrawColour(0xFFFFFFFFu);
  }

  // The most recent recorded draw; callers use it only after a draw was sent.
  const FakeRenderDevice::Draw& LastDraw() { return device_->draws.back(); }

  // Counts recorded calls whose text begins with prefix (rfind from 0 is a starts-with test).
  int CountCalls(const std::string& prefix) {
    int n = 0;
    for (const std::string& c : device_->calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }

  std::unique_ptr<testing_support::FakeRender2D> layer_;
  FakeRenderDevice* device_ = nullptr;
};

// --- Layout projection ---------------------------------------------------------

struct ProjectionCase {
  // One back-buffer size, whether it counts as wide, the layout x range that must reach clip -1
  // and +1, and the cursor layout expected.
  uint32_t width, height;
  bool wide;
  float left, right;  // layout x at clip -1 and +1
  CursorLayout cursor;
};

TEST_F(Draw2D, LayoutSpaceMapsOntoTheBackBufferByItsShape) {
  const ProjectionCase cases[] = {
      {1024, 768, false, 213.5f, 1493.5f, {1280.0f, 960.0f, 213.5f}},
      {1280, 720, true, 0.0f, 1707.0f, {1707.0f, 960.0f, 0.0f}},
      {1280, 1024, false, 213.5f, 1493.5f, {1280.0f, 960.0f, 213.5f}},
      {1680, 1050, true, 0.0f, 1707.0f, {1707.0f, 960.0f, 0.0f}},
  };
  for (const ProjectionCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SetScreenSize(c.width, c.height);
    EXPECT_EQ(IsWideScreen(), c.wide);
    // SetScreenProjection replaces the projection but must hand the matrix mode back as it found
    // it.
    SetScreenProjection(IsWideScreen());
    EXPECT_EQ(GetMatrixMode(), kMatrixWorld) << "the previous mode comes back";
    // A quad spanning the expected layout range at full height must land exactly on the clip-space
    // corners.
    EmitQuad(c.left, 0.0f, 0.0f, c.right - c.left, 960.0f, 0, 0, 1, 1);
    const auto& v = LastDraw().vertices;
    ASSERT_EQ(v.size(), 6u);
    // Vertex 0 is the bottom-left corner, vertex 4 the top-right one.
    EXPECT_NEAR(v[0].x / v[0].w, -1.0f, 1e-5f);
    EXPECT_NEAR(v[0].y / v[0].w, -1.0f, 1e-5f);
    EXPECT_NEAR(v[4].x / v[4].w, 1.0f, 1e-5f);
    EXPECT_NEAR(v[4].y / v[4].w, 1.0f, 1e-5f);
    // Depth stays inside the 0..w range the device expects.
    EXPECT_GE(v[0].z, 0.0f);
    EXPECT_LE(v[0].z, v[0].w);
    const CursorLayout cursor = GetCursorLayout();
    EXPECT_FLOAT_EQ(cursor.width, c.cursor.width);
    EXPECT_FLOAT_EQ(cursor.height, c.cursor.height);
    EXPECT_FLOAT_EQ(cursor.xOffset, c.cursor.xOffset);
  }
}

// Each fraction is multiplied by its back-buffer side and truncated: 0.999 x 1024 = 1022.976 gives
// 1022, and 0.7 x 768 = 537.6 gives 537.
TEST_F(Draw2D, ScissorIsTheTruncatedFractionOfTheBackBuffer) {
  SetScreenSize(1024, 768);
  SetScissorNormalised(0.0f, 1.0f, 0.0f, 1.0f);
  EXPECT_EQ(device_->calls.back(), "SetScissor 0 0 1024 768");
  SetScissorNormalised(0.5f, 0.999f, 0.25f, 0.7f);
  EXPECT_EQ(device_->calls.back(), "SetScissor 512 192 1022 537");
  platform::ScissorRect inForce;
  // A true return shows the scissor is in force after the call.
  EXPECT_TRUE(device_->GetScissor(&inForce));

  // Fractions out of range, infinite or not numbers (a fill over a zero
  // length) keep to the back buffer instead of overflowing a pixel count.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  // Fractions are clamped into 0..1 before scaling, with NaN counting as 0. Rectangles are left,
  // top, right, bottom. An inverted pair stays inverted: top 1e30 and bottom -1e30 give top 768
  // and bottom 0.
  struct Case {
    float left, right, top, bottom;
    platform::ScissorRect want;
  } cases[] = {
      {0.25f, 0.5f, 0.5f, 0.75f, {256, 384, 512, 576}}, {-0.5f, 1.5f, -1.0f, 2.0f, {0, 0, 1024, 768}},
      {nan, 0.5f, 0.0f, nan, {0, 0, 512, 0}},           {-inf, inf, 1e30f, -1e30f, {0, 768, 1024, 0}},
      {0.5f, 3e9f, 0.0f, 1.0f, {512, 0, 1024, 768}},
  };
  for (const Case& c : cases) {
    SetScissorNormalised(c.left, c.right, c.top, c.bottom);
    platform::ScissorRect got;
    ASSERT_TRUE(device_->GetScissor(&got));
    EXPECT_EQ(got, c.want) << c.left << " " << c.right << " " << c.top << " " << c.bottom << " gave " << got.left << " "
                           << got.top << " " << got.right << " " << got.bottom;
  }
}

// --- The quad ------------------------------------------------------------------

TEST_F(Draw2D, QuadCornersCoordinatesAndColourBytes) {
  // An identity projection shows the layout coordinates themselves.
  SetOrthographic(-1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 1.0f);
  // 0x11223344 reaches the vertices as red 0x11, green 0x22, blue 0x33 and alpha 0x44, so alpha is
  // the lowest byte.
  SetDrawColour(0x11223344u);
  // Arguments are x, y, z, width, height, then u and v at the top-left and at the bottom-right, as
  // the expected table shows.
  EmitQuad(0.1f, 0.2f, 0.0f, 0.3f, 0.4f, 0.25f, 0.5f, 0.75f, 1.0f);
  const auto& v = LastDraw().vertices;
  // Two triangles: bottom-left, top-left, bottom-right, then top-left, top-right, bottom-right.
  // The bottom edge is y + height = 0.6 and carries the second v, 1.0.
  const float expected[6][4] = {{0.1f, 0.6f, 0.25f, 1.0f}, {0.1f, 0.2f, 0.25f, 0.5f}, {0.4f, 0.6f, 0.75f, 1.0f},
                                {0.1f, 0.2f, 0.25f, 0.5f}, {0.4f, 0.2f, 0.75f, 0.5f}, {0.4f, 0.6f, 0.75f, 1.0f}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(v[i].x, expected[i][0], 1e-6f);
    EXPECT_NEAR(v[i].y, expected[i][1], 1e-6f);
    EXPECT_FLOAT_EQ(v[i].u, expected[i][2]);
    EXPECT_FLOAT_EQ(v[i].v, expected[i][3]);
    EXPECT_EQ(v[i].r, 0x11);
    EXPECT_EQ(v[i].g, 0x22);
    EXPECT_EQ(v[i].b, 0x33);
    EXPECT_EQ(v[i].a, 0x44);
  }
}

TEST_F(Draw2D, RectangleFormsPlaceAndTextureTheQuad) {
  // A range of plus and minus 100 makes a vertex times 100 the layout coordinate.
  SetOrthographic(-100.0f, 100.0f, -100.0f, 100.0f, 0.0f, 1.0f);
  const std::vector<uint8_t> whitePng = SolidPng(1, 1, 0xFFFFFFFF);
  SetWhiteTexture(OwnedTexture(CreateTextureFromMemory(whitePng.data(), whitePng.size())));
  ASSERT_NE(GetWhiteTexture(), nullptr);

  // Centred on (10, 20), half of 8 and half of 4 put the sprite's top-left at (6, 18).
  DrawSpriteCentred(10.0f, 20.0f, 0.0f, 8.0f, 4.0f);
  EXPECT_NEAR(LastDraw().vertices[1].x * 100.0f, 6.0f, 1e-4f);   // top-left x
  EXPECT_NEAR(LastDraw().vertices[1].y * 100.0f, 18.0f, 1e-4f);  // top-left y
  EXPECT_EQ(LastDraw().texture, 0u) << "sprites draw with whatever is bound";

  // DrawSolidRect binds the white texture and maps it whole, so the top-right vertex has u 1 and v
  // 0.
  DrawSolidRect(0, 0, 0, 1, 1);
  EXPECT_EQ(LastDraw().texture, GetWhiteTexture()->texture);
  EXPECT_FLOAT_EQ(LastDraw().vertices[4].u, 1.0f);
  EXPECT_FLOAT_EQ(LastDraw().vertices[4].v, 0.0f);
}

// --- Colour --------------------------------------------------------------------

TEST_F(Draw2D, ModulationMultipliesEveryChannelPairExactly) {
  // Covers all 65,536 pairs. Each result channel must be the truncated product over 255, e.g. 0x80
  // x 0x80 / 255 = 64.25 gives 0x40. FAIL stops at the first wrong pair instead of flooding the
  // log.
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t b = 0; b < 256; ++b) {
      const uint32_t colourA = a << 24 | a << 16 | a << 8 | a;
      // Each channel of the second colour differs, so a mixed-up channel shows.
      const uint32_t colourB = b << 24 | (255 - b) << 16 | b << 8 | (b ^ 0x5A);
      SetDrawColour(colourA);
      // ModulateDrawColour returns the colour it replaces.
      ASSERT_EQ(ModulateDrawColour(colourB), colourA);
      const uint32_t got = GetDrawColour();
      const uint32_t expected =
          (a * b / 255) << 24 | (a * (255 - b) / 255) << 16 | (a * b / 255) << 8 | (a * (b ^ 0x5A) / 255);
      if (got != expected) FAIL() << "a=" << a << " b=" << b << " got " << std::hex << got << " want " << expected;
    }
  }
  SetDrawColour(0xFFFFFFFFu);
  // Full white leaves the other colour as it is, since 0xFF times any channel over 255 gives that
  // channel back.
  ModulateDrawColour(0xFFFFFF80u);
  EXPECT_EQ(GetDrawColour(), 0xFFFFFF80u);
  SetDrawColour(0x80808080u);
  ModulateDrawColour(0xFFFFFF80u);
  EXPECT_EQ(GetDrawColour(), 0x80808040u);
  EmitQuad(0, 0, 0, 1, 1, 0, 0, 1, 1);
  EXPECT_EQ(LastDraw().vertices[0].a, 0x40) << "the modulated colour reaches the vertices";
}

// --- Transforms ----------------------------------------------------------------

TEST_F(Draw2D, RotationTurnsByThreePointOneFourRadiansPer180Degrees) {
  // Coordinates within plus and minus 1000 reach clip space divided by 1000, so vertices times
  // 1000 are layout units.
  SetOrthographic(-1000.0f, 1000.0f, -1000.0f, 1000.0f, 0.0f, 1.0f);
  SetMatrixMode(kMatrixWorld);
  PushMatrix();
  TranslateMatrix(100.0f, 0.0f, 0.0f);
  RotateMatrixZ(180.0f);  // local: turns the point before it is moved
  // Only ApplyTransforms sends the stack to drawing. The quad's top-left (100, 0) is turned about
  // the origin, then moved 100 along x.
  ApplyTransforms();
  // A quad of one unit: its second corner is the point itself.
  EmitQuad(100.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, 0, 1, 1);
  const auto& v = LastDraw().vertices[1];
  // The half turn uses 3.14, not pi, so 100 x sin(3.14) is about 0.159, above the 0.15 the next
  // check demands.
  EXPECT_NEAR(v.x * 1000.0f, 100.0f + 100.0f * std::cos(3.14f), 1e-3f);
  EXPECT_NEAR(v.y * 1000.0f, 100.0f * std::sin(3.14f), 1e-3f);
  EXPECT_GT(v.y * 1000.0f, 0.15f) << "a true half turn would leave y at 0";

  // After the pop, the point is drawn untouched at x 100.
  PopMatrix();
  EmitQuad(100.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, 0, 1, 1);
  EXPECT_NEAR(LastDraw().vertices[1].x * 1000.0f, 100.0f, 1e-3f) << "the pop restores and applies the world";
}

TEST_F(Draw2D, StackChangesReachDrawingOnlyWhenApplied) {
  SetOrthographic(-1000.0f, 1000.0f, -1000.0f, 1000.0f, 0.0f, 1.0f);
  // The view scale by 2 and 3 sits on the stack unused until applied. The first quad stays at x
  // 10, and the second moves to (20, 30).
  SetMatrixMode(kMatrixView);
  ScaleMatrix(2.0f, 3.0f, 1.0f);
  EmitQuad(10.0f, 10.0f, 0, 1, 1, 0, 0, 1, 1);
  EXPECT_NEAR(LastDraw().vertices[1].x * 1000.0f, 10.0f, 1e-3f);
  ApplyTransforms();
  EmitQuad(10.0f, 10.0f, 0, 1, 1, 0, 0, 1, 1);
  EXPECT_NEAR(LastDraw().vertices[1].x * 1000.0f, 20.0f, 1e-3f);
  EXPECT_NEAR(LastDraw().vertices[1].y * 1000.0f, 30.0f, 1e-3f);
}

TEST_F(Draw2D, ProjectionsLandOnTheProjectionStackWhateverTheMode) {
  SetMatrixMode(kMatrixWorld);
  // Although the world matrix is current, the orthographic matrix replaces the projection: x
  // scales by 2 / (100 - 0) = 0.02, and the world's first element stays 1.
  SetOrthographic(0.0f, 100.0f, 100.0f, 0.0f, 1.0f, -1.0f);
  float world[16], projection[16];
  GetMatrix(kMatrixWorld, world);
  GetMatrix(kMatrixProjection, projection);
  EXPECT_FLOAT_EQ(world[0], 1.0f) << "the world matrix is untouched";
  EXPECT_FLOAT_EQ(projection[0], 2.0f / 100.0f);
  // Width -1 from x 100 puts the top-left vertex on the right edge, clip +1.
  EmitQuad(100.0f, 0.0f, 0, -1, 1, 0, 0, 1, 1);  // from the right edge inwards
  EXPECT_NEAR(LastDraw().vertices[1].x, 1.0f, 1e-5f);

  // A 90 degree vertical field, aspect 2 and depths 1 to 100. y is scaled by 1 / tan(45 degrees
  // converted with 3.14), x by that over the aspect, and element 11 is -1.
  SetPerspective(90.0f, 2.0f, 1.0f, 100.0f);
  GetMatrix(kMatrixProjection, projection);
  const float yScale = 1.0f / std::tan(0.5f * 90.0f / 180.0f * 3.14f);
  EXPECT_NEAR(projection[5], yScale, 1e-5f);
  EXPECT_NEAR(projection[0], yScale / 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(projection[11], -1.0f);
}

// --- Caches --------------------------------------------------------------------

TEST_F(Draw2D, RedundantBlendAndTextureChangesNeverReachTheDevice) {
  // The record is cleared after the texture is made, so only the binds and blend changes below are
  // counted.
  auto png = SolidPng(4, 4, 0xFF0000FF);
  TextureHandle* t = CreateTextureFromMemory(png.data(), png.size());
  device_->ClearRecord();
  // The cache drops the repeated 2, so two SetBlendMode calls reach the device; the repeated bind
  // of t sends one SetTexture.
  SetBlendMode(2);
  SetBlendMode(2);
  SetBlendMode(1);
  BindTexture(t);
  BindTexture(t);
  EXPECT_EQ(CountCalls("SetBlendMode"), 2);
  EXPECT_EQ(CountCalls("SetTexture"), 1);
  // Unbinding is sent every time and clears the cache, so binding t afterwards is sent again.
  BindTexture(nullptr);
  BindTexture(nullptr);
  EXPECT_EQ(CountCalls("SetTexture"), 3) << "unbinding is always sent";
  BindTexture(t);
  EXPECT_EQ(CountCalls("SetTexture"), 4) << "the unbind cleared the cache";
  ReleaseTexture(t);
}

// Switching device replays the cached blend mode and anisotropy to the new one, and its draws use
// that blend. device_ is put back before the layer is torn down.
TEST_F(Draw2D, ANewDeviceIsToldTheCachedState) {
  SetBlendMode(2);
  SetMaxAnisotropy(4.0f);
  FakeRenderDevice second(640, 480);
  SetRenderDevice(&second);
  EXPECT_EQ(second.blendMode(), 2);
  EXPECT_FLOAT_EQ(second.sampler.maxAnisotropy, 4.0f);
  DrawQuad(0, 0, 0, 1, 1);
  EXPECT_EQ(second.draws.back().blendMode, 2);
  SetRenderDevice(device_);
}

// The record allocator hands the same block out again, as a heap often does.
alignas(64) unsigned char g_block[sizeof(TextureHandle)];
// Whether g_block is handed out; ReuseAlloc gives it to one holder at a time.
bool g_blockInUse = false;
// Returns g_block for any request that fits while it is free, otherwise null. Two records in a row
// therefore share an address only when the first was freed.
void* ReuseAlloc(size_t bytes) {
  if (g_blockInUse || bytes > sizeof g_block) return nullptr;
  g_blockInUse = true;
  return g_block;
}
// Frees only g_block and ignores any other pointer.
void ReuseFree(void* block) {
  if (block == g_block) g_blockInUse = false;
}

// A released handle's address comes back for a new texture. Binding the new handle must still
// reach the device, though the cache last saw that same pointer.
TEST_F(Draw2D, ANewTextureAtAReleasedHandlesAddressIsBound) {
  SetRendererObjectHooks(ReuseAlloc, ReuseFree);
  auto red = SolidPng(2, 2, 0xFF0000FF), blue = SolidPng(2, 2, 0x0000FFFF);
  TextureHandle* first = CreateTextureFromMemory(red.data(), red.size());
  ASSERT_NE(first, nullptr);
  BindTexture(first);
  ReleaseTexture(first);
  TextureHandle* second = CreateTextureFromMemory(blue.data(), blue.size());
  ASSERT_EQ(second, first) << "the fixture must reuse the address";
  BindTexture(second);
  DrawQuad(0, 0, 0, 1, 1);
  EXPECT_EQ(LastDraw().texture, second->texture);
  // Byte 2 is blue, so 0xFF shows that the second texture is drawn, not the first.
  EXPECT_EQ(device_->textures.at(second->texture).texels[2], 0xFF) << "the blue texture is drawn";
  ReleaseTexture(second);
  EXPECT_FALSE(g_blockInUse) << "the handle record is freed with its texture";
  SetRendererObjectHooks(nullptr, nullptr);
}

// Modes 2 and 3 both add, and mode 4 is enabled yet replaces. Unknown modes, 9 and -1, fall back
// to alpha blending.
TEST(BlendModes, TableOfFactors) {
  using namespace platform;
  struct Case {
    int mode;
    BlendFactors want;
  } cases[] = {
      {0, {false, kBlendOne, kBlendZero}},
      {1, {true, kBlendSrcAlpha, kBlendInvSrcAlpha}},
      {2, {true, kBlendOne, kBlendOne}},
      {3, {true, kBlendOne, kBlendOne}},
      {4, {true, kBlendOne, kBlendZero}},
      {5, {true, kBlendDestAlpha, kBlendInvDestAlpha}},
      {6, {true, kBlendDestAlpha, kBlendZero}},
      {9, {true, kBlendSrcAlpha, kBlendInvSrcAlpha}},
      {-1, {true, kBlendSrcAlpha, kBlendInvSrcAlpha}},
  };
  for (const Case& c : cases) {
    const BlendFactors got = BlendFactorsForMode(c.mode);
    EXPECT_EQ(got.enabled, c.want.enabled) << c.mode;
    EXPECT_EQ(got.source, c.want.source) << c.mode;
    EXPECT_EQ(got.destination, c.want.destination) << c.mode;
  }
}

// --- Textures ------------------------------------------------------------------

struct SizeCase {
  // An image size, the texture options set before it is made, and the texture size the device must
  // receive.
  const char* name;
  int imageWidth, imageHeight;
  bool pow2;
  uint32_t maxSide;
  uint32_t wantWidth, wantHeight;
};

// Traces: power-of-two rounds 300x200 down to 256x128. 4096 is clamped to a 2048 limit. Under a
// 1024 limit, 2000 rounds down to 1024 and 70 to 64. 2048, at twice a 1024 limit, is made 1024.
TEST_F(Draw2D, TexturesAreMadeAtTheRequestedSizeAndReportTheImageSize) {
  const SizeCase cases[] = {
      {"pow2 rounds down", 300, 200, true, 2048, 256, 128},
      {"any size without pow2", 300, 200, false, 2048, 300, 200},
      {"limit clamps", 4096, 64, false, 2048, 2048, 64},
      {"pow2 then limit", 2000, 70, true, 1024, 1024, 64},
      {"twice the limit is still made smaller", 2048, 8, false, 1024, 1024, 8},
      {"exact power of two", 256, 1, true, 2048, 256, 1},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetPow2TexturesOnly(c.pow2);
    SetMaxTextureSize(c.maxSide, c.maxSide);
    auto png = SolidPng(c.imageWidth, c.imageHeight, 0x102030FF);
    TextureHandle* t = CreateTextureFromMemory(png.data(), png.size());
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->texture, 0u);
    EXPECT_EQ(device_->textures.at(t->texture).width, static_cast<int>(c.wantWidth));
    EXPECT_EQ(device_->textures.at(t->texture).height, static_cast<int>(c.wantHeight));
    EXPECT_EQ(device_->textures.at(t->texture).texels[0], 0x10) << "pixels survive the resize";
    // The handle reports the image's size, not the texture's.
    EXPECT_EQ(GetTextureWidth(t), static_cast<uint32_t>(c.imageWidth));
    EXPECT_EQ(GetTextureHeight(t), static_cast<uint32_t>(c.imageHeight));
    uint32_t w = 0;
    // A null pointer for one side is accepted.
    GetTextureSize(&w, nullptr, t);
    EXPECT_EQ(w, static_cast<uint32_t>(c.imageWidth));
    ReleaseTexture(t);
  }
  EXPECT_TRUE(device_->textures.empty()) << "released textures leave the device";

  SetPow2TexturesOnly(false);
  SetMaxTextureSize(2048, 2048);
  uint32_t w = 0, h = 0;
  // With a 2048 limit, 4096x4096 is bounded by texel count. 1448 x 1448 = 2,096,704 fits 2048 x
  // 1024 = 2,097,152, while 1449 squared, 2,099,601, would not.
  RequestedTextureSize(4096, 4096, &w, &h);
  EXPECT_EQ(w, 1448u) << "no more texels than a full-screen draw needs";
  EXPECT_EQ(h, 1448u);
  // The largest power of two not above the input: 0 for 0, 256 for 300, and 0x80000000 for the
  // largest 32-bit value.
  const uint32_t floors[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {300, 256}, {1024, 1024}, {0xFFFFFFFFu, 0x80000000u}};
  for (const auto& f : floors) EXPECT_EQ(FloorPowerOfTwo(f[0]), f[1]) << f[0];
}

// Textures are PNG, found by the signature whatever the file is called; every
// other format is refused with one line, and never reaches a decoder.
TEST_F(Draw2D, OnlyPngImagesBecomeTextures) {
  // Six by two opaque red pixels, written by each of stb_image_write's other writers; only the PNG
  // at the end may become a texture.
  std::vector<uint8_t> pixels(6 * 2 * 4, 0);
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 3] = 255;  // opaque red
  using Writer = int (*)(stbi_write_func*, void*, int, int, int, const void*);
  const struct {
    const char* name;
    Writer write;
  } refused[] = {
      {"BMP", stbi_write_bmp_to_func},
      {"TGA", stbi_write_tga_to_func},
      {"JPEG", [](stbi_write_func* f, void* c, int w, int h, int n,
                  const void* d) { return stbi_write_jpg_to_func(f, c, w, h, n, d, 90); }},
  };
  for (const auto& format : refused) {
    SCOPED_TRACE(format.name);
    std::vector<uint8_t> file;
    // AppendBytes collects the written file into the vector; a zero return would mean the writer
    // failed.
    ASSERT_NE(format.write(render_testing::AppendBytes, &file, 6, 2, 4, pixels.data()), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(CreateTextureFromMemory(file.data(), file.size()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "texture refused: not a PNG image (textures are PNG files)\n");
  }
  EXPECT_TRUE(device_->textures.empty());

  auto png = render_testing::MakePng(6, 2, pixels);
  TextureHandle* t = CreateTextureFromMemory(png.data(), png.size());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(GetTextureWidth(t), 6u);
  EXPECT_EQ(device_->textures.at(t->texture).texels[0], 255);
  ReleaseTexture(t);
}

// An image declaring a side beyond twice the device's limit is refused from
// its header, before anything is decoded or resized.
TEST_F(Draw2D, ImagesBeyondTwiceTheTextureLimitAreRefused) {
  // Limit 1024x512. Each side may reach twice its own limit, 2048 wide or 1024 high. One pixel
  // more on either side is refused with a line naming the image and the limit.
  SetPow2TexturesOnly(false);
  SetMaxTextureSize(1024, 512);
  const struct {
    int width, height;
    bool refused;
  } cases[] = {{2048, 1, false}, {2049, 1, true}, {1, 1024, false}, {1, 1025, true}, {4097, 4097, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    auto png = SolidPng(c.width, c.height, 0x102030FF);
    testing::internal::CaptureStdout();
    TextureHandle* t = CreateTextureFromMemory(png.data(), png.size());
    const std::string out = testing::internal::GetCapturedStdout();
    if (c.refused) {
      EXPECT_EQ(t, nullptr);
      EXPECT_EQ(out, "texture refused: " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                         " pixels is beyond twice the device's limit of 1024 x 512\n");
    } else {
      ASSERT_NE(t, nullptr);
      EXPECT_NE(t->texture, 0u);
      EXPECT_EQ(out, "");
    }
    ReleaseTexture(t);
  }
}

TEST_F(Draw2D, DamagedImagesGiveNoHandleOrNoTexture) {
  // Text and empty input give no handle at all.
  const std::string text = "Display_Settings = {}";
  EXPECT_EQ(CreateTextureFromMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size()), nullptr);
  EXPECT_EQ(CreateTextureFromMemory(nullptr, 0), nullptr);
  EXPECT_EQ(CreateTextureFromMemoryCopy(nullptr, 0), nullptr);

  // Cut inside the pixel data: the header still reads, the pixels do not.
  std::vector<uint8_t> pixels(64 * 64 * 4);
  // Varying bytes keep the compressed data large, so halving the file cuts inside the pixel data
  // as the case needs.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7919 >> 3);
  auto png = render_testing::MakePng(64, 64, pixels);
  png.resize(png.size() / 2);
  TextureHandle* t = CreateTextureFromMemory(png.data(), png.size());
  // A header that reads still gives a handle, reporting width 64, whose texture is 0.
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->texture, 0u) << "draws as no texture";
  EXPECT_EQ(GetTextureWidth(t), 64u);
  ReleaseTexture(t);

  // Cut inside the header: nothing to know the image by.
  png.resize(20);
  // 20 bytes end inside the header chunk, so there is no handle.
  EXPECT_EQ(CreateTextureFromMemory(png.data(), png.size()), nullptr);
}

// A PNG made by hand: signature, a header of the given size, then chunks.
uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}
// Four bytes, most significant first, as PNG stores lengths and sizes.
std::string BigEndian(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
// A chunk is its data length, its type, the data, then the CRC of type and data.
std::string Chunk(const std::string& type, const std::string& data) {
  return BigEndian(static_cast<uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
}
// Signature, then a 13-byte IHDR of width, height and five fixed bytes, then the given chunks as
// they are; nothing checks that they form a valid image.
std::vector<uint8_t> HandMadePng(uint32_t width, uint32_t height, const std::string& chunks) {
  const std::string header = BigEndian(width) + BigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
  const std::string file = "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header) + chunks;
  return std::vector<uint8_t>(file.begin(), file.end());
}

// libpng allocated and cleared a chunk's declared length before it found the
// data missing: a 41-byte file declaring a 2 GB text chunk cost 2 GB. Every
// chunk is now checked against the bytes left before libpng sees it.
TEST_F(Draw2D, AChunkLongerThanTheFileIsRefusedBeforeLibpngSeesIt) {
  // Only a chunk's length and type: it declares 0x7FFFFFFF bytes and holds none.
  const std::string declares2Gb = BigEndian(0x7FFFFFFFu) + "tEXt";
  const auto beforeImage = HandMadePng(1, 1, declares2Gb);
  // 8 signature bytes, 25 for the IHDR chunk (4 length, 4 type, 13 data, 4 CRC) and 8 for the
  // declared chunk make 41.
  ASSERT_EQ(beforeImage.size(), 41u);
  testing::internal::CaptureStdout();
  EXPECT_EQ(CreateTextureFromMemory(beforeImage.data(), beforeImage.size()), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "texture refused: damaged PNG header\n");

  // After the image data: the header reads, the pixels are refused.
  const auto solid = SolidPng(2, 2, 0xFF0000FFu);
  // Dropping the last 12 bytes, the empty IEND chunk, puts the declared chunk right after the
  // image data.
  std::vector<uint8_t> afterImage(solid.begin(), solid.end() - 12);  // less IEND
  afterImage.insert(afterImage.end(), declares2Gb.begin(), declares2Gb.end());
  TextureHandle* t = CreateTextureFromMemory(afterImage.data(), afterImage.size());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->texture, 0u) << "draws as no texture";
  ReleaseTexture(t);

  // Bytes after the end chunk are no chunk of the image.
  std::vector<uint8_t> trailing = solid;
  trailing.insert(trailing.end(), declares2Gb.begin(), declares2Gb.end());
  t = CreateTextureFromMemory(trailing.data(), trailing.size());
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->texture, 0u);
  ReleaseTexture(t);
}

// However large the device's limit, a picture of more pixels than 8x the
// game's largest texture is refused from its header, before it is decoded.
TEST_F(Draw2D, ImagesOfMorePixelsThanTheGameDrawsAreRefused) {
  // The bound is 4096 x 4096 = 16,777,216 pixels, eight times 2048 x 1024. 4096x4097 passes it by
  // one row, and 8192x2049 by 8,192 pixels. The one-byte IDAT is never decoded.
  SetPow2TexturesOnly(false);
  SetMaxTextureSize(16384, 16384);
  const struct {
    uint32_t width, height;
    bool refused;
  } cases[] = {{4096, 4097, true}, {8192, 2049, true}, {16384, 16384, true}, {23170, 23170, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const auto png = HandMadePng(c.width, c.height, Chunk("IDAT", "x") + Chunk("IEND", ""));
    testing::internal::CaptureStdout();
    EXPECT_EQ(CreateTextureFromMemory(png.data(), png.size()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "texture refused: " + std::to_string(c.width) + " x " +
                                                          std::to_string(c.height) +
                                                          " is more pixels than the game draws (4096 x 4096)\n");
  }
}

// The caller's buffer is deleted before the handle is checked, so the texture cannot depend on it.
// Releasing null is allowed.
TEST_F(Draw2D, CopiedBytesMayBeFreedByTheCaller) {
  auto* bytes = new std::vector<uint8_t>(SolidPng(3, 5, 0xFFFFFFFF));
  TextureHandle* t = CreateTextureFromMemoryCopy(bytes->data(), bytes->size());
  delete bytes;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(GetTextureHeight(t), 5u);
  ReleaseTexture(t);
  ReleaseTexture(nullptr);

  // With a phase heap the copy lives there; the texture outlives the heap.
  CreateFirstHeap();
  // The copy lives on the pushed heap, and popping it before the texels are read shows the texture
  // does not depend on it.
  const uint32_t level = PushHeap();
  auto png = SolidPng(2, 2, 0x00FF00FF);
  t = CreateTextureFromMemoryCopy(png.data(), png.size());
  PopHeaps(level);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(device_->textures.at(t->texture).texels[1], 0xFF);
  ReleaseTexture(t);
  DestroyAllHeaps();
}

TEST_F(Draw2D, TheWhiteTextureLoadsFromTheGameData) {
  // The file layer is rooted at the source tree's assets, so the white texture comes from the
  // game's own data.
  jynDisk::InitFileSystemAt(LYRVAN_SOURCE_DIR "/assets");
  TextureHandle* white = LoadTexture("shaders/textures/white.tex");
  ASSERT_NE(white, nullptr);
  ASSERT_NE(white->texture, 0u);
  const auto& texels = device_->textures.at(white->texture).texels;
  EXPECT_EQ(GetTextureWidth(white), 1u);
  EXPECT_EQ(texels, (std::vector<uint8_t>{255, 255, 255, 255}));
  SetWhiteTexture(OwnedTexture(white));
  BindTexture(white);
  // White is still bound when released, so the device must be left with texture 0.
  ReleaseWhiteTexture();
  EXPECT_EQ(GetWhiteTexture(), nullptr);
  EXPECT_EQ(device_->texture(), 0u) << "releasing the bound white texture unbinds it";
  EXPECT_EQ(LoadTexture("no/such/file.tex"), nullptr);
  jynDisk::ShutdownFileSystem();
}

TEST_F(Draw2D, FrameCallsReachTheDeviceAndTheCounterCounts) {
  device_->ClearRecord();
  // The call record holds the scene, clear and present calls; the quad is kept apart in the draw
  // list. CountFrame counts in the renderer and sends nothing to the device.
  SetClearColour(0xFF102030u);
  BeginScene();
  ClearScreen();
  DrawQuad(0, 0, 0, 10, 10);
  EndScene();
  PresentFrame();
  CountFrame();
  CountFrame();
  EXPECT_EQ(GetFrameCount(), 2u);
  const std::vector<std::string> want = {"BeginScene", "Clear ff102030", "EndScene", "Present"};
  EXPECT_EQ(device_->calls, want);
}

// --- What the recording device measures ------------------------------------------

// The pixels a batch writes: its triangles' area on the back buffer inside
// the viewport and the scissor (the overdraw benchmark adds these up).
TEST(RecordingDevice, MeasuresThePixelsABatchWrites) {
  // A 100 x 50 pixel rectangle at (x, y) on a 400 x 200 back buffer, as the
  // two triangles of a quad in clip space.
  auto quad = [](float x, float y, float w, float h) {
    // Maps back-buffer pixels to clip space for a 400x200 buffer: x / 200 - 1 and 1 - y / 100,
    // with y growing downward. Vertices follow the 2D layer's six-vertex order.
    FakeRenderDevice::Draw draw;
    draw.viewport = {0, 0, 400, 200};
    auto at = [](float px, float py) {
      platform::RenderVertex v{};
      v.x = px / 200.0f - 1.0f;
      v.y = 1.0f - py / 100.0f;
      v.w = 1.0f;
      return v;
    };
    draw.vertices = {at(x, y + h), at(x, y), at(x + w, y + h), at(x, y), at(x + w, y), at(x + w, y + h)};
    return draw;
  };
  // Traces: a quad starting at x -50 keeps 50 of its 100 columns, 2500 pixels. A negative width
  // covers the same 5000 as a positive one. The 0..200 scissor keeps columns 150..200 of the
  // crossing quad, 2500 pixels.
  struct Case {
    const char* what;
    float x, y, w, h;
    bool scissor;  // the left half of the back buffer only
    double want;
  } cases[] = {
      {"inside", 10, 10, 100, 50, false, 5000.0},
      {"half off the left edge", -50, 10, 100, 50, false, 2500.0},
      {"wholly below", 10, 300, 100, 50, false, 0.0},
      {"mirrored (negative width)", 110, 10, -100, 50, false, 5000.0},
      {"across the scissor's edge", 150, 10, 100, 50, true, 2500.0},
      {"beyond the scissor", 250, 10, 100, 50, true, 0.0},
  };
  for (const Case& c : cases) {
    FakeRenderDevice::Draw draw = quad(c.x, c.y, c.w, c.h);
    draw.scissorEnabled = c.scissor;
    // The scissor is always filled in but counts only when enabled.
    draw.scissor = {0, 0, 200, 200};
    EXPECT_NEAR(FakeRenderDevice::PixelsCovered(draw), c.want, 1e-6) << c.what;
  }
}

// A quad that could change no pixel never reaches the device: wholly outside
// the viewport or the scissor, without area, fully transparent over alpha
// blending, black over additive blending.
TEST_F(Draw2D, QuadsThatChangeNoPixelAreNotSent) {
  // At 1280x720 the layout is 1707x960, so 0.75 pixels a unit. The left-half scissor of 640 pixels
  // ends at 853.3 units: a quad from 753.5 crosses it, one from 900 lies beyond, and one starting
  // at 1707 only touches the right edge. Alpha blending skips a transparent colour but not black.
  // Additive blending skips black but not transparent, since it adds the colour whatever its
  // alpha. Opaque blending draws a transparent colour too.
  struct Case {
    const char* what;
    float x, y, w, h;  // layout units (1280 x 720: 0.75 pixels a unit)
    bool scissor;      // the left half of the screen only
    int blend;
    uint32_t colour;
    bool sent;
  } cases[] = {
      {"inside", 100, 100, 400, 200, false, kBlendAlpha, 0xFFFFFFFFu, true},
      {"half off the left edge", -200, 100, 400, 200, false, kBlendAlpha, 0xFFFFFFFFu, true},
      {"wholly below the screen", 100, 1000, 400, 200, false, kBlendAlpha, 0xFFFFFFFFu, false},
      {"touching the right edge from outside", 1707, 100, 10, 10, false, kBlendAlpha, 0xFFFFFFFFu, false},
      {"across the scissor's edge", 753.5f, 100, 400, 200, true, kBlendAlpha, 0xFFFFFFFFu, true},
      {"beyond the scissor", 900, 100, 400, 200, true, kBlendAlpha, 0xFFFFFFFFu, false},
      {"no width", 100, 100, 0, 200, false, kBlendAlpha, 0xFFFFFFFFu, false},
      {"no height", 100, 100, 400, 0, false, kBlendAlpha, 0xFFFFFFFFu, false},
      {"transparent", 100, 100, 400, 200, false, kBlendAlpha, 0xFFFFFF00u, false},
      {"transparent, opaque blending", 100, 100, 400, 200, false, kBlendOpaque, 0xFFFFFF00u, true},
      {"black, additive", 100, 100, 400, 200, false, kBlendAdditive, 0x000000FFu, false},
      {"transparent, additive", 100, 100, 400, 200, false, kBlendAdditive, 0xFFFFFF00u, true},
      {"black, alpha blending", 100, 100, 400, 200, false, kBlendAlpha, 0x000000FFu, true},
  };
  for (const Case& c : cases) {
    if (c.scissor)
      SetScissorNormalised(0.0f, 0.5f, 0.0f, 1.0f);
    else
      SetScissorNormalised(0.0f, 1.0f, 0.0f, 1.0f);
    SetBlendMode(c.blend);
    SetDrawColour(c.colour);
    device_->draws.clear();
    DrawQuad(c.x, c.y, 0.0f, c.w, c.h);
    EXPECT_EQ(device_->draws.size(), c.sent ? 1u : 0u) << c.what;
    if (c.sent && !device_->draws.empty()) EXPECT_GT(FakeRenderDevice::PixelsCovered(LastDraw()), 0.0) << c.what;
    device_->draws.clear();
    // The same rectangle in back-buffer pixels, scaled by 0.75, must be sent or skipped alike.
    DrawBackBufferQuad(c.x * 0.75f, c.y * 0.75f, c.w * 0.75f, c.h * 0.75f, 0, 0, 1, 1);
    EXPECT_EQ(device_->draws.size(), c.sent ? 1u : 0u) << c.what << " (on back-buffer pixels)";
  }
  // The full scissor is put back for later tests.
  SetScissorNormalised(0.0f, 1.0f, 0.0f, 1.0f);
}

// With keepLastSceneOnly each BeginScene drops the record. After three frames only the last scene
// remains: its two draws, one clear of 1280 x 720 pixels and its three calls.
TEST_F(Draw2D, TheRecordingDeviceCanKeepOnlyTheLastScene) {
  device_->ClearRecord();
  device_->keepLastSceneOnly = true;
  SetClearColour(0xFF000000u);
  for (int frame = 0; frame < 3; ++frame) {
    BeginScene();
    ClearScreen();
    DrawQuad(0, 0, 0, 10, 10);
    DrawQuad(20, 0, 0, 10, 10);
    EndScene();
  }
  EXPECT_EQ(device_->draws.size(), 2u);
  EXPECT_DOUBLE_EQ(device_->clearedPixels, 1280.0 * 720.0);
  const std::vector<std::string> want = {"BeginScene", "Clear ff000000", "EndScene"};
  EXPECT_EQ(device_->calls, want);
}

// --- Pictures: one texture a file, a bounded size, one budget -------------------

int g_fileOpens = 0;
// Counts each file the file layer reads, through its load tick hook.
void CountOpen() { ++g_fileOpens; }

// Pictures in a game folder of their own, read through the file layer.
class Pictures : public Draw2D {
 protected:
  // The file layer is rooted at the fixture's own folder, and the counter starts at 0 after setup.
  void SetUp() override {
    Draw2D::SetUp();
    jynDisk::InitFileSystemAt(folder_.path());
    jynDisk::SetLoadTickHook(&CountOpen);
    g_fileOpens = 0;
  }
  // Hook and file layer go before the draw layer, the reverse of SetUp.
  void TearDown() override {
    jynDisk::SetLoadTickHook(nullptr);
    jynDisk::ShutdownFileSystem();
    Draw2D::TearDown();
  }
  // Stores the PNG bytes under name in the picture folder.
  void Write(const std::string& name, const std::vector<uint8_t>& png) {
    ASSERT_TRUE(folder_.Write(name, std::string(png.begin(), png.end())));
  }

  testing_support::TempDir folder_;
};

// Every box screen loads the box's pictures: the second screen's load must
// neither read nor decode the file again, and the texture stays until its
// last holder lets go.
TEST_F(Pictures, TwoScreensLoadingOneFileShareOneTexture) {
  // Its 64 x 32 = 2048 texels are counted once for both holders. The texture leaves the device and
  // the count only at the second release.
  Write("box/frame.tex", SolidPng(64, 32, 0x405060FF));
  TextureHandle* first = LoadTexture("box/frame.tex");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->texture, 0u);
  const int opens = g_fileOpens;
  TextureHandle* second = LoadTexture("box/frame.tex");
  EXPECT_EQ(second, first);
  EXPECT_EQ(g_fileOpens, opens) << "the file is not read again";
  EXPECT_EQ(device_->textures.size(), 1u) << "nor decoded into a second texture";
  EXPECT_EQ(GetPictureTexels(), 64u * 32u) << "and counted once";

  ReleaseTexture(first);
  ASSERT_EQ(device_->textures.size(), 1u) << "the other screen still draws it";
  BindTexture(second);
  EXPECT_EQ(device_->texture(), second->texture);
  ReleaseTexture(second);
  EXPECT_TRUE(device_->textures.empty());
  EXPECT_EQ(GetPictureTexels(), 0u);

  // Once every holder has released it, a load reads the file again.
  TextureHandle* again = LoadTexture("box/frame.tex");
  ASSERT_NE(again, nullptr);
  EXPECT_GT(g_fileOpens, opens) << "once released, a load reads the file again";
  ReleaseTexture(again);
}

// A picture that cannot be had says one line however many screens ask for it:
// damaged, missing, or behind a link out of the game's folder (that one once
// said its line three and four times, once a screen).
TEST_F(Pictures, ARefusedFileSaysOneLineAndIsNotReadAgain) {
  // Three ways to have no picture: bytes that are not PNG, a name with no file, and a link to a
  // real PNG outside the folder. Each is asked for four times and must print one line naming the
  // file; the missing file's wording is not fixed.
  ASSERT_TRUE(folder_.Write("box/broken.tex", "not a picture at all"));
  testing_support::TempDir outside;
  Write("elsewhere.tex", SolidPng(8, 8, 0x405060FF));
  ASSERT_TRUE(outside.Write("picture.tex", folder_.Read("elsewhere.tex")));
  std::filesystem::create_symlink(outside.File("picture.tex"), folder_.File("box/outside.tex"));
  const struct {
    const char* file;
    const char* line;
  } cases[] = {
      {"box/broken.tex", "texture box/broken.tex refused: not a PNG image (textures are PNG files)\n"},
      {"box/missing.tex", nullptr},
      {"box/outside.tex", "box/outside.tex refused: it leads outside the game's folder\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    testing::internal::CaptureStdout();
    for (int screen = 0; screen < 4; ++screen) EXPECT_EQ(LoadTexture(c.file), nullptr);
    const std::string said = testing::internal::GetCapturedStdout();
    if (c.line) EXPECT_EQ(said, c.line);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(c.file), std::string::npos) << said;
  }
}

struct StoredCase {
  const char* what;
  uint32_t width, height;  // of the image
  uint32_t wantWidth, wantHeight;
};

// However large the device's limit, a picture is stored no larger than a
// full-screen draw needs, its shape kept.
TEST_F(Pictures, ALargePictureIsStoredAtTheBoundedSize) {
  // Sides are clamped to 2048, then both are scaled by one factor until the texels fit 2048 x 1024
  // = 2,097,152. 4096x1536 clamps to 2048x1536 = 3,145,728, and the factor of about 0.8165 gives
  // 1672 x 1254 = 2,096,688. 1024x2048 is exactly the bound and is kept.
  SetPow2TexturesOnly(false);
  SetMaxTextureSize(16384, 16384);
  const StoredCase cases[] = {
      {"square past the texel bound", 2000, 2000, 1448, 1448},
      {"a side past 2048", 4000, 100, 2048, 100},
      {"sides clamped first, then scaled alike", 4096, 1536, 1672, 1254},
      {"the largest font page is kept", 1024, 2048, 1024, 2048},
      {"a full-screen picture at 1920 x 1080 is kept", 1920, 1080, 1920, 1080},
  };
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto png = SolidPng(static_cast<int>(c.width), static_cast<int>(c.height), 0x80C040FF);
    TextureHandle* t = CreateTextureFromMemory(png.data(), png.size());
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->texture, 0u);
    const auto& stored = device_->textures.at(t->texture);
    EXPECT_EQ(stored.width, static_cast<int>(c.wantWidth));
    EXPECT_EQ(stored.height, static_cast<int>(c.wantHeight));
    EXPECT_EQ(stored.texels[1], 0xC0) << "pixels survive the resize";
    EXPECT_EQ(GetTextureWidth(t), c.width) << "the handle still reports the image's size";
    EXPECT_EQ(GetPictureTexels(), uint64_t{c.wantWidth} * c.wantHeight) << "the stored texels are counted";
    ReleaseTexture(t);

    // The worker-thread half keeps only the stored pixels, not the whole image.
    DecodedTextureImage decoded;
    ASSERT_TRUE(DecodeTextureImage(png.data(), png.size(), GetTextureImageLimits(), &decoded));
    EXPECT_EQ(decoded.pixelWidth, c.wantWidth);
    EXPECT_EQ(decoded.pixelHeight, c.wantHeight);
    EXPECT_EQ(decoded.rgba.size(), size_t{c.wantWidth} * c.wantHeight * 4);
    TextureHandle* fromImage = CreateTextureFromImage(decoded);
    ASSERT_NE(fromImage, nullptr);
    EXPECT_EQ(device_->textures.at(fromImage->texture).width, static_cast<int>(c.wantWidth));
    EXPECT_EQ(device_->textures.at(fromImage->texture).texels[2], 0x40);
    ReleaseTexture(fromImage);
  }
  EXPECT_EQ(GetPictureTexels(), 0u);
}

// A picture much larger than wanted is read a row at a time into boxes of its
// pixels, never whole: each output pixel is the mean of its box.
TEST(ReducedDecode, EachPixelIsTheMeanOfItsBox) {
  // 64 x 48 pixels. Red alternates 0 and 255 like a checker, and blue is 200 in the right half and
  // 0 in the left.
  std::vector<uint8_t> checker(64 * 48 * 4);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = &checker[(static_cast<size_t>(y) * 64 + x) * 4];
      p[0] = (x + y) % 2 ? 255 : 0;  // a checker of black and red
      p[1] = 0;
      p[2] = x < 32 ? 0 : 200;  // the right half blue
      p[3] = 255;
    }
  const auto png = render_testing::MakePng(64, 48, checker);
  // Each request is a minimum size, and the outputs match boxes of 4, 4, 2, 1 and 32 pixels a
  // side. 10x10 gives 16x12 because a box of 8 would give 8x6, below 10. 1x1 gives 64/32 by 48/32
  // truncated, which is 2x1.
  struct Case {
    int atLeastWidth, atLeastHeight;
    int wantWidth, wantHeight;
  } cases[] = {{16, 12, 16, 12}, {10, 10, 16, 12}, {32, 1, 32, 24}, {64, 48, 64, 48}, {1, 1, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.atLeastWidth << " x " << c.atLeastHeight);
    platform::ImageInfo info;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(platform::DecodeImageRgbaReduced(png.data(), png.size(), c.atLeastWidth, c.atLeastHeight, &info, &rgba,
                                                 &width, &height));
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 48);
    ASSERT_EQ(width, c.wantWidth);
    ASSERT_EQ(height, c.wantHeight);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    const bool reduced = width < 64;
    // Every box has even sides, so it holds as many red as black pixels; the mean 127.5 is read as
    // 128.
    EXPECT_EQ(rgba[0], reduced ? 128 : 0) << "red is half on in every box";
    EXPECT_EQ(rgba[2], 0);
    EXPECT_EQ(rgba[(width - 1) * 4 + 2], 200) << "the right column stays blue";
    EXPECT_EQ(rgba[3], 255);
  }
  // Half a file is refused here, as it would be without reduction.
  std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  platform::ImageInfo info;
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  EXPECT_FALSE(platform::DecodeImageRgbaReduced(cut.data(), cut.size(), 8, 8, &info, &rgba, &width, &height))
      << "a truncated file is refused as the whole read refuses it";
}

// Pictures outside the skins share one budget: past it a picture is refused
// from its header with one line (its loader falls back to a missing texture),
// and a released picture gives its texels back.
TEST_F(Pictures, TheBudgetRefusesPastItself) {
  // Each cover is 2048 x 1024, exactly the stored bound, so the budget holds fit of them whole.
  // One more cover and a small 8x8 picture are written for later.
  SetPow2TexturesOnly(false);
  const uint64_t each = kMaxStoredTexturePixels;  // 2048 x 1024
  const uint64_t fit = kMaxPictureTexels / each;
  ASSERT_GE(fit, 2u);
  for (uint64_t i = 0; i < fit; ++i) Write("covers/" + std::to_string(i) + ".tex", SolidPng(2048, 1024, 0xFFFFFFFF));
  Write("covers/last.tex", SolidPng(2048, 1024, 0xFFFFFFFF));
  Write("covers/small.tex", SolidPng(8, 8, 0xFFFFFFFF));

  std::vector<TextureHandle*> held;
  for (uint64_t i = 0; i < fit; ++i) {
    held.push_back(LoadTexture(("covers/" + std::to_string(i) + ".tex").c_str()));
    ASSERT_NE(held.back(), nullptr) << i;
  }
  EXPECT_EQ(GetPictureTexels(), fit * each);
  const size_t textures = device_->textures.size();
  testing::internal::CaptureStdout();
  // The same refused name asked for twice says one line. The decoded image refused by
  // CreateTextureFromImage says a second line, without a file name, so two lines in all.
  EXPECT_EQ(LoadTexture("covers/last.tex"), nullptr);
  EXPECT_EQ(LoadTexture("covers/last.tex"), nullptr);
  const auto png = SolidPng(2048, 1024, 0xFFFFFFFF);
  DecodedTextureImage decoded;
  ASSERT_TRUE(DecodeTextureImage(png.data(), png.size(), GetTextureImageLimits(), &decoded));
  EXPECT_EQ(CreateTextureFromImage(decoded), nullptr) << "a song cover counts too";
  const std::string said = testing::internal::GetCapturedStdout();
  const std::string line =
      " refused: the game's pictures would hold more than " + std::to_string(kMaxPictureTexels) + " texels\n";
  EXPECT_EQ(said, "texture covers/last.tex" + line + "texture" + line);
  EXPECT_EQ(device_->textures.size(), textures) << "nothing refused reaches the device";

  // Releasing one cover returns 2048 x 1024 texels, so the 64-texel picture fits.
  ReleaseTexture(held.back());
  held.pop_back();
  TextureHandle* small = LoadTexture("covers/small.tex");
  ASSERT_NE(small, nullptr) << "a released picture gives its texels back";
  EXPECT_EQ(GetPictureTexels(), (fit - 1) * each + 64);
  held.push_back(small);
  for (TextureHandle* t : held) ReleaseTexture(t);
  EXPECT_EQ(GetPictureTexels(), 0u);
}

}  // namespace
