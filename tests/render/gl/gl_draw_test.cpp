// The 2D layer on the real GL device, read back pixel by pixel: the warm-up
// that may never show, orientation, blending, scissor and viewport
// conventions, textures, clearing and batching, video planes and glyph pages.
//
// Sections, in order: The warm-up; Orientation, blending, scissor and viewport;
// Textures, mip chains and refused calls; Clearing and batching; Video planes
// and textures replaced whole; Glyph pages; Video at its own size.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "../png_fixture.h"
#include "platform/render_context.h"
#include "render/renderer2d.h"
#include "support/render2d_layer.h"
#include "support/yuv_standards.h"

// The system's display libraries (X11, D-Bus, Mesa) keep blocks for the life
// of the process, reached from frames a leak check cannot unwind.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

struct Rgb {
  int r, g, b;
};

class GlDraw : public ::testing::Test {
 protected:
  void Open(int width, int height) {
    layer_.reset();
    device_.reset(platform::CreateOffscreenRenderDevice(width, height));
    ASSERT_NE(device_, nullptr) << "no GL 3.3 context (run under xvfb-run -a)";
    layer_ = std::make_unique<testing_support::Render2DLayer>(
        device_.get(), testing_support::Render2DSetup{width, height, device_->Caps().maxTextureWidth, false});
    auto png = render_testing::SolidPng(1, 1, 0xFFFFFFFF);
    SetWhiteTexture(OwnedTexture(CreateTextureFromMemory(png.data(), png.size())));
    SetBlendMode(1);
    SetBlendMode(0);
    SetDrawColour(0xFFFFFFFFu);
    SetClearColour(0xFF000000u);
    BeginScene();
    ClearScreen();
  }
  void TearDown() override {
    layer_.reset();
    device_.reset();
  }

  Rgb Pixel(int x, int y) {
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(device_->ReadPixels(x, y, 1, 1, &rgba));
    if (rgba.size() < 4) return {-1, -1, -1};
    return {rgba[0], rgba[1], rgba[2]};
  }

  void ExpectPixel(int x, int y, Rgb want, int tolerance = 2) {
    const Rgb got = Pixel(x, y);
    EXPECT_TRUE(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                std::abs(got.b - want.b) <= tolerance)
        << "at (" << x << ", " << y << ") got " << got.r << "," << got.g << "," << got.b << " want " << want.r << ","
        << want.g << "," << want.b;
  }

  std::unique_ptr<platform::RenderDevice> device_;
  std::unique_ptr<testing_support::Render2DLayer> layer_;  // declared after: detaches before the device goes
};

// --- The warm-up -------------------------------------------------------------

// The device draws its whole set of states once when it is made (so no frame
// later waits for the driver to make its code): none of it may show, and the
// state it leaves must be the one a new device starts with.
TEST_F(GlDraw, ANewDeviceShowsNothingOfItsWarmUpAndStartsFromPlainState) {
  device_.reset(platform::CreateOffscreenRenderDevice(64, 32));
  ASSERT_NE(device_, nullptr) << "no GL 3.3 context (run under xvfb-run -a)";
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(device_->ReadPixels(0, 0, 64, 32, &rgba));
  for (size_t i = 0; i < rgba.size(); i += 4)
    ASSERT_EQ(rgba[i] + rgba[i + 1] + rgba[i + 2], 0) << "pixel " << i / 4 << " of the warm-up shows";
  // An untextured, unblended triangle: the vertex colour lands as it is.
  const platform::RenderVertex half = {0.0f, 0.0f, 0.0f, 1.0f, 10, 200, 30, 0, 0.0f, 0.0f};
  platform::RenderVertex triangle[3] = {half, half, half};
  triangle[0].x = -1.0f, triangle[0].y = -1.0f;
  triangle[1].x = 3.0f, triangle[1].y = -1.0f;
  triangle[2].x = -1.0f, triangle[2].y = 3.0f;
  device_->BeginScene();
  device_->DrawTriangles(triangle, 3);
  device_->EndScene();
  ASSERT_TRUE(device_->ReadPixels(0, 0, 64, 32, &rgba));
  for (int corner : {0, 63, 64 * 31, 64 * 32 - 1}) {
    EXPECT_EQ(rgba[corner * 4 + 0], 10) << corner;
    EXPECT_EQ(rgba[corner * 4 + 1], 200) << corner;
    EXPECT_EQ(rgba[corner * 4 + 2], 30) << corner;
  }
}

