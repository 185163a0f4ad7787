// A screen-sized scene (300 nodes: 20 groups of 10 sprites and 4 texts, with
// enter, exit and idle scripts) built from its scene script and localised,
// and one frame of it (Update and Draw) into the recording device; texts draw
// with the built-in font. A screen switch builds one
// scene and runs its first frame, and must fit well inside a 16 ms frame.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_render.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "scene/factory.h"
#include "scene/localise.h"
#include "support/render2d_layer.h"

namespace {

// With these counts a scene holds 20 group nodes, 200 sprites and 80 texts, which makes the 300
// nodes; sprite textures cycle through kTextures names.
constexpr int kGroups = 20;
constexpr int kSpritesPerGroup = 10;
constexpr int kTextsPerGroup = 4;
constexpr int kTextures = 8;

// Each node is created and then connected to its parent. Groups sit 80 apart on x, sprites 60
// apart on y, and sprite i of group g takes texture (g + i) % 8; for example g = 3, i = 7 gives
// tex2.
std::string ScreenScript() {
  std::string s;
  for (int g = 0; g < kGroups; ++g) {
    const std::string group = "Group_" + std::to_string(g);
    s += "CreateNodeGroup{ name = '" + group + "', pos = { x = " + std::to_string(80 * g) +
         ", y = 40 }, color = 0xFFFFFF00 }\n";
    s += "ConnectChild{ parent = 'root', child = '" + group + "' }\n";
    for (int i = 0; i < kSpritesPerGroup; ++i) {
      const std::string sprite = group + "_button" + std::to_string(i);
      s += "CreateSprite{ name = '" + sprite + "', texture = 'tex" + std::to_string((g + i) % kTextures) +
           "', size = { x = 64, y = 48 }, pos = { x = 0, y = " + std::to_string(60 * i) +
           " }, drawOrigin = 'Centre', color = 0xFFFFFFEE }\n";
      s += "ConnectChild{ parent = '" + group + "', child = '" + sprite + "' }\n";
    }
    for (int i = 0; i < kTextsPerGroup; ++i) {
      const std::string text = group + "_text" + std::to_string(i);
      s += "CreateText{ name = '" + text + "', text = { 'MENU_ITEM_" + std::to_string(i) +
           "', 'Label' }, fontSize = 24, size = { x = 200, y = 40 }, pos = { y = " + std::to_string(700 + 50 * i) +
           " }, xAlign = 'Left' }\n";
      s += "ConnectChild{ parent = '" + group + "', child = '" + text + "' }\n";
    }
  }
  // Each group gets its own fade and drop, with names made unique by the group number, and the
  // script then holds for half a second.
  s += "StartScript{ name = 'OnEnter' }\n";
  for (int g = 0; g < kGroups; ++g) {
    const std::string group = "Group_" + std::to_string(g);
    s += "  FadeIn{ name = 'in" + std::to_string(g) + "', node = '" + group + "', duration = 0.4 }\n";
    s += "  Move{ name = 'drop" + std::to_string(g) + "', node = '" + group +
         "', duration = 0.4, translation = { y = 20 }, timeCurve = 'boing_curve' }\n";
  }
  s += "  Sleep{ name = 'hold', duration = 0.5 }\nEndScript()\n";
  // Each group's first button turns for 100 seconds, so the spin is still running in every timed
  // frame below.
  s += "StartScript{ name = 'background' }\n";
  for (int g = 0; g < kGroups; ++g)
    s += "  Rotate{ name = 'spin" + std::to_string(g) + "', node = 'Group_" + std::to_string(g) +
         "_button0', duration = 100, rotation = 3600 }\n";
  s += "EndScript()\n";
  // Built into every scene, but the benchmarks here never start it, so it costs only build time.
  s += "StartScript{ name = 'OnExit' }\n";
  for (int g = 0; g < kGroups; ++g)
    s += "  FadeOut{ name = 'out" + std::to_string(g) + "', node = 'Group_" + std::to_string(g) +
         "', duration = 0.3 }\n";
  s += "EndScript()\n";
  return s;
}

// Sink for stbi_write_png_to_func. It may be called several times per image, so each chunk is
// appended to the vector passed as context.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// The skin scene the screen's script names its textures in.
struct World {
  // The default font is made before any scene is built, so texts have a font to draw with. One
  // 32x32 PNG is encoded once, and every texture is completed from the same bytes under the names
  // tex0 to tex7 that the script uses.
  World() : device(1280, 720), layer(&device, {1280, 720, 4096, true}) {
    CreateDefaultFont();
    std::vector<uint8_t> pixels(32 * 32 * 4, 0xC0);
    std::vector<uint8_t> png;
    stbi_write_png_to_func(AppendBytes, &png, 32, 32, 4, pixels.data(), 32 * 4);
    for (int i = 0; i < kTextures; ++i) {
      auto* texture = skin.Add(std::make_unique<glScene::Texture>("tex" + std::to_string(i)));
      glScene::Texture::Complete(png.data(), png.size(), texture);
    }
    script = ScreenScript();
  }
  // Each call builds a fresh scene, with the skin appended before the script runs so its texture
  // names are in place.
  std::unique_ptr<glScene::Scene> Build() {
    auto scene = std::make_unique<glScene::Scene>();
    glScene::Factory factory(scene.get());
    factory.AppendScene(&skin);
    factory.RunString(script);
    // No string table is loaded: every key shows as written.
    glScene::LocaliseTextNodes(*scene);
    return scene;
  }
  platform::fake::FakeRenderDevice device;
  // Members are built in declaration order and destroyed in reverse, so the layer exists only
  // while the device does.
  testing_support::Render2DLayer layer;  // after the device: detaches before it goes
  glScene::Scene skin;
  std::string script;
};

// Built once, on first use, and shared by all three benchmarks, including the device's draw
// record.
World& TheWorld() {
  static World world;
  return world;
}

void BM_BuildScreenScene(benchmark::State& state) {
  World& world = TheWorld();
  for (auto _ : state) {
    auto scene = world.Build();
    benchmark::DoNotOptimize(scene.get());
  }
  // An extra build outside the loop feeds the counters, so its cost is left out of the iteration
  // times.
  auto scene = world.Build();
  state.counters["components"] = static_cast<double>(scene->GetComponents().size());
  state.counters["commands"] = static_cast<double>(scene->GetCommands().size());
}
BENCHMARK(BM_BuildScreenScene)->Unit(benchmark::kMicrosecond);

// One scene is kept for the whole run, so each iteration advances its scripts by another 1/60 s
// instead of replaying the first frame.
void BM_UpdateAndDrawFrame(benchmark::State& state) {
  World& world = TheWorld();
  auto scene = world.Build();
  scene->StartScript("OnEnter");
  scene->StartScript("background");
  for (auto _ : state) {
    // Clearing the record each frame leaves only the last frame's draws, which the quads counter
    // reads.
    world.device.ClearRecord();
    BeginScene();
    scene->Update(1.0f / 60.0f);
    scene->Draw();
    EndScene();
  }
  state.counters["quads"] = static_cast<double>(world.device.draws.size());
}
BENCHMARK(BM_UpdateAndDrawFrame)->Unit(benchmark::kMicrosecond);

// A screen switch: build the scene and run its first frame.
void BM_ScreenSwitch(benchmark::State& state) {
  World& world = TheWorld();
  for (auto _ : state) {
    auto scene = world.Build();
    // Only OnEnter is started here, so this frame measures a scene without the background spin.
    scene->StartScript("OnEnter");
    world.device.ClearRecord();
    BeginScene();
    scene->Update(1.0f / 60.0f);
    scene->Draw();
    EndScene();
  }
}
BENCHMARK(BM_ScreenSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
