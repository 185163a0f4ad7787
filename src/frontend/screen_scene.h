// SkinScreenScene: the scene of a visited screen, built from the skins.
//
// Load makes a new glScene scene and runs, through a factory that may name
// anything in the frontend skin's and the shared skin's scenes, the user-data
// script "scripts/shared.lua" and then the screen's own script; it starts
// "background" and "OnEnter" and puts every text into the current language.
// A screen without a script of its own is built from the shared script
// alone; one that names a script no skin declares, or whose file did not
// read, is reported as a broken script is ("Screen script error: ...").
//
// Main thread only. Owns its scene; borrows the skin scenes, which outlive
// every visit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frontend/screen.h"

namespace Frontend {

inline constexpr const char* kSharedScreenScript = "scripts/shared.lua";

// Where a screen scene finds what its scripts name.
struct ScreenSceneSources {
  std::function<glScene::Scene*()> frontendSkin;  // null, or null returned: none loaded
  std::function<glScene::Scene*()> sharedSkin;    // likewise
  std::function<uint32_t()> frameNumber;          // null: 0
  bool localise = true;                           // run the localisation pass after the build
};

class SkinScreenScene final : public ScreenScene {
 public:
  SkinScreenScene(std::string scriptName, ScreenSceneSources sources);
  ~SkinScreenScene() override;

  void Load() override;
  void Unload() override;
  bool IsLoaded() const override { return scene_ != nullptr; }
  void Update(float dt) override;
  void Render() override;
  void RunCommand(const std::string& name) override;
  void StopCommand(const std::string& name) override;
  bool IsCommandRunning(const std::string& name) const override;
  bool HasScript(const std::string& name) const override;
  bool IsScriptRunning(const std::string& name) const override;
  glScene::Scene* GetScene() override { return scene_.get(); }

  const std::string& GetScriptName() const { return scriptName_; }

 private:
  std::unique_ptr<glScene::Scene> scene_;
  std::string scriptName_;
  ScreenSceneSources sources_;
  uint32_t buildFrame_ = 0;
};

// A maker of SkinScreenScenes for ScreenWorld::makeScene.
ScreenSceneMaker MakeSkinScreenScenes(ScreenSceneSources sources);

}  // namespace Frontend
