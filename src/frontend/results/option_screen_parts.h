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
// The pointer in layout units; false while the screen's frontend has no cursor.
bool Pointer(const Screen& screen, float* x, float* y);
// The node's bounds (visible or not) hold the point.
bool Over(const glScene::Node* node, float x, float y);
void Show(glScene::Node* node, bool on);
// A localised string by key (the key itself without a frontend, and a key
// the string table does not know is shown as written); by id, the screen's
// own TextById.
std::string TextByKey(const Screen& screen, const char* key);
MessageBoxW* Box(const Screen& screen);
void ShowCursor(const Screen& screen, bool on);

}  // namespace options
}  // namespace Frontend
