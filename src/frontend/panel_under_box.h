// A pause panel under a confirm box: the box stands in the panel's place, so
// the panel's rim and buttons do not stick out round it, while the panel's
// dim stays over the picture beneath.
//
// Main thread only. Borrows the scene's nodes; give them back (Restore) before
// the scene unloads, or Forget them once it has.
#pragma once

#include <string>
#include <vector>

namespace glScene {
class Node;
class NodeGroup;
}  // namespace glScene

namespace Frontend {

class PanelUnderBox {
 public:
  // Hides each shown child of the group but the one named dimName.
  void Hide(glScene::NodeGroup* group, const std::string& dimName);
  // Shows again what Hide hid.
  void Restore();
  void Forget() { hidden_.clear(); }

 private:
  std::vector<glScene::Node*> hidden_;
};

}  // namespace Frontend
