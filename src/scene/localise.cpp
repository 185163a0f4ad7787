#include "scene/localise.h"

#include "data/read_budget.h"
#include "data/strings.h"

namespace glScene {

void LocaliseTextNodes(const Scene& scene, const std::string& sceneName) {
  ReadBudget budget(sceneName, {{"bytes of localised text", kSceneMaxLocalisedBytes}});
  for (const auto& component : scene.GetComponents()) {
    auto* text = dynamic_cast<Text*>(component.get());
    if (!text) continue;
    // Measured before it is built, so a refused text is never made.
    if (!budget.Spend(0, LocalisedTextSize(text->GetText(), text->GetLines()))) {
      budget.Report();
      continue;
    }
    text->SetText(LocaliseTextKeys(text->GetText(), text->GetLines()));
  }
}

}  // namespace glScene
