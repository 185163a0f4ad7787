// Small pieces the options screens (graphics, microphones, skins, credits)
// share: finding their scene's nodes, the pointer in layout units, whether it
// lies over a node, and strings and the box through the frontend manager.
//
// Main thread only. Nodes found here are valid during one visit of the screen.
#pragma once

#include <string>

#include "frontend/screen.h"

namespace glScene {
class Node;
class Scene;
}  // namespace glScene

namespace Frontend {

class MessageBoxW;

namespace options {

// The screen's built scene; null while it is not visited.
glScene::Scene* SceneOf(Screen& screen);
glScene::Node* FindNode(Screen& screen, const std::string& name);
template <typename T>
T* Find(Screen& screen, const std::string& name) {
  return dynamic_cast<T*>(FindNode(screen, name));
}
// The pointer in layout units; false while the frontend has no cursor.
bool Pointer(float* x, float* y);
// The node's bounds (visible or not) hold the point.
bool Over(const glScene::Node* node, float x, float y);
void Show(glScene::Node* node, bool on);
// Localised strings (the id or key itself without a frontend; a key the
// string table does not know is shown as written).
std::string TextById(int id);
std::string TextByKey(const char* key);
MessageBoxW* Box();
void ShowCursor(bool on);

}  // namespace options
}  // namespace Frontend