// The device makes the rest of its drawing states after the first presents,
// a few each time: such a present may change nothing a frame had set (blend,
// scissor, picture or video planes) and nothing of the frame's picture.
TEST_F(GlDraw, PresentsThatFinishTheWarmUpKeepTheFramesStateAndPicture) {
  const uint8_t red[4] = {255, 0, 0, 255};
  const uint8_t luma[4] = {40, 120, 180, 235};
  const uint8_t cb = 100, cr = 170;
  struct Case {
    const char* what;
    bool planes;  // video planes, else a picture
    int blend;
    bool scissor;  // the left half only
  } cases[] = {{"picture, alpha, clipped", false, 1, true},
               {"picture, additive", false, 2, false},
               {"video planes, alpha, clipped", true, 1, true},
               {"video planes, opaque", true, 0, false}};
  platform::RenderVertex triangle[3];
  const float corners[3][2] = {{-1.0f, -1.0f}, {3.0f, -1.0f}, {-1.0f, 3.0f}};
  for (int i = 0; i < 3; ++i) {  // the whole target, alpha one half
    const float x = corners[i][0], y = corners[i][1];
    triangle[i] = {x, y, 0.0f, 1.0f, 255, 255, 255, 128, (x + 1.0f) / 2.0f, (y + 1.0f) / 2.0f};
  }
  constexpr int kWidth = 64, kHeight = 32;
  constexpr int kPresents = 30;  // well past the whole set
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device_.reset();  // the old device's context goes before the new one is made current
    device_.reset(platform::CreateOffscreenRenderDevice(kWidth, kHeight));
    ASSERT_NE(device_, nullptr) << "no GL 3.3 context (run under xvfb-run -a)";
    platform::YuvTextures planes;
    platform::RenderTextureId picture = 0;
    if (c.planes) {
      planes.y = device_->CreateTexture(2, 2, platform::TexelFormat::R8, luma);
      planes.u = device_->CreateTexture(1, 1, platform::TexelFormat::R8, &cb);
      planes.v = device_->CreateTexture(1, 1, platform::TexelFormat::R8, &cr);
      device_->SetYuvTextures(planes);
    } else {
      picture = device_->CreateTexture(1, 1, platform::TexelFormat::Rgba8, red);
      device_->SetTexture(picture);
    }
    device_->SetBlendMode(c.blend);
    device_->SetScissor(c.scissor, platform::ScissorRect{0, 0, kWidth / 2, kHeight});
    std::vector<uint8_t> first, drawn, shown;
    for (int present = 0; present < kPresents; ++present) {
      SCOPED_TRACE("after " + std::to_string(present) + " presents");
      device_->BeginScene();
      device_->Clear(0xFF202020u);
      device_->DrawTriangles(triangle, 3);
      device_->DrawTriangles(triangle, 3);  // twice, so the blend shows in the result
      device_->EndScene();
      ASSERT_TRUE(device_->ReadPixels(0, 0, kWidth, kHeight, &drawn));
      if (present == 0) {
        first = drawn;
        const size_t left = (kHeight / 2 * kWidth + 4) * 4, right = (kHeight / 2 * kWidth + kWidth - 4) * 4;
        EXPECT_NE(first[left], 0x20) << "the draw shows on the left";
        EXPECT_EQ(first[right] == 0x20, c.scissor) << "the right half is clipped exactly when the scissor is on";
      }
      ASSERT_EQ(drawn, first) << "a draw after a present lands differently from the first frame's";
      device_->Present();
      ASSERT_TRUE(device_->ReadPixels(0, 0, kWidth, kHeight, &shown));
      ASSERT_EQ(shown, drawn) << "the present changed the frame's picture";
    }
    for (platform::RenderTextureId t : {planes.y, planes.u, planes.v, picture})
      if (t) device_->DestroyTexture(t);
  }
}

// The first frame that draws a picture after video (the logos skipped at
// once) has the rest of the set made in the middle of the frame: its picture
// must come out as any later frame's does. The video comes as planes, or on a
// software rasteriser as one RGBA picture that streams.
TEST_F(GlDraw, APictureAfterTheFirstVideoDrawsAsItWouldOnceTheWarmUpIsDone) {
  const uint8_t red[4] = {255, 0, 0, 255};
  const uint8_t luma[4] = {40, 120, 180, 235};
  const uint8_t cb = 100, cr = 170;
  const uint8_t frame[16] = {40, 90, 200, 255, 120, 60, 30, 255, 180, 180, 20, 255, 235, 10, 140, 255};
  platform::RenderVertex left[3], whole[3];
  const float corners[3][2] = {{-1.0f, -1.0f}, {3.0f, -1.0f}, {-1.0f, 3.0f}};
  for (int i = 0; i < 3; ++i) {
    const float x = corners[i][0], y = corners[i][1];
    whole[i] = {x, y, 0.0f, 1.0f, 255, 255, 255, 128, (x + 1.0f) / 2.0f, (y + 1.0f) / 2.0f};
    left[i] = whole[i];
    left[i].x = (x - 1.0f) / 2.0f;
  }
  for (const bool inPlanes : {true, false}) {
    SCOPED_TRACE(inPlanes ? "video in planes" : "video in RGBA");
    device_.reset();  // the old device's context goes before the new one is made current
    device_.reset(platform::CreateOffscreenRenderDevice(64, 32));
    ASSERT_NE(device_, nullptr) << "no GL 3.3 context (run under xvfb-run -a)";
    platform::YuvTextures planes;
    platform::RenderTextureId video = 0;
    if (inPlanes) {
      planes.y = device_->CreateTexture(2, 2, platform::TexelFormat::R8, luma);
      planes.u = device_->CreateTexture(1, 1, platform::TexelFormat::R8, &cb);
      planes.v = device_->CreateTexture(1, 1, platform::TexelFormat::R8, &cr);
    } else {
      video = device_->CreateTexture(2, 2, platform::TexelFormat::Rgba8, frame);
      device_->UpdateTexture(video, 0, 0, 2, 2, frame);  // a video's picture streams
    }
    const platform::RenderTextureId picture = device_->CreateTexture(1, 1, platform::TexelFormat::Rgba8, red);
    auto drawFrame = [&](std::vector<uint8_t>* pixels) {
      device_->BeginScene();
      device_->Clear(0xFF202020u);
      if (inPlanes) {
        device_->SetYuvTextures(planes);
      } else {
        device_->SetTexture(video);
      }
      device_->SetBlendMode(0);
      device_->DrawTriangles(left, 3);  // the video, then a picture half over it
      device_->SetTexture(picture);
      device_->SetBlendMode(1);
      device_->DrawTriangles(whole, 3);
      device_->EndScene();
      ASSERT_TRUE(device_->ReadPixels(0, 0, 64, 32, pixels));
      device_->Present();
    };
    std::vector<uint8_t> first, later;
    drawFrame(&first);
    for (int present = 0; present < 30; ++present) drawFrame(&later);
    EXPECT_EQ(first, later);
    for (platform::RenderTextureId t : {planes.y, planes.u, planes.v, video, picture})
      if (t) device_->DestroyTexture(t);
  }
}

// --- Orientation, blending, scissor and viewport -----------------------------

TEST_F(GlDraw, SolidRectangleLandsTopLeft) {
  Open(1280, 720);
  SetDrawColour(0xFF0000FFu);
  DrawSolidRect(0.0f, 0.0f, 0.0f, 1707.0f / 2, 480.0f);  // the top-left quarter of the layout
  EndScene();
  ExpectPixel(10, 10, {255, 0, 0});
  ExpectPixel(630, 350, {255, 0, 0});
  ExpectPixel(650, 350, {0, 0, 0});
  ExpectPixel(630, 370, {0, 0, 0});
  ExpectPixel(1270, 710, {0, 0, 0});
}

