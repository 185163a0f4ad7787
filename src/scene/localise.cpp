#include "scene/localise.h"

#include "data/strings.h"

namespace glScene {

void LocaliseTextNodes(const Scene& scene) {
  for (const auto& component : scene.GetComponents())
    if (auto* text = dynamic_cast<Text*>(component.get()))
      text->SetText(LocaliseTextKeys(text->GetText(), text->GetLines()));
}

}  // namespace glScene
