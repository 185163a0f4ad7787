#include "frontend/screen_scene.h"

#include <cstdio>
#include <string>

#include "scene/factory.h"
#include "scene/localise.h"
#include "scene/resource.h"
#include "scene/scene.h"

namespace Frontend {

SkinScreenScene::SkinScreenScene(std::string scriptName, ScreenSceneSources sources)
    : scriptName_(std::move(scriptName)), sources_(std::move(sources)) {}

SkinScreenScene::~SkinScreenScene() = default;

void SkinScreenScene::Load() {
  scene_.reset();
  // Built aside and published whole, so nothing sees a half-built scene.
  auto scene = std::make_unique<glScene::Scene>();
  buildFrame_ = sources_.frameNumber ? sources_.frameNumber() : 0;
  {
    glScene::Factory factory(scene.get());
    if (glScene::Scene* skin = sources_.frontendSkin ? sources_.frontendSkin() : nullptr) factory.AppendScene(skin);
    if (glScene::Scene* shared = sources_.sharedSkin ? sources_.sharedSkin() : nullptr) factory.AppendScene(shared);
    // A script that fails keeps what it made before the fault; the message
    // names the script and line, so a broken screen shows up in the log.
    std::string error;
    factory.RunScriptResource(kSharedScreenScript, &error);
    if (!error.empty()) std::printf("Screen script error: %s\n", error.c_str());
    error.clear();
    if (!scriptName_.empty()) {
      // A script the screen names but no skin holds (or whose file did not
      // read) would leave the screen without its scene and without a word.
      const auto* data = dynamic_cast<const glScene::UserDataResource*>(factory.FindComponent(scriptName_));
      if (!data)
        error = scriptName_ + " is not declared by any skin";
      else if (!data->IsLoaded())
        error = scriptName_ + " was not read";
      else
        factory.RunScriptResource(scriptName_, &error);
    }
    if (!error.empty()) std::printf("Screen script error: %s\n", error.c_str());
  }
  scene->StartScript(kCommandBackground);
  scene->StartScript(kCommandOnEnter);
  if (sources_.localise) glScene::LocaliseTextNodes(*scene, scriptName_.empty() ? kSharedScreenScript : scriptName_);
  scene_ = std::move(scene);
}

void SkinScreenScene::Unload() { scene_.reset(); }

void SkinScreenScene::Update(float dt) {
  if (scene_) scene_->Update(dt);
}

void SkinScreenScene::Render() {
  if (scene_) scene_->Draw();
}

void SkinScreenScene::RunCommand(const std::string& name) {
  if (scene_) scene_->StartScript(name);
}

void SkinScreenScene::StopCommand(const std::string& name) {
  if (scene_) scene_->StopScript(name);
}

bool SkinScreenScene::IsCommandRunning(const std::string& name) const {
  const glScene::Command* command = scene_ ? scene_->FindScript(name) : nullptr;
  return command && command->IsRunning();
}

bool SkinScreenScene::HasScript(const std::string& name) const { return scene_ && scene_->HasScript(name); }

bool SkinScreenScene::IsScriptRunning(const std::string& name) const { return scene_ && scene_->IsScriptRunning(name); }

ScreenSceneMaker MakeSkinScreenScenes(ScreenSceneSources sources) {
  return [sources](const std::string& scriptName) -> std::unique_ptr<ScreenScene> {
    return std::make_unique<SkinScreenScene>(scriptName, sources);
  };
}

}  // namespace Frontend