TEST_F(GlDraw, TextureRowsRunTopDownAndColumnsLeftRight) {
  Open(256, 256);
  // Red green / blue white, the first row on top.
  const std::vector<uint8_t> checker = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  auto png = render_testing::MakePng(2, 2, checker);
  TextureHandle* t = CreateTextureFromMemory(png.data(), png.size());
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->texture, 0u);
  BindTexture(t);
  SetOrthographic(0.0f, 256.0f, 256.0f, 0.0f, 1.0f, -1.0f);
  DrawQuad(0.0f, 0.0f, 0.0f, 256.0f, 256.0f);
  EndScene();
  ExpectPixel(64, 64, {255, 0, 0}, 6);
  ExpectPixel(192, 64, {0, 255, 0}, 6);
  ExpectPixel(64, 192, {0, 0, 255}, 6);
  ExpectPixel(192, 192, {255, 255, 255}, 6);
  // A sub-rectangle of the texture: only its blue texel.
  DrawQuadUV(0.0f, 0.0f, 0.0f, 128.0f, 128.0f, 0.0f, 0.75f, 0.25f, 1.0f);
  EndScene();
  ExpectPixel(64, 64, {0, 0, 255}, 6);
  ReleaseTexture(t);
}

TEST_F(GlDraw, BlendModesMixAsTheTableSays) {
  Open(320, 180);
  SetClearColour(0xFF404040u);
  ClearScreen();
  SetOrthographic(0.0f, 7.0f, 1.0f, 0.0f, 1.0f, -1.0f);
  struct Case {
    int mode;
    uint32_t colour;
    Rgb want;
  } cases[] = {
      {0, 0xFF000080u, {255, 0, 0}},               // opaque: alpha ignored
      {1, 0xFF000080u, {0x40 / 2 + 128, 32, 32}},  // alpha
      {2, 0x20406000u, {0x60, 0x80, 0xA0}},        // additive, alpha ignored
      {3, 0x20406000u, {0x60, 0x80, 0xA0}},        // the same as 2
      {4, 0x10203000u, {0x10, 0x20, 0x30}},        // replace with blending on
      {5, 0x10203000u, {0x10, 0x20, 0x30}},        // destination alpha reads as opaque
      {6, 0x10203000u, {0x10, 0x20, 0x30}},
  };
  for (int i = 0; i < 7; ++i) {
    SetBlendMode(cases[i].mode);
    SetDrawColour(cases[i].colour);
    DrawSolidRect(static_cast<float>(i), 0.0f, 0.0f, 1.0f, 1.0f);
  }
  EndScene();
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(cases[i].mode);
    ExpectPixel(i * 320 / 7 + 20, 90, cases[i].want, 3);
  }
}

TEST_F(GlDraw, NormalisedScissorKeepsItsSideOfTheScreen) {
  Open(400, 300);
  SetScissorNormalised(0.5f, 1.0f, 0.0f, 0.5f);  // the top-right quarter
  DrawSolidRect(0.0f, 0.0f, 0.0f, 1707.0f, 960.0f);
  EndScene();
  ExpectPixel(300, 75, {255, 255, 255});
  ExpectPixel(100, 75, {0, 0, 0});
  ExpectPixel(300, 225, {0, 0, 0});
  DisableScissor();
  // Clearing follows the viewport, not the scissor; the viewport counts y from the top.
  SetScissorNormalised(0.0f, 0.1f, 0.0f, 0.1f);
  SetViewport(0, 150, 200, 150);
  SetClearColour(0xFF00FF00u);
  ClearScreen();
  EndScene();
  ExpectPixel(100, 225, {0, 255, 0});
  ExpectPixel(300, 75, {255, 255, 255});
  ExpectPixel(100, 75, {0, 0, 0});
}

TEST_F(GlDraw, FourByThreeBackBufferShowsTheMiddleOfTheLayout) {
  Open(1024, 768);
  ASSERT_FALSE(IsWideScreen());
  SetScreenProjection(IsWideScreen());
  SetDrawColour(0x00FF00FFu);
  DrawSolidRect(0.0f, 0.0f, 0.0f, 213.5f + 640.0f, 960.0f);  // everything left of the layout's middle
  EndScene();
  ExpectPixel(2, 384, {0, 255, 0});
  ExpectPixel(505, 384, {0, 255, 0});
  ExpectPixel(518, 384, {0, 0, 0});
  ExpectPixel(1020, 384, {0, 0, 0});
}

// --- Textures, mip chains and refused calls ----------------------------------

TEST_F(GlDraw, UpdatedAndMipmappedTexturesDrawTheirPixels) {
  Open(256, 256);
  auto red = render_testing::SolidPng(64, 64, 0xFF0000FF);
  TextureHandle* loaded = CreateTextureFromMemory(red.data(), red.size());
  const std::vector<uint8_t> blue(16 * 16 * 4, 0);
  TextureHandle frame;
  frame.texture = device_->CreateTexture(16, 16, platform::TexelFormat::Rgba8, blue.data());
  std::vector<uint8_t> green(16 * 16 * 4, 0);
  for (size_t i = 1; i < green.size(); i += 4) green[i] = green[i + 2] = 255;  // alpha in [i + 2]
  device_->UpdateTexture(frame.texture, 0, 0, 16, 16, green.data());
  SetMipmapping(true);
  SetOrthographic(0.0f, 256.0f, 256.0f, 0.0f, 1.0f, -1.0f);
  BindTexture(loaded);
  DrawQuad(0.0f, 0.0f, 0.0f, 8.0f, 8.0f);  // minified: reads the small mip levels
  BindTexture(&frame);
  DrawQuad(128.0f, 128.0f, 0.0f, 4.0f, 4.0f);
  EndScene();
  ExpectPixel(4, 4, {255, 0, 0}, 4);
  ExpectPixel(130, 130, {0, 255, 0}, 4);
  SetMipmapping(false);
  BindTexture(nullptr);
  device_->DestroyTexture(frame.texture);
  ReleaseTexture(loaded);
}

