// One in-game-like frame through the 2D layer into an offscreen 1280x720
// target: text, additive particles, sprites and blend changes. Run under
// xvfb-run -a (Mesa's software GL). Reports time per frame and draw calls.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/render_context.h"
#include "render/renderer2d.h"
#include "support/render2d_layer.h"

namespace {

platform::RenderDevice* Device() {
  static std::unique_ptr<platform::RenderDevice> device;
  if (!device) {
    device.reset(platform::CreateOffscreenRenderDevice(1280, 720));
    if (!device) return nullptr;
    // Attached for the whole run: a layer torn down at exit would outlive the 2D layer's own state.
    static auto* layer = new testing_support::Render2DLayer(device.get(), {1280, 720, 4096, false});
    (void)layer;
  }
  return device.get();
}

platform::RenderTextureId MakeTexture(platform::RenderDevice* device, int side, uint8_t shade) {
  std::vector<uint8_t> texels(static_cast<size_t>(side) * side * 4, shade);
  return device->CreateTexture(side, side, platform::TexelFormat::Rgba8, texels.data());
}

struct Scene {
  TextureHandle fonts[4];
  TextureHandle particle;
  TextureHandle sprites[6];
};

Scene& GetScene(platform::RenderDevice* device) {
  static Scene scene;
  static bool made = false;
  if (!made) {
    for (int i = 0; i < 4; ++i) scene.fonts[i].texture = MakeTexture(device, 512, static_cast<uint8_t>(200 + i));
    scene.particle.texture = MakeTexture(device, 64, 128);
    for (int i = 0; i < 6; ++i) scene.sprites[i].texture = MakeTexture(device, 256, static_cast<uint8_t>(50 + i));
    made = true;
  }
  return scene;
}

// interleave: the font changes with every string (the worst a screen could do).
void DrawFrame(Scene& s, bool interleaveFonts) {
  BeginScene();
  ClearScreen();
  // Backdrop and sprites in normal alpha, a few textures each.
  SetBlendMode(1);
  for (int i = 0; i < 60; ++i) {
    BindTexture(&s.sprites[i / 10]);
    DrawSprite(static_cast<float>(i % 10) * 160.0f, static_cast<float>(i / 10) * 150.0f, 0.0f, 150.0f, 140.0f);
  }
  // Particles, additive, with the blend mode switched around them a few times.
  for (int burst = 0; burst < 4; ++burst) {
    SetBlendMode(2);
    BindTexture(&s.particle);
    for (int i = 0; i < 75; ++i)
      DrawSpriteCentred(100.0f + burst * 400.0f + (i % 15) * 10.0f, 500.0f + (i / 15) * 12.0f, 0.0f, 24.0f, 24.0f);
    SetBlendMode(1);
  }
  SetBlendMode(4);
  SetBlendMode(1);
  // Text: 100 strings of 20 glyphs over four font pages.
  for (int line = 0; line < 100; ++line) {
    const int font = interleaveFonts ? line % 4 : line / 25;
    BindTexture(&s.fonts[font]);
    for (int g = 0; g < 20; ++g) {
      const float u = static_cast<float>((line * 20 + g) % 16) / 16.0f;
      DrawQuadUV(20.0f + g * 18.0f + (line % 4) * 420.0f, 20.0f + (line / 4) * 36.0f, 0.0f, 16.0f, 28.0f, u, 0.0f,
                 u + 1.0f / 16.0f, 1.0f / 8.0f);
    }
  }
  EndScene();
}

void RunFrames(benchmark::State& state, bool interleave) {
  platform::RenderDevice* device = Device();
  if (!device) {
    state.SkipWithError("no GL 3.3 context (run under xvfb-run -a)");
    return;
  }
  Scene& scene = GetScene(device);
  std::vector<uint8_t> pixel;
  uint32_t drawCalls = 0;
  for (auto _ : state) {
    DrawFrame(scene, interleave);
    drawCalls = device->DrawCallsThisScene();
    device->ReadPixels(0, 0, 1, 1, &pixel);  // waits for the frame to be drawn
  }
  state.counters["draw_calls"] = drawCalls;
  state.counters["quads"] = 2000 + 300 + 60;
}

// For comparison: the same 2,360 quads with the texture changing under every
// one of them, so each is its own draw call.
void BM_EveryQuadItsOwnDrawCall(benchmark::State& state) {
  platform::RenderDevice* device = Device();
  if (!device) {
    state.SkipWithError("no GL 3.3 context (run under xvfb-run -a)");
    return;
  }
  Scene& s = GetScene(device);
  std::vector<uint8_t> pixel;
  uint32_t drawCalls = 0;
  for (auto _ : state) {
    BeginScene();
    ClearScreen();
    SetBlendMode(1);
    for (int i = 0; i < 2360; ++i) {
      BindTexture(&s.fonts[i & 1]);
      DrawQuad(static_cast<float>(i % 80) * 20.0f, static_cast<float>(i / 80) * 30.0f, 0.0f, 16.0f, 28.0f);
    }
    EndScene();
    drawCalls = device->DrawCallsThisScene();
    device->ReadPixels(0, 0, 1, 1, &pixel);
  }
  state.counters["draw_calls"] = drawCalls;
}

void BM_InGameFrame(benchmark::State& state) { RunFrames(state, false); }
void BM_InGameFrameFontPerString(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(BM_InGameFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InGameFrameFontPerString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EveryQuadItsOwnDrawCall)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
