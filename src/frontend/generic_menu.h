// Scene menus: menus whose buttons are nodes of the screen's scene.
//
// A menu named M finds its buttons as "M_button01", "M_button02", ..., its
// pulsing highlight as "M_HLButton" and the mark it leaves on the chosen
// button as "M_SLButton". It moves with the pad (hold-repeat), the wheel and
// the pointer, greys out disabled buttons when asked, and plays the frontend's
// navigate, select, back and transition sounds. The nodes are looked up again
// on every visit (BuildButtons); the scene belongs to the screen.
//
// Main thread only. Borrows the scene, the pad and the pointer of its world.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/maths.h"
#include "frontend/menu.h"
#include "frontend/pointer_intent.h"

class Pad;

namespace glScene {
class Node;
class Scene;
}  // namespace glScene

namespace Frontend {

// One button of a scene menu.
class glSceneButtonMenuItem : public MenuItem {
 public:
  static constexpr uint32_t kGreyButton = 0xFFFFFF77u;  // the button of a disabled item
  static constexpr uint32_t kGreySecond = 0x777777FFu;  // its second node
  static constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

  void SetHighlighted(bool on) override;
  void SetEnabled(bool on) override;

  void SetGreyOut(bool on) { greyOut_ = on; }
  void SetButtonNode(glScene::Node* node) { button_ = node; }
  void SetSecondNode(glScene::Node* node) { second_ = node; }
  glScene::Node* GetButtonNode() const { return button_; }
  glScene::Node* GetSecondNode() const { return second_; }
  // The hit box: the node's bounds about their centre, scaled by sx and sy.
  void FitHitBox(const glScene::Node& node, float sx, float sy);
  bool Contains(float x, float y) const;

  std::function<void()> onHighlight, onUnhighlight, onEnable, onDisable;

 private:
  bool greyOut_ = false;
  Box3 hitBox_{{0, 0, 0}, {0, 0, 0}};
  glScene::Node* button_ = nullptr;  // not owned; valid during one visit
  glScene::Node* second_ = nullptr;
};

// A highlight's pulse: the level runs between 0 and 1 at one unit a second,
// turning at each end.
inline void StepPulse(float dt, float* level, bool* falling) {
  if (*falling) {
    *level -= dt;
    if (*level <= 0.0f) {
      *level = 0.0f;
      *falling = false;
    }
  } else {
    *level += dt;
    if (*level >= 1.0f) {
      *level = 1.0f;
      *falling = true;
    }
  }
}

// A pulsing highlight's alpha byte for a pulse level (0..1): it breathes
// between kPulseAlphaFloor and opaque, so the choice never fades from sight.
constexpr float kPulseAlphaFloor = 0.4f;
inline uint32_t PulseAlpha(float level) {
  const float clamped = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
  return static_cast<uint32_t>((kPulseAlphaFloor + (1.0f - kPulseAlphaFloor) * clamped) * 255.0f) & 0xFFu;
}

struct GenericMenuWorld {
  std::function<Pad*()> activePad;                  // null, or null returned: no input
  std::function<bool(float* x, float* y)> pointer;  // the cursor in layout units; false: none
  std::function<void(int event)> playSound;         // frontend sound events; null: silent
};

struct ScreenWorld;
// A menu's world for a screen: the screen's pad and sounds, and its world's
// pointer (none without one).
GenericMenuWorld CursorMenuWorld(const ScreenWorld& world);

class LyrvanGenericMenu : public Menu {
 public:
  static constexpr float kAppearStep = AppearSounds::kStep;

  LyrvanGenericMenu(std::string name, GenericMenuWorld world);

  // The scene of this visit; null forgets it.
  void SetScene(glScene::Scene* scene) { scene_ = scene; }
  glScene::Scene* GetScene() const { return scene_; }

  void Update(float dt) override;
  void Select(int index) override;
  // Back to the start: repeat cleared, sound flags set, buttons bound again,
  // the pointer resting until it moves or clicks.
  virtual void Reset(bool playSound);
  virtual void OnBack();
  // Hit boxes refitted and the highlight shown on the selection; the menu
  // comes into focus, so the pointer rests until it moves or clicks.
  virtual void RefreshHighlight();
  virtual void OnDeactivate();
  virtual void SetActive(bool on) { active_ = on; }
  virtual void MoveSelection(int step);
  virtual void BuildButtons();
  virtual void MoveHighlightTo(int item);

  // Whether the pointer is over an enabled button; moves the selection there.
  // Tests only when the pointer moved (or a test is forced), and only once
  // the pointer moved or clicked since the menu came in.
  bool UpdatePointerHover();
  // A click asks whether it landed on an enabled button (which it selects).
  bool IsPointerOverSelection();
  // The clicks of the buttons appearing, one every kAppearStep seconds.
  void UpdateAppear(float dt);

  bool IsActive() const { return active_; }
  float GetPulse() const { return pulse_; }
  glScene::Node* GetHighlightNode() const { return highlight_; }
  glScene::Node* GetSelectionNode() const { return selection_; }
  void SetKeepSelection(bool on) { keepSelection_ = on; }
  void SetAcceptSound(bool on) { acceptSound_ = on; }
  void SetBackSound(bool on) { backSound_ = on; }
  void SetDeactivateSound(bool on) { deactivateSound_ = on; }
  // Adds a button item; true greys it out when disabled.
  glSceneButtonMenuItem* AddButton(bool greyOut = false);
  // Null when the item is not a button.
  glSceneButtonMenuItem* ButtonAt(int index) const { return ButtonItem(index); }

 protected:
  void Play(int event) const;
  void HandleInput(float dt);
  // Hit-box factors by menu name: some menus' buttons have soft edges.
  void HitBoxFactors(float* sx, float* sy) const;
  glSceneButtonMenuItem* ButtonItem(int index) const;

  GenericMenuWorld world_;
  glScene::Scene* scene_ = nullptr;
  glScene::Node* selection_ = nullptr;
  glScene::Node* highlight_ = nullptr;
  float pulse_ = 1.0f;
  bool pulseFalling_ = true;
  bool keepSelection_ = false;
  bool active_ = true;
  bool backSound_ = true;
  bool acceptSound_ = true;
  bool deactivateSound_ = true;
  bool forcePointerTest_ = false;
  PointerIntent pointer_;
  AppearSounds appear_;
};

}  // namespace Frontend
