// The lyric lines as a player sees them over the brightest picture a video can
// show: a white frame, drawn on the real GL device and read back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frontend/game/lyric_lines.h"
#include "platform/render_context.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "support/render2d_layer.h"

namespace {

using namespace Frontend;

constexpr int kWidth = 1280, kHeight = 720;  // pixels: the layout at 0.75
constexpr float kPixelsPerUnit = 1280.0f / 1707.0f;

struct Ink {
  int dark = 0;  // pixels well below the white frame
  int total = 0;
};

// The pixels of the layout rows [top, top + height) across the whole width.
Ink ReadBand(platform::RenderDevice& device, float top, float height) {
  const int y0 = static_cast<int>(top * kPixelsPerUnit);
  const int rows = static_cast<int>(height * kPixelsPerUnit) + 1;
  std::vector<uint8_t> rgba;
  Ink ink;
  if (!device.ReadPixels(0, y0, kWidth, rows, &rgba)) return ink;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const int luma = (rgba[i] * 3 + rgba[i + 1] * 6 + rgba[i + 2]) / 10;
    ink.dark += luma < 128;
    ++ink.total;
  }
  return ink;
}

// Plain white lyrics once faded into a bright video: white letters on white
// show nothing. Each line keeps a dark rim around its letters, the sung and
// the unsung part alike, and the next line too.
TEST(LyricPixels, EveryLineReadsOverAWhiteVideoFrame) {
  std::unique_ptr<platform::RenderDevice> device(platform::CreateOffscreenRenderDevice(kWidth, kHeight));
  ASSERT_NE(device, nullptr) << "no GL 3.3 context (run under xvfb-run -a)";
  testing_support::Render2DLayer layer(device.get(), {kWidth, kHeight, device->Caps().maxTextureWidth, false});
  CreateDefaultFont();
  const LyricLineLayout line = LayOutLyricLine({"Све", "ти", "ся,", "звез", "да", "моя"}, nullptr);
  ASSERT_GT(line.width, 200.0f);

  struct Row {
    const char* what;
    float scissor;  // how far the line is sung
    bool next;      // the next line, smaller and fainter
  } rows[] = {{"unsung", 0.0f, false}, {"half sung", 0.5f, false}, {"sung", 1.0f, false}, {"next line", 0.0f, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    BeginScene();
    SetClearColour(0xFF000000u);
    ClearScreen();
    SetBlendMode(kBlendAlpha);
    // The video's frame: white all over.
    SetDrawColour(0xFFFFFFFFu);
    BindTexture(GetWhiteTexture());
    DrawQuad(0.0f, 0.0f, 0.0f, kLayoutWidth, kLayoutHeight);
    const float y = row.next ? kLaneZeroNextLineY : kLaneZeroCurrentLineY;
    if (row.next)
      DrawLyricLine(line, y, kNextLineSize, kLyricPlainColour | kNextLineAlpha, nullptr);
    else
      DrawFilledLyricLine(line, y, row.scissor, 0xFFB34700u, nullptr);
    const Ink ink = ReadBand(*device, y - 10.0f, kLineBoxHeight + 20.0f);
    EndScene();
    ASSERT_GT(ink.total, 0);
    // The letters' rims: a few percent of the band, not a smear over it.
    EXPECT_GT(ink.dark, ink.total / 50) << ink.dark << " dark of " << ink.total;
    EXPECT_LT(ink.dark, ink.total / 3) << ink.dark << " dark of " << ink.total;
  }
}

}  // namespace
