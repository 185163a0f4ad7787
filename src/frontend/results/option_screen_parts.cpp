#include "frontend/results/option_screen_parts.h"

#include "data/strings.h"
#include "frontend/frontend_manager.h"
#include "frontend/generic_menu.h"
#include "render/cursor.h"
#include "scene/component.h"
#include "scene/scene.h"

namespace Frontend::options {

glScene::Scene* SceneOf(Screen& screen) {
  ScreenScene* scene = screen.GetScreenScene();
  return scene ? scene->GetScene() : nullptr;
}

glScene::Node* FindNode(Screen& screen, const std::string& name) {
  glScene::Scene* scene = SceneOf(screen);
  return scene ? scene->FindComponentAs<glScene::Node>(name) : nullptr;
}

bool Pointer(float* x, float* y) {
  FrontendManager* frontend = GetFrontendManager();
  Cursor* cursor = frontend ? frontend->GetCursor() : nullptr;
  if (!cursor) return false;
  *x = cursor->GetX();
  *y = cursor->GetY();
  return true;
}

bool Over(const glScene::Node* node, float x, float y) {
  if (!node) return false;
  glSceneButtonMenuItem hit;
  hit.FitHitBox(*node, 1.0f, 1.0f);
  return hit.Contains(x, y);
}

void Show(glScene::Node* node, bool on) {
  if (node) node->SetVisible(on);
}

std::string TextById(int id) {
  FrontendManager* frontend = GetFrontendManager();
  return frontend ? frontend->StringById(id) : std::to_string(id);
}

std::string TextByKey(const char* key) {
  // A key the table does not know is shown as written, as scene texts are.
  if (GetStringId(key) == kNoStringId) return key;
  FrontendManager* frontend = GetFrontendManager();
  return frontend ? frontend->StringByKey(key) : std::string(key);
}

MessageBoxW* Box() {
  FrontendManager* frontend = GetFrontendManager();
  return frontend ? frontend->GetMessageBox() : nullptr;
}

void ShowCursor(bool on) {
  if (FrontendManager* frontend = GetFrontendManager()) frontend->ShowCursor(on);
}

}  // namespace Frontend::options
