// GraphicsSettingsScreen: "GraphicsSettings", scene script
// "scripts/Graphics.lua", reached from the options menu. Five rows (display,
// full screen, refresh rate, resolution, quality) edit a private copy of the
// display settings (GraphicsChoice); Apply puts the copy on screen at once and
// asks whether to keep it, going back to the previous settings when the player
// declines or the question closes by itself after 15 s. Keeping asks to save
// (the save writes "DisplaySettings.lua").
//
// Nodes, row n = 01..05: "Graphics_ScrollingBar%.2d_SelectionBox_Top_Selected"
// (row highlight), "..._Top_LeftArrow_Selected", "..._Top_RightArrow_Selected"
// (arrow highlights), "..._Top_text" (the value); "Graphics_Apply_SelectionBox_Top_Selected";
// the hint "Graphics_InfoBarOverlay". Command "HideControls" hides the rows
// while the keep question shows.
//
// Main thread only. Its display settings and the apply are borrowed through
// its GraphicsSettingsWorld; by default the game's display side.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontend/results/graphics_choice.h"
#include "frontend/screen.h"

namespace glScene {
class Node;
class Text;
}  // namespace glScene

namespace Frontend {

// The display side as the screen reaches it; the registry hands in the
// game's (its settings object, ApplyDisplaySettings, the drawing device's caps
// and the monitor's shape), a test its fakes.
struct GraphicsSettingsWorld {
  std::function<DisplaySettings*()> settings;  // null, or null returned: nothing to choose
  GraphicsApply::ApplyFunction apply;          // null: every apply fails
  std::function<platform::RenderCaps()> caps;  // null: no optional capability
  GraphicsChoice::LandscapeQuery landscape;    // null: every monitor is landscape
};

class GraphicsSettingsScreen final : public Screen {
 public:
  static constexpr float kFadeSeconds = 0.4f;
  static constexpr float kMenuVideoSeconds = 0.4f;
  static constexpr float kInputPauseAfterApply = 1.0f;  // seconds
  static constexpr int kApplyFailedLabel = 380;         // OK
  static constexpr int kKeepNoLabel = 383;
  static constexpr int kKeepYesLabel = 382;
  static constexpr int kRows = 5;

  GraphicsSettingsScreen(std::string name, ScreenWorld world, GraphicsSettingsWorld graphics);

  void OnEnterBegin() override;
  void OnExitBegin() override;
  void OnLeave() override;
  void UpdateActive(float dt) override;
  void HandleInput() override;

  const GraphicsValues& GetChoice() const { return choice_.Get(); }
  int GetFocus() const { return focus_.Get(); }
  GraphicsApply::State GetApplyState() const { return apply_ ? apply_->GetState() : GraphicsApply::State::Editing; }
  // The value text a row shows (valid while visited).
  std::string RowText(int row) const;

 private:
  DisplaySettings* Settings() const;
  platform::RenderCaps Caps() const;
  void FindNodes();
  void WriteTexts();
  void ShowFocus();
  void StepRow(int row, int direction);
  bool PointerInput(Pad& pad);
  static void OnApplyFailedClosed(void* context, int answer);
  static void OnKeepAnswer(void* context, int answer);

  GraphicsSettingsWorld graphics_;
  std::unique_ptr<GraphicsApply> apply_;
  GraphicsChoice choice_;
  GraphicsFocus focus_;
  glScene::Node* arrows_[kRows][2] = {};  // [row][left, right]; valid during one visit
  glScene::Node* rowHighlights_[kRows] = {};
  glScene::Text* texts_[kRows] = {};
  glScene::Node* applyHighlight_ = nullptr;
  glScene::Text* infoBar_ = nullptr;
  float dt_ = 0.0f;
  bool skipOneInput_ = false;
  bool applyRequested_ = false;
  bool keepConfirmed_ = false;
  bool revertRequested_ = false;
};

}  // namespace Frontend