// A picture gets its mip chain only when a mipmapped draw first needs it
// (making every chain at creation was most of llvmpipe's start-up work): drawn
// plainly first, then minified with mipmapping on, it still shows its pixels.
TEST_F(GlDraw, AMipChainIsMadeWhenAMipmappedDrawFirstNeedsIt) {
  Open(256, 256);
  auto green = render_testing::SolidPng(64, 64, 0x00FF00FF);
  TextureHandle* texture = CreateTextureFromMemory(green.data(), green.size());
  ASSERT_NE(texture, nullptr);
  SetOrthographic(0.0f, 256.0f, 256.0f, 0.0f, 1.0f, -1.0f);
  BindTexture(texture);
  DrawQuad(0.0f, 0.0f, 0.0f, 64.0f, 64.0f);
  SetMipmapping(true);
  DrawQuad(128.0f, 128.0f, 0.0f, 8.0f, 8.0f);  // minified: reads the small levels
  SetMipmapping(false);
  DrawQuad(200.0f, 200.0f, 0.0f, 8.0f, 8.0f);
  EndScene();
  ExpectPixel(32, 32, {0, 255, 0});
  ExpectPixel(132, 132, {0, 255, 0}, 4);
  ExpectPixel(204, 204, {0, 255, 0}, 4);
  BindTexture(nullptr);
  ReleaseTexture(texture);
}

TEST_F(GlDraw, ARejectedCallBeforeDoesNotFailTheNextTextureOrReadBack) {
  Open(64, 64);
  // GL refuses a viewport of negative size and keeps the error until it is read.
  device_->SetViewport(platform::Viewport{0, 0, -8, -8});
  auto png = render_testing::SolidPng(4, 4, 0x00FF00FF);
  TextureHandle* t = CreateTextureFromMemory(png.data(), png.size());
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->texture, 0u);
  device_->SetViewport(platform::Viewport{0, 0, -4, -4});
  std::vector<uint8_t> rgba;
  EXPECT_TRUE(device_->ReadPixels(0, 0, 1, 1, &rgba));
  ReleaseTexture(t);
}

// --- Clearing and batching ---------------------------------------------------

// A clear waits for the frame's first draw and is dropped when that draw is a
// quad over the whole viewport, unblended and unclipped (a video under a
// song): the frame shows exactly that quad, and destination alpha still reads
// as opaque. Under anything else the clear shows where the draw does not.
TEST_F(GlDraw, AClearShowsUnlessTheFirstDrawCoversTheViewportOpaquely) {
  constexpr int kWidth = 64, kHeight = 32;
  Open(kWidth, kHeight);
  EndScene();
  auto vertex = [](float x, float y, Rgb c, uint8_t a) {
    platform::RenderVertex v{};
    v.x = x, v.y = y, v.w = 1.0f;
    v.r = static_cast<uint8_t>(c.r), v.g = static_cast<uint8_t>(c.g), v.b = static_cast<uint8_t>(c.b), v.a = a;
    return v;
  };
  // A rectangle in clip units as two triangles cut along a diagonal.
  auto rect = [&](float left, float bottom, float right, float top, Rgb c, uint8_t a = 255) {
    const platform::RenderVertex tl = vertex(left, top, c, a), tr = vertex(right, top, c, a),
                                 br = vertex(right, bottom, c, a), bl = vertex(left, bottom, c, a);
    const platform::RenderVertex quad[6] = {tl, tr, br, tl, br, bl};
    device_->DrawTriangles(quad, 6);
  };
  const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
  const platform::Viewport whole{0, 0, kWidth, kHeight};
  struct Case {
    const char* name;
    std::function<void()> draw;  // after the clear to red
    Rgb left, right;             // what shows at the middle of each half
  } cases[] = {
      {"nothing drawn", [] {}, red, red},
      {"an opaque quad over the viewport", [&] { rect(-1, -1, 1, 1, blue); }, blue, blue},
      {"an opaque quad beyond the viewport", [&] { rect(-3, -2, 2, 5, blue); }, blue, blue},
      {"a quad over half of it", [&] { rect(-1, -1, 0, 1, blue); }, blue, red},
      {"a blended quad over the viewport",
       [&] {
         device_->SetBlendMode(1);
         rect(-1, -1, 1, 1, blue, 0);
       },
       red, red},
      {"a quad clipped by the scissor",
       [&] {
         device_->SetScissor(true, platform::ScissorRect{0, 0, kWidth / 2, kHeight});
         rect(-1, -1, 1, 1, blue);
       },
       blue, red},
      {"a quad over the left half of the viewport's own",
       [&] {
         device_->SetViewport(platform::Viewport{0, 0, kWidth / 2, kHeight});
         rect(-1, -1, 1, 1, blue);
       },
       blue, red},
      {"one half of the viewport drawn twice",
       [&] {
         const platform::RenderVertex half[6] = {vertex(-1, 1, blue, 255), vertex(1, 1, blue, 255),
                                                 vertex(1, -1, blue, 255), vertex(-1, 1, blue, 255),
                                                 vertex(1, 1, blue, 255),  vertex(1, -1, blue, 255)};
         device_->DrawTriangles(half, 6);
       },
       red, blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The frame before leaves green everywhere.
    device_->BeginScene();
    device_->SetBlendMode(0);
    device_->SetTexture(0);
    rect(-1, -1, 1, 1, green);
    device_->EndScene();
    device_->Present();
    device_->BeginScene();
    device_->Clear(0xFFFF0000u);
    c.draw();
    device_->SetBlendMode(0);
    device_->SetScissor(false, platform::ScissorRect{});
    device_->SetViewport(whole);
    device_->EndScene();
    device_->Present();
    // Where the second half of a diagonal cut would be: below the diagonal on the left.
    ExpectPixel(kWidth / 4, kHeight * 3 / 4, c.left, 0);
    ExpectPixel(kWidth * 3 / 4, kHeight / 4, c.right, 0);
    // Destination alpha reads as opaque: the target's alpha is whole after every frame.
    device_->BeginScene();
    device_->SetBlendMode(6);  // destination alpha, zero: the source as it is
    rect(-0.25f, -0.25f, 0.25f, 0.25f, Rgb{10, 20, 30});
    device_->EndScene();
    ExpectPixel(kWidth / 2, kHeight / 2, Rgb{10, 20, 30}, 0);
  }
}

TEST_F(GlDraw, QuadsAreBatchedUntilTheStateChanges) {
  Open(640, 360);
  auto a = render_testing::SolidPng(4, 4, 0xFF0000FF), b = render_testing::SolidPng(4, 4, 0x00FF00FF);
  TextureHandle* ta = CreateTextureFromMemory(a.data(), a.size());
  TextureHandle* tb = CreateTextureFromMemory(b.data(), b.size());
  BeginScene();
  BindTexture(ta);
  for (int i = 0; i < 2000; ++i) DrawQuad(static_cast<float>(i % 100), 0.0f, 0.0f, 8.0f, 8.0f);
  SetBlendMode(2);
  SetBlendMode(3);  // the same factors: no new batch
  for (int i = 0; i < 100; ++i) DrawQuad(0.0f, 100.0f, 0.0f, 8.0f, 8.0f);
  BindTexture(tb);
  DrawQuad(0.0f, 200.0f, 0.0f, 1707.0f, 760.0f);
  EndScene();
  EXPECT_EQ(device_->DrawCallsThisScene(), 3u);
  ExpectPixel(320, 300, {0, 255, 0});
  ReleaseTexture(ta);
  ReleaseTexture(tb);
}

}  // namespace

