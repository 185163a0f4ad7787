// Frontend skins: a whole skin folder loaded as the frontend loads one, and a
// screen's script built over the game's own skins as a screen builds it.
#include <memory>
#include <string>
#include <vector>

#include "data/strings.h"
#include "frontend/screen_scene.h"
#include "frontend/skin_loader.h"
#include "fuzz_files.h"
#include "fuzz_target.h"
#include "platform/fake/fake_render.h"
#include "render/renderer2d.h"
#include "scene/resource.h"
#include "scene/scene.h"

namespace {

constexpr int kScreenWidth = 1280;  // pixels
constexpr int kScreenHeight = 720;  // pixels
constexpr float kFrame = 0.25f;     // seconds
constexpr int kFrames = 4;
constexpr size_t kMaxSkinFiles = 8;  // parts of a skin-folder input

constexpr char kFuzzSkin[] = "frontend/skins/fuzz";
constexpr char kSharedSkin[] = "frontend/skins/shared";
constexpr char kDefaultSkin[] = "frontend/skins/default";
// The screen script the input stands in for (any screen's would do).
constexpr char kScreenScript[] = "scripts/title.lua";

// The 2D layer on a recording device for one input.
class FakeLayer {
 public:
  FakeLayer() : device_(std::make_unique<platform::fake::FakeRenderDevice>(kScreenWidth, kScreenHeight)) {
    SetRenderDevice(device_.get());
    SetScreenSize(kScreenWidth, kScreenHeight);
    InitRenderResources();
  }
  ~FakeLayer() {
    ReleaseWhiteTexture();
    SetRenderDevice(nullptr);
  }

 private:
  std::unique_ptr<platform::fake::FakeRenderDevice> device_;
};

void Play(glScene::Scene& scene) {
  for (int frame = 0; frame < kFrames; ++frame) {
    scene.Update(kFrame);
    scene.Draw();
  }
}

// A skin's script and its scene scripts, without its images and fonts (too
// slow to decode for every input): the components a screen names are all
// there, the scripts loaded.
std::unique_ptr<glScene::Scene> LoadSkinScripts(const std::string& folder) {
  auto scene = std::make_unique<glScene::Scene>();
  Frontend::RunSkinScript(folder, scene.get());
  glScene::LoadRequestList requests;
  for (const auto& component : scene->GetComponents())
    if (auto* data = dynamic_cast<glScene::UserDataResource*>(component.get())) data->Load(&requests);
  std::vector<Frontend::SkinFileRequest> files;
  for (const glScene::LoadRequest& request : requests) {
    files.push_back(
        {request.fileName,
         [request](const uint8_t* bytes, uint32_t count) { request.complete(bytes, count, request.resource); },
         request.kind});
  }
  Frontend::ServeSkinFileRequests(folder, std::move(files));
  return scene;
}

}  // namespace

// A skin folder: its "world.lua", then up to seven more parts, each served as
// the files the skin's resources ask for (textures, fonts, scripts), chosen by
// file name; then the loaded skin is updated and drawn.
LYRVAN_FUZZ_TARGET(skin_folder) {
  std::vector<std::string> parts = fuzz::SplitParts(data, size, kMaxSkinFiles);
  FakeLayer layer;
  fuzz::MemoryFiles files;
  files.Add(std::string(kFuzzSkin) + "/world.lua", parts[0]);
  parts.erase(parts.begin());
  if (!parts.empty()) files.ServeOthers(std::move(parts));
  glScene::Scene scene;
  Frontend::LoadSkinFolder(&scene, kFuzzSkin);
  Play(scene);
}

// A screen script run as a screen's scene is built: over the game's own
// shared and default skins, after the shared screen script, its texts
// localised with the game's own strings; then updated and drawn.
LYRVAN_FUZZ_TARGET(screen_script) {
  FakeLayer layer;
  fuzz::MemoryFiles files;
  for (const char* folder : {kSharedSkin, kDefaultSkin}) {
    files.AddStageFile(std::string(folder) + "/world.lua");
    for (const std::string& name : fuzz::StageFilesBelow(std::string(folder) + "/scripts")) files.AddStageFile(name);
  }
  files.AddStageFile("strings/LangFiles/Russian_Strings.bin");
  files.AddStageFile("strings/TextEnum/LanguageStrings.lua");
  files.Add(std::string(kSharedSkin) + "/" + kScreenScript, data, size);
  InitStrings();
  {
    std::unique_ptr<glScene::Scene> shared = LoadSkinScripts(kSharedSkin);
    std::unique_ptr<glScene::Scene> skin = LoadSkinScripts(kDefaultSkin);
    Frontend::ScreenSceneSources sources;
    sources.frontendSkin = [&skin] { return skin.get(); };
    sources.sharedSkin = [&shared] { return shared.get(); };
    Frontend::SkinScreenScene screen(kScreenScript, sources);
    screen.Load();
    for (int frame = 0; frame < kFrames; ++frame) {
      screen.Update(kFrame);
      screen.Render();
    }
    screen.RunCommand("OnExit");
    screen.Update(kFrame);
    screen.Unload();
  }
  ShutdownStrings();
}
