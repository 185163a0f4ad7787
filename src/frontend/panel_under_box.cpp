/*
 * Hides a group's children except its dim, and later shows exactly those children again.
 */
#include "frontend/panel_under_box.h"

#include "scene/component.h"

namespace Frontend {

void PanelUnderBox::Hide(glScene::NodeGroup* group, const std::string& dimName) {
  if (!group) return;
  for (glScene::Node* child : group->GetChildren()) {
    // Children already hidden are not recorded, so Restore leaves them hidden.
    if (!child || !child->IsVisible() || child->GetName() == dimName) continue;
    child->SetVisible(false);
    hidden_.push_back(child);
  }
}

void PanelUnderBox::Restore() {
  for (glScene::Node* child : hidden_) child->SetVisible(true);
  hidden_.clear();
}

}  // namespace Frontend
