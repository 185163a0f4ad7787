/*
 * Thin helpers that reach a screen's scene, pointer, strings and message box. The scene lookups
 * return null while the screen has no built scene, and Over and Show accept a null node, so
 * callers can pass lookup results straight on.
 */
#include "frontend/results/option_screen_parts.h"

#include "data/strings.h"
#include "frontend/generic_menu.h"
#include "frontend/message_box.h"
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

bool Pointer(const Screen& screen, float* x, float* y) { return screen.Pointer().GetPointer(x, y); }

bool Over(const glScene::Node* node, float x, float y) {
  if (!node) return false;
  glSceneButtonMenuItem hit;
  // A scratch menu item, fitted to the node's bounds at scale 1, supplies the hit test.
  hit.FitHitBox(*node, 1.0f, 1.0f);
  return hit.Contains(x, y);
}

void Show(glScene::Node* node, bool on) {
  if (node) node->SetVisible(on);
}

std::string TextByKey(const Screen& screen, const char* key) {
  // A key the table does not know is shown as written, as scene texts are.
  if (GetStringId(key) == kNoStringId) return key;
  return screen.TextByKey(key);
}

MessageBoxW* Box(const Screen& screen) { return screen.GetMessageBox(); }

void ShowCursor(const Screen& screen, bool on) { screen.Pointer().ShowCursor(on); }

}  // namespace Frontend::options