namespace {

// --- Video planes and textures replaced whole --------------------------------

// Pictures kept in planes (video): each quadrant of a 2 x 2 luma plane under
// one chroma sample, converted with the picture's own matrix and range.
TEST_F(GlDraw, YuvPlanesConvertByTheirMatrixAndRange) {
  const uint8_t luma[4] = {40, 120, 180, 235};
  const uint8_t cb = 100, cr = 170;
  Open(1280, 720);
  EndScene();
  for (const testing_support::YuvStandard& c : testing_support::kYuvStandards) {
    SCOPED_TRACE(c.Name());
    BeginScene();
    ClearScreen();
    SetDrawColour(0xFFFFFFFFu);
    platform::YuvTextures planes;
    planes.y = device_->CreateTexture(2, 2, platform::TexelFormat::R8, luma);
    planes.u = device_->CreateTexture(1, 1, platform::TexelFormat::R8, &cb);
    planes.v = device_->CreateTexture(1, 1, platform::TexelFormat::R8, &cr);
    planes.bt709 = c.bt709;
    planes.fullRange = c.fullRange;
    ASSERT_NE(planes.v, 0u);
    BindYuvTextures(planes);
    EmitQuad(0.0f, 0.0f, 0.0f, kLayoutWidth, kLayoutHeight, 0.0f, 0.0f, 1.0f, 1.0f);
    // A plain quad afterwards is drawn with its own texture again.
    SetDrawColour(0x00FF00FFu);
    DrawSolidRect(0.0f, 0.0f, 0.0f, 20.0f, 20.0f);
    EndScene();
    const int centres[4][2] = {{320, 180}, {960, 180}, {320, 540}, {960, 540}};
    for (int q = 0; q < 4; ++q) {
      const std::array<int, 3> rgb = c.Rgb(luma[q], cb, cr);
      ExpectPixel(centres[q][0], centres[q][1], {rgb[0], rgb[1], rgb[2]});
    }
    ExpectPixel(2, 2, {0, 255, 0});
    for (platform::RenderTextureId t : {planes.y, planes.u, planes.v}) device_->DestroyTexture(t);
  }
}

}  // namespace

namespace {

std::vector<uint8_t> Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4, 255);
  for (size_t i = 0; i < texels.size(); i += 4) {
    texels[i] = r;
    texels[i + 1] = g;
    texels[i + 2] = b;
  }
  return texels;
}

// A texture replaced whole frame after frame (video) draws its newest pixels
// every time, also when it is replaced between two quads of one scene, when
// only a part is replaced afterwards, and when it had a mip chain.
TEST_F(GlDraw, TexturesReplacedWholeDrawTheirNewestPixels) {
  Open(256, 256);
  EndScene();
  SetOrthographic(0.0f, 256.0f, 256.0f, 0.0f, 1.0f, -1.0f);
  // RGBA textures are made with a mip chain; the second is drawn minified.
  const std::vector<uint8_t> start = Solid(16, 16, 0, 0, 0);
  TextureHandle plain, minified;
  plain.texture = device_->CreateTexture(16, 16, platform::TexelFormat::Rgba8, start.data());
  minified.texture = device_->CreateTexture(16, 16, platform::TexelFormat::Rgba8, start.data());
  const uint8_t colours[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
  SetMipmapping(true);
  for (const auto& c : colours) {
    SCOPED_TRACE(std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]));
    BeginScene();
    ClearScreen();
    const std::vector<uint8_t> picture = Solid(16, 16, c[0], c[1], c[2]);
    device_->UpdateTexture(plain.texture, 0, 0, 16, 16, picture.data());
    device_->UpdateTexture(minified.texture, 0, 0, 16, 16, picture.data());
    BindTexture(&plain);
    DrawQuad(0.0f, 0.0f, 0.0f, 64.0f, 64.0f);
    BindTexture(&minified);
    DrawQuad(128.0f, 0.0f, 0.0f, 4.0f, 4.0f);
    EndScene();
    ExpectPixel(32, 32, {c[0], c[1], c[2]});
    ExpectPixel(129, 1, {c[0], c[1], c[2]}, 4);
  }
  SetMipmapping(false);

  // Replaced between two quads of one scene: each quad keeps the pixels it was drawn with.
  BeginScene();
  ClearScreen();
  BindTexture(&plain);
  const std::vector<uint8_t> white = Solid(16, 16, 255, 255, 255), grey = Solid(16, 16, 128, 128, 128);
  device_->UpdateTexture(plain.texture, 0, 0, 16, 16, white.data());
  DrawQuad(0.0f, 0.0f, 0.0f, 64.0f, 64.0f);
  device_->UpdateTexture(plain.texture, 0, 0, 16, 16, grey.data());
  DrawQuad(0.0f, 128.0f, 0.0f, 64.0f, 64.0f);
  // A part replaced after whole pictures changes that part of the newest one only.
  const std::vector<uint8_t> red = Solid(8, 16, 255, 0, 0);
  device_->UpdateTexture(plain.texture, 0, 0, 8, 16, red.data());
  DrawQuad(128.0f, 128.0f, 0.0f, 64.0f, 64.0f);
  EndScene();
  ExpectPixel(32, 32, {255, 255, 255});
  ExpectPixel(32, 160, {128, 128, 128});
  ExpectPixel(140, 160, {255, 0, 0});
  ExpectPixel(180, 160, {128, 128, 128});
  BindTexture(nullptr);
  device_->DestroyTexture(plain.texture);
  device_->DestroyTexture(minified.texture);
}

