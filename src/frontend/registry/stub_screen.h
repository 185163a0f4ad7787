// StubScreen: the stand-in for every registered screen whose class is not part
// of the game yet. It shows its own name and the screens it leads to over the
// menu background; Up and Down choose a road, Accept takes it, Back goes where
// the table says (or back to the screen it came from).
//
// Serves any name of the screen table; builds its scene from the table's script
// when the skin has it. Main thread only; borrows its manager and pad.
#pragma once

#include <string>
#include <vector>

#include "frontend/registry/screen_table.h"
#include "frontend/screen.h"

namespace Frontend {

class StubScreen : public Screen {
 public:
  static constexpr float kFadeSeconds = 0.2f;

  StubScreen(const ScreenTableEntry& entry, ScreenWorld world);

  void HandleInput() override;
  void Render() override;
  void OnEnterBegin() override;

  const std::vector<std::string>& GetRoads() const { return roads_; }
  int GetSelectedRoad() const { return selected_; }

 private:
  std::string className_;
  std::vector<std::string> roads_;
  std::string back_;
  bool startsMenuVideo_ = false;
  int selected_ = 0;
};

}  // namespace Frontend
