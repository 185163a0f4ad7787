// Laying out and drawing a screenful of text (20 lines of 60 characters) with
// the built-in font, into the recording device and into GL (the GL cases need
// a display: run under xvfb-run -a).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/fake/fake_render.h"
#include "platform/render_context.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "render/text.h"
#include "support/render2d_layer.h"

namespace {

// 20 lines of 60 characters, mixed Latin and Cyrillic, each ended by a line feed.
std::string Screenful() {
  // The Cyrillic word and "Café" are multi-byte UTF-8, so the rows below count code points rather
  // than bytes.
  const std::string words[] = {
      "Sing",  "along", "with",        "the", "song,", "\xD0\xBF\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F",
      "score", "12345", "Caf\xC3\xA9", "high"};
  std::string text;
  for (int line = 0; line < 20; ++line) {
    std::string row;
    // Each row starts at a different word (row n at word n mod 10) and keeps adding words and
    // spaces until it holds at least 56 bytes.
    for (int w = line; static_cast<int>(row.size()) < 56; ++w) row += words[w % 10] + " ";
    int codePoints = 0;
    std::string cut;
    // Copies whole code points until 60 are taken or the row runs out.
    for (size_t i = 0; i < row.size() && codePoints < 60; ++codePoints) {
      // Any byte from 0xC0 up is taken as the start of a two-byte sequence, and its next byte is
      // copied with it; the words above need no longer sequences.
      const size_t n = (static_cast<unsigned char>(row[i]) >= 0xC0) ? 2 : 1;
      cut += row.substr(i, n);
      i += n;
    }
    while (codePoints++ < 60) cut += '.';
    text += cut + "\n";
  }
  return text;
}

// The 2D layer over the device with the built-in font, drawing white text.
std::unique_ptr<testing_support::Render2DLayer> Setup(platform::RenderDevice* device, int width, int height) {
  auto layer = std::make_unique<testing_support::Render2DLayer>(
      device, testing_support::Render2DSetup{width, height, 4096, false});
  CreateDefaultFont();
  SetBlendMode(kBlendAlpha);
  SetDrawColour(0xFFFFFFFFu);
  return layer;
}

void BM_LayoutOnly(benchmark::State& state) {
  platform::fake::FakeRenderDevice device(1280, 720);
  // The layer is unused by name but must stay alive for the loop, since the drawing calls go
  // through it.
  const auto layer = Setup(&device, 1280, 720);
  const std::string text = Screenful();
  const TextStyle style(GetDefaultFont(), 24.0f);
  for (auto _ : state) {
    // Each iteration builds a fresh layout; reading its line count keeps the work from being
    // optimised away.
    TextLayout layout(style, 1600.0f, 960.0f, text.c_str());
    benchmark::DoNotOptimize(layout.LineCount());
  }
}
BENCHMARK(BM_LayoutOnly);

void BM_DrawScreenfulFake(benchmark::State& state) {
  platform::fake::FakeRenderDevice device(1280, 720);
  const auto layer = Setup(&device, 1280, 720);
  const std::string text = Screenful();
  const TextStyle style(GetDefaultFont(), 24.0f);
  for (auto _ : state) {
    device.BeginScene();
    DrawTextString(40.0f, 20.0f, 0, 1600.0f, 920.0f, text.c_str(), style, 0);
    device.EndScene();
    // Clearing the record is left out of the timing, so each timed draw starts from an empty
    // record.
    state.PauseTiming();
    device.ClearRecord();
    state.ResumeTiming();
  }
  // 1200 is 20 lines of 60 characters each.
  state.SetItemsProcessed(state.iterations() * 1200);
}
BENCHMARK(BM_DrawScreenfulFake);

void BM_DrawScreenfulGl(benchmark::State& state) {
  std::unique_ptr<platform::RenderDevice> device(platform::CreateOffscreenRenderDevice(1280, 720));
  if (!device) {
    state.SkipWithError("no GL context (run under xvfb-run -a)");
    return;
  }
  const auto layer = Setup(device.get(), 1280, 720);
  const std::string text = Screenful();
  const TextStyle style(GetDefaultFont(), 24.0f);
  std::vector<uint8_t> pixel;
  for (auto _ : state) {
    BeginScene();
    ClearScreen();
    DrawTextString(40.0f, 20.0f, 0, 1600.0f, 920.0f, text.c_str(), style, 0);
    EndScene();
    device->ReadPixels(0, 0, 1, 1, &pixel);  // waits for the GPU to finish the frame
  }
  state.SetItemsProcessed(state.iterations() * 1200);
}
BENCHMARK(BM_DrawScreenfulGl)->Unit(benchmark::kMicrosecond);

void BM_MeasureLine(benchmark::State& state) {
  platform::fake::FakeRenderDevice device(1280, 720);
  const auto layer = Setup(&device, 1280, 720);
  // One line with no line feed, so only measuring is timed, not wrapping.
  const std::string line(60, 'W');
  const TextStyle style(GetDefaultFont(), 24.0f);
  for (auto _ : state) benchmark::DoNotOptimize(MeasureText(style, line.c_str()));
}
BENCHMARK(BM_MeasureLine);

}  // namespace

BENCHMARK_MAIN();