// A texture replaced by bands (a video converted on the CPU a band at a time,
// never whole) draws each band's rows where they belong, the shorter last band
// included; like a texture replaced whole, a quad drawn before the next
// picture keeps the picture it was drawn with; a band that cannot be made
// fails the replacement.
TEST_F(GlDraw, ATextureReplacedByBandsDrawsEachBandInPlace) {
  Open(256, 256);
  EndScene();
  SetOrthographic(0.0f, 256.0f, 256.0f, 0.0f, 1.0f, -1.0f);
  constexpr int kWidth = 16, kHeight = 10, kBandRows = 4;  // bands of rows 0-3, 4-7 and 8-9
  TextureHandle video;
  video.texture = device_->CreateTexture(kWidth, kHeight, platform::TexelFormat::Rgba8, nullptr);
  ASSERT_NE(video.texture, 0u);
  const std::array<uint8_t, 3> bandColours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  std::vector<int> bandsAsked;
  auto coloured = [&](int firstRow, int rows, uint8_t* texels) {
    bandsAsked.push_back(firstRow);
    const auto& c = bandColours[firstRow / kBandRows];
    const std::vector<uint8_t> band = Solid(kWidth, rows, c[0], c[1], c[2]);
    std::copy(band.begin(), band.end(), texels);
    return true;
  };
  auto grey = [&](int, int rows, uint8_t* texels) {
    const std::vector<uint8_t> band = Solid(kWidth, rows, 128, 128, 128);
    std::copy(band.begin(), band.end(), texels);
    return true;
  };
  BeginScene();
  ClearScreen();
  BindTexture(&video);
  ASSERT_TRUE(device_->UpdateTextureByBands(video.texture, kWidth, kHeight, kBandRows, coloured));
  EXPECT_EQ(bandsAsked, (std::vector<int>{0, 4, 8}));
  DrawQuad(0.0f, 0.0f, 0.0f, 160.0f, 100.0f);  // ten pixels a texel
  ASSERT_TRUE(device_->UpdateTextureByBands(video.texture, kWidth, kHeight, kBandRows, grey));
  DrawQuad(0.0f, 128.0f, 0.0f, 160.0f, 100.0f);
  EndScene();
  ExpectPixel(80, 25, {255, 0, 0});  // row 2
  ExpectPixel(80, 65, {0, 255, 0});  // row 6
  ExpectPixel(80, 95, {0, 0, 255});  // row 9, the short last band
  ExpectPixel(80, 128 + 25, {128, 128, 128});
  ExpectPixel(80, 128 + 95, {128, 128, 128});

  EXPECT_FALSE(device_->UpdateTextureByBands(video.texture, kWidth, kHeight, kBandRows,
                                             [](int firstRow, int, uint8_t*) { return firstRow == 0; }));
  EXPECT_FALSE(device_->UpdateTextureByBands(video.texture, kWidth, kHeight + 2, kBandRows, grey))
      << "the texture's own size only";
  BindTexture(nullptr);
  device_->DestroyTexture(video.texture);
}

// Planes replaced whole while they are the bound picture: every frame
// converts the newest luma and chroma, and a plain texture replaced meanwhile
// leaves the planes bound.
TEST_F(GlDraw, PlanesReplacedWhileBoundDrawTheNewestPicture) {
  Open(128, 128);
  EndScene();
  const uint8_t neutral = 128;
  platform::YuvTextures planes;
  planes.y = device_->CreateTexture(4, 4, platform::TexelFormat::R8, std::vector<uint8_t>(16, 0).data());
  planes.u = device_->CreateTexture(2, 2, platform::TexelFormat::R8, std::vector<uint8_t>(4, neutral).data());
  planes.v = device_->CreateTexture(2, 2, platform::TexelFormat::R8, std::vector<uint8_t>(4, neutral).data());
  planes.fullRange = true;  // BT.601: B = Y + 1.772 (Cb - 128), G = Y - 0.344136 (Cb - 128), R = Y
  const std::vector<uint8_t> rgba = Solid(2, 2, 0, 0, 0);
  const platform::RenderTextureId other = device_->CreateTexture(2, 2, platform::TexelFormat::Rgba8, rgba.data());
  SetDrawColour(0xFFFFFFFFu);
  const uint8_t frames[][2] = {{60, 100}, {120, 150}, {100, 128}, {90, 110}, {140, 140}};  // Y, Cb
  for (const auto& f : frames) {
    SCOPED_TRACE(std::to_string(f[0]) + " " + std::to_string(f[1]));
    BeginScene();
    ClearScreen();
    BindYuvTextures(planes);
    device_->UpdateTexture(planes.y, 0, 0, 4, 4, std::vector<uint8_t>(16, f[0]).data());
    device_->UpdateTexture(planes.u, 0, 0, 2, 2, std::vector<uint8_t>(4, f[1]).data());
    device_->UpdateTexture(planes.v, 0, 0, 2, 2, std::vector<uint8_t>(4, neutral).data());
    device_->UpdateTexture(other, 0, 0, 2, 2, rgba.data());
    EmitQuad(0.0f, 0.0f, 0.0f, kLayoutWidth, kLayoutHeight, 0.0f, 0.0f, 1.0f, 1.0f);
    EndScene();
    const double cb = f[1] - 128.0;
    auto clamp = [](double value) { return static_cast<int>(std::lround(std::min(255.0, std::max(0.0, value)))); };
    ExpectPixel(64, 64, {f[0], clamp(f[0] - 0.344136 * cb), clamp(f[0] + 1.772 * cb)});
  }
  BindTexture(nullptr);
  for (platform::RenderTextureId t : {planes.y, planes.u, planes.v, other}) device_->DestroyTexture(t);
}

