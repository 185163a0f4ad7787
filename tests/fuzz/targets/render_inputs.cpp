// Files the 2D layer reads: texture images and bitmap-font descriptors. The
// layer draws to the recording fake device, so no display is needed.
#include <memory>
#include <string>

#include "fuzz_target.h"
#include "platform/fake/fake_render.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "render/text.h"

namespace {

constexpr int kScreenWidth = 1280;        // pixels
constexpr int kScreenHeight = 720;        // pixels
constexpr uint32_t kTextureLimit = 2048;  // texels a side, as a common device allows

// The 2D layer on a fake device for one input.
class FakeLayer {
 public:
  FakeLayer() : device_(std::make_unique<platform::fake::FakeRenderDevice>(kScreenWidth, kScreenHeight)) {
    SetRenderDevice(device_.get());
    SetScreenSize(kScreenWidth, kScreenHeight);
    SetMaxTextureSize(kTextureLimit, kTextureLimit);
    SetPow2TexturesOnly(false);
    InitRenderResources();
  }
  ~FakeLayer() {
    ReleaseDefaultFont();
    ReleaseWhiteTexture();
    SetRenderDevice(nullptr);
  }

 private:
  std::unique_ptr<platform::fake::FakeRenderDevice> device_;
};

}  // namespace

// A ".tex" file made into a texture.
LYRVAN_FUZZ_TARGET(texture) {
  FakeLayer layer;
  TextureHandle* handle = CreateTextureFromMemoryCopy(data, size);
  if (handle) {
    GetTextureWidth(handle);
    GetTextureHeight(handle);
  }
  ReleaseTexture(handle);
}

// A ".fnt" descriptor: parsed, its digits made monospaced, texts measured and
// laid out with it.
LYRVAN_FUZZ_TARGET(font_descriptor) {
  FakeLayer layer;
  const std::string descriptor(reinterpret_cast<const char*>(data), size);
  Font* font = LoadFontFromMemory(descriptor.c_str(), nullptr, 0);
  MakeDigitsMonospaced(font);
  TextStyle style(font, 24.0f);
  for (const char* text : {"0123456789", "Score 1 000 000", "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F", ""}) {
    MeasureText(style, text);
    ChainGlyphWidth(font, static_cast<uint8_t>(text[0]), 24.0f);
    ChainGlyphAdvance(font, static_cast<uint8_t>(text[0]), 24.0f);
  }
  BeginScene();
  DrawTextString(10.0f, 10.0f, 0, 400.0f, 200.0f, "0 1 2 3 4 5 6 7 8 9 long line that wraps here", style, 0);
  EndScene();
  ReleaseFontChain(&font);
}
