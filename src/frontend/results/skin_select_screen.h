// SkinSelectScreen: "Skin", scene script "scripts/themes.lua", reached from the
// personalise menu. The frontend skins as a grid of icon buttons, five to a row
// and two rows at a time (SkinGrid), with the highlighted skin's banner and
// name. Accepting another skin fades to black, unloads the current skin, loads
// the chosen one (scene, background, menu video, cursor, sounds), rebuilds the
// screen in it and fades back in (SkinSwitch). Leaving stores the loaded skin
// in the profile and asks to save when it changed.
//
// Nodes: "themeButton_%d%d" (column 1..5, row 1..2), "themeButton_hl",
// "Theme_up_arrow", "Theme_down_arrow", "themeBanner" (sprite), "themeSkinName"
// (text). Command "OnExit" starts the fade-out.
//
// A skin whose folder holds no "world.lua" cannot be chosen: the screen says
// so on stdout and stays in the skin it has. At most kMaxSkins skins are shown.
//
// Main thread only. Owns the icon and banner textures, made while the screen
// is visited (CreateDeviceResources then) and given back when it is left;
// the skins list is borrowed through its world.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/results/skin_grid.h"
#include "frontend/results/skin_switch.h"
#include "frontend/screen.h"

struct Skin;

namespace glScene {
class Node;
class Sprite;
class Text;
class Texture;
}  // namespace glScene

namespace Frontend {

struct SkinSelectWorld {
  // The frontend skins, in their order; null (or null returned): those of the
  // world's content database.
  std::function<const std::vector<Skin>*()> skins;
};

class SkinSelectScreen final : public Screen {
 public:
  static constexpr int kMaxSkins = 20;  // four rows of five
  static constexpr float kMenuVideoPauseSeconds = 1.0f;
  static constexpr float kMenuVideoResumeSeconds = 3.0f;
  static constexpr const char* kSkinNameFormat = "SKIN_%s";

  SkinSelectScreen(std::string name, ScreenWorld world, SkinSelectWorld skins = {});
  ~SkinSelectScreen() override;

  void OnEnterBegin() override;
  void OnActive() override;
  void OnExitBegin() override;
  void OnLeave() override;
  void UpdateActive(float dt) override;
  void HandleInput() override;
  // The skins change over: a key pressed now acts once the new one is in.
  bool IsBusy() const override { return switch_.IsBusy(); }
  void Render() override;
  void CreateDeviceResources() override;
  void ReleaseDeviceResources() override;

  const SkinGrid& GetGrid() const { return grid_; }
  const SkinSwitch& GetSwitch() const { return switch_; }
  int GetSkinCount() const;
  // The icon texture shown for a skin (null when its file was missing).
  const glScene::Texture* GetIcon(int skin) const;

 private:
  const std::vector<Skin>* Skins() const;
  void FindNodes();
  void FillGrid();
  void RefreshArrows();
  void ShowSelected();
  void MoveHighlight();
  int LoadedIndex() const;
  int PointedSlot() const;
  void BuildScreen();

  SkinSelectWorld world_;
  SkinGrid grid_;
  SkinSwitch switch_;
  std::vector<std::unique_ptr<glScene::Texture>> icons_;
  std::vector<std::unique_ptr<glScene::Texture>> banners_;
  bool visited_ = false;                           // entered and not yet left: the textures are made
  glScene::Sprite* buttons_[kSkinGridSlots] = {};  // valid during one visit
  glScene::Node* highlight_ = nullptr;
  glScene::Node* upArrow_ = nullptr;
  glScene::Node* downArrow_ = nullptr;
  glScene::Sprite* banner_ = nullptr;
  glScene::Text* name_ = nullptr;
};

}  // namespace Frontend