// --- Glyph pages -------------------------------------------------------------

// Glyph pages are kept as their alpha alone: such a page must draw exactly the
// pixels of the same white page kept as RGBA, in every blend the game uses,
// coloured, magnified, minified through its mip chain, and after the page was
// replaced whole (which moves it to another copy on the device).
TEST_F(GlDraw, AnAlphaPageDrawsTheSamePixelsAsTheWhitePageKeptAsRgba) {
  constexpr int kSide = 32;     // texels of the page
  constexpr int kTarget = 128;  // pixels of the back buffer
  Open(kTarget, kTarget);
  std::vector<uint8_t> alpha(kSide * kSide), rgba(kSide * kSide * 4, 255);
  auto fill = [&](int seed) {
    for (int i = 0; i < kSide * kSide; ++i) {
      alpha[i] = static_cast<uint8_t>((i * 37 + seed * 11 + (i / kSide) * 53) & 0xFF);
      rgba[i * 4 + 3] = alpha[i];
    }
  };
  fill(0);
  const platform::RenderTextureId page =
      device_->CreateTexture(kSide, kSide, platform::TexelFormat::Alpha8, alpha.data());
  const platform::RenderTextureId picture =
      device_->CreateTexture(kSide, kSide, platform::TexelFormat::Rgba8, rgba.data());
  ASSERT_NE(page, 0u);
  ASSERT_NE(picture, 0u);
  // Draws the texture over a coloured background four times (blend mode,
  // colour and size varying) and returns the back buffer.
  auto draw = [&](platform::RenderTextureId texture, bool mipmapping) {
    SetOrthographic(0.0f, kTarget, kTarget, 0.0f, 1.0f, -1.0f);
    SetMipmapping(mipmapping);
    BeginScene();
    SetClearColour(0xFF306090u);
    ClearScreen();
    const struct {
      int blend;
      uint32_t colour;
      float x, y, side;
    } kDraws[] = {{kBlendAlpha, 0xFFFFFFFFu, 0, 0, 64},
                  {kBlendAlpha, 0xFF8020C0u, 64, 0, 64},
                  {kBlendAdditive, 0x40FF80FFu, 0, 64, 64},
                  {kBlendOpaque, 0xC0C0FFFFu, 64, 64, 64},
                  {kBlendAlpha, 0xFFFFFFFFu, 100, 100, 9}};  // minified
    for (const auto& d : kDraws) {
      SetBlendMode(d.blend);
      SetDrawColour(d.colour);
      BindTexture(nullptr);
      device_->SetTexture(texture);
      EmitQuad(d.x, d.y, 0.0f, d.side, d.side, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    EndScene();
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(device_->ReadPixels(0, 0, kTarget, kTarget, &pixels));
    SetMipmapping(false);
    return pixels;
  };
  auto expectSame = [&](const char* when, bool mipmapping) {
    const std::vector<uint8_t> fromPage = draw(page, mipmapping);
    const std::vector<uint8_t> fromPicture = draw(picture, mipmapping);
    ASSERT_EQ(fromPage.size(), fromPicture.size());
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < fromPage.size(); ++i)
      if (i % 4 != 3 && fromPage[i] != fromPicture[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << when << ": first at pixel " << first / 4 << " channel " << first % 4 << ": "
                             << int(fromPage[first]) << " against " << int(fromPicture[first]);
  };
  expectSame("as made", false);
  expectSame("through the mip chain", true);
  fill(5);
  device_->UpdateTexture(page, 0, 0, kSide, kSide, alpha.data());
  device_->UpdateTexture(picture, 0, 0, kSide, kSide, rgba.data());
  expectSame("replaced whole", false);
  device_->DestroyTexture(page);
  device_->DestroyTexture(picture);
}

// --- Video at its own size ---------------------------------------------------

// A plane sampled with linear filtering at texel coordinate (s, t) (texel
// centres on whole numbers), edges clamped.
double Filtered(const std::vector<uint8_t>& plane, int width, int height, double s, double t) {
  auto at = [&](int x, int y) {
    return static_cast<double>(plane[std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1)]);
  };
  const int x = static_cast<int>(std::floor(s)), y = static_cast<int>(std::floor(t));
  const double fx = s - x, fy = t - y;
  return (at(x, y) * (1 - fx) + at(x + 1, y) * fx) * (1 - fy) + (at(x, y + 1) * (1 - fx) + at(x + 1, y + 1) * fx) * fy;
}

// A video drawn at its own size on whole pixels (filling a screen of its size)
// shows every texel of its picture (its luma, in planes) exactly as it is,
// wherever it stands on the pixel grid; off the grid or scaled it is filtered
// as before, and half-size chroma is filtered between texels in every case.
// The video comes as planes, or as one RGBA picture on a software rasteriser.
TEST_F(GlDraw, PlanesDrawnAtTheirOwnSizeShowEachLumaTexelAndFilterTheRest) {
  constexpr int kWidth = 96, kHeight = 64;  // pixels of the back buffer
  constexpr int kLumaW = 37, kLumaH = 23;   // no power of two, as a movie's
  constexpr int kChromaW = (kLumaW + 1) / 2, kChromaH = (kLumaH + 1) / 2;
  Open(kWidth, kHeight);
  EndScene();
  // Steps of every size between neighbours; with neutral chroma in the full
  // range, the grey drawn is the luma code itself.
  std::vector<uint8_t> luma(kLumaW * kLumaH);
  for (size_t i = 0; i < luma.size(); ++i) luma[i] = static_cast<uint8_t>((i * 97 + (i / kLumaW) * 31) % 256);
  const std::vector<uint8_t> neutral(kChromaW * kChromaH, 128), flat(kLumaW * kLumaH, 128);
  std::vector<uint8_t> stripes(kChromaW * kChromaH);
  for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = (i % kChromaW) % 2 ? 228 : 28;
  platform::YuvTextures planes;
  planes.y = device_->CreateTexture(kLumaW, kLumaH, platform::TexelFormat::R8, luma.data());
  planes.u = device_->CreateTexture(kChromaW, kChromaH, platform::TexelFormat::R8, neutral.data());
  planes.v = device_->CreateTexture(kChromaW, kChromaH, platform::TexelFormat::R8, neutral.data());
  planes.fullRange = true;  // BT.601: R = Y + 1.402 (Cr - 128), B = Y + 1.772 (Cb - 128)
  ASSERT_NE(planes.v, 0u);
  std::vector<uint8_t> grey(luma.size() * 4, 255);
  for (size_t i = 0; i < luma.size(); ++i) grey[i * 4] = grey[i * 4 + 1] = grey[i * 4 + 2] = luma[i];
  const platform::RenderTextureId rgba =
      device_->CreateTexture(kLumaW, kLumaH, platform::TexelFormat::Rgba8, grey.data());
  ASSERT_NE(rgba, 0u);
  // A video's picture is replaced whole frame after frame: it streams.
  device_->UpdateTexture(planes.y, 0, 0, kLumaW, kLumaH, luma.data());
  device_->UpdateTexture(rgba, 0, 0, kLumaW, kLumaH, grey.data());
  bool inPlanes = true;

  // Draws the picture over the rectangle (pixels, y down) and reads the screen back.
  std::vector<uint8_t> screen;
  auto draw = [&](double left, double top, double width, double height) {
    auto vertex = [&](double x, double y, float u, float v) {
      platform::RenderVertex vertex{0.0f, 0.0f, 0.0f, 1.0f, 255, 255, 255, 255, u, v};
      vertex.x = static_cast<float>(x / kWidth * 2.0 - 1.0);
      vertex.y = static_cast<float>(1.0 - y / kHeight * 2.0);
      return vertex;
    };
    const platform::RenderVertex a = vertex(left, top, 0, 0), b = vertex(left + width, top, 1, 0),
                                 c = vertex(left + width, top + height, 1, 1), d = vertex(left, top + height, 0, 1);
    const platform::RenderVertex quad[6] = {a, b, c, a, c, d};
    device_->BeginScene();
    device_->Clear(0xFF000000u);
    device_->SetBlendMode(0);
    if (inPlanes) {
      device_->SetYuvTextures(planes);
    } else {
      device_->SetTexture(rgba);
    }
    device_->DrawTriangles(quad, 6);
    device_->EndScene();
    ASSERT_TRUE(device_->ReadPixels(0, 0, kWidth, kHeight, &screen));
  };
  auto channel = [&](int x, int y, int c) { return static_cast<int>(screen[(y * kWidth + x) * 4 + c]); };

  struct Case {
    const char* name;
    double left, top, scale;
    int tolerance;  // codes
  } cases[] = {
      {"own size at the corner", 0, 0, 1, 0},
      {"own size moved by whole pixels", 5, 3, 1, 0},
      {"half a pixel to the right", 5.5, 3, 1, 2},
      {"a quarter pixel down", 5, 3.25, 1, 2},
      {"twice its size", 0, 0, 2, 2},
      {"a pixel narrower than its size", 5, 3, (kLumaW - 1.0) / kLumaW, 2},
  };
  for (const bool planesKind : {true, false}) {
    inPlanes = planesKind;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (inPlanes ? ", in planes" : ", in RGBA"));
      draw(c.left, c.top, kLumaW * c.scale, kLumaH * c.scale);
      int checked = 0;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const double s = (x + 0.5 - c.left) / c.scale, t = (y + 0.5 - c.top) / c.scale;  // texels
          if (s < 0.5 || t < 0.5 || s > kLumaW - 0.5 || t > kLumaH - 0.5) continue;        // edges: coverage rules
          const int want = static_cast<int>(std::lround(Filtered(luma, kLumaW, kLumaH, s - 0.5, t - 0.5)));
          const int got = channel(x, y, 1);
          ASSERT_LE(std::abs(got - want), c.tolerance)
              << "at (" << x << ", " << y << ") got " << got << " want " << want;
          ++checked;
        }
      }
      EXPECT_GT(checked, 100);
    }
  }
  inPlanes = true;

  // Chroma at half size falls between its texels when the luma is exact:
  // stripes of Cb one texel wide come out as a blend, not as bands.
  device_->UpdateTexture(planes.y, 0, 0, kLumaW, kLumaH, flat.data());
  device_->UpdateTexture(planes.u, 0, 0, kChromaW, kChromaH, stripes.data());
  draw(5, 3, kLumaW, kLumaH);
  for (int x = 6; x < 5 + kLumaW - 1; ++x) {
    // The planes share their coordinates: the chroma's texels stretch over the picture.
    const double s = (x + 0.5 - 5) * kChromaW / kLumaW - 0.5, t = (10 + 0.5 - 3) * kChromaH / kLumaH - 0.5;
    const double cb = Filtered(stripes, kChromaW, kChromaH, s, t);
    const int want = static_cast<int>(std::lround(std::clamp(128 + 1.772 * (cb - 128), 0.0, 255.0)));
    EXPECT_LE(std::abs(channel(x, 10, 2) - want), 2) << "x " << x << " got " << channel(x, 10, 2) << " want " << want;
  }
  for (platform::RenderTextureId t : {planes.y, planes.u, planes.v, rgba}) device_->DestroyTexture(t);
}

}  // namespace
