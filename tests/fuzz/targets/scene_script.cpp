// Scene scripts: a screen's script run by a factory on a fresh scene that
// searches a small skin scene, then every command it made started by name,
// a few frames updated and drawn, the texts localised and every bound asked.
#include <memory>
#include <string>

#include "fuzz_target.h"
#include "scene/factory.h"
#include "scene/localise.h"

namespace {

// What a skin holds that screen scripts name.
void FillSkin(glScene::Scene* skin) {
  glScene::Factory factory(skin);
  factory.RunString(
      "CreateTexture{ name = 'textures/panel.tex', filename = 'textures/panel.tex' }\n"
      "CreateFont{ name = 'fonts/text.fnt', filename = 'fonts/text.fnt' }\n"
      "CreateUserData{ name = 'scripts/shared.lua', filename = 'scripts/shared.lua' }\n"
      "CreateNodeGroup{ name = 'Skin_Group' }\n"
      "StartScript{ name = 'background' } Sleep{ name = 'Skin_Sleep', duration = 0.5 } EndScript()\n",
      "skin");
}

}  // namespace

LYRVAN_FUZZ_TARGET(scene_script) {
  glScene::Scene skin;
  FillSkin(&skin);
  glScene::Scene scene;
  {
    glScene::Factory factory(&scene);
    factory.AppendScene(&skin);
    factory.RunString(std::string(reinterpret_cast<const char*>(data), size), "fuzz.lua");
  }
  glScene::LocaliseTextNodes(scene);
  for (const auto& command : scene.GetCommands()) scene.StartScript(command->GetName());
  constexpr float kFrame = 0.25f;  // seconds
  for (int frame = 0; frame < 4; ++frame) {
    scene.Update(kFrame);
    scene.Draw();
  }
  for (const auto& component : scene.GetComponents())
    if (const auto* node = dynamic_cast<const glScene::Node*>(component.get())) (void)node->GetBounds();
}
