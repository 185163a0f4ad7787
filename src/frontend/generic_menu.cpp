/*
 * Binds a menu's items to nodes of the screen's scene and drives them. glSceneButtonMenuItem keeps
 * a button's node, hit box and callbacks, and LyrvanGenericMenu moves a pulsing highlight node
 * between buttons from the pad, the wheel and the pointer. Reset clears the flags and calls
 * BuildButtons, which looks up the highlight, selection and button nodes by name; RefreshHighlight
 * then shows the highlight on the current choice. Update reads input only while input is enabled
 * and the menu is active, and it always steps the pulse that sets the highlight's alpha.
 */
#include "frontend/generic_menu.h"

#include <cstdio>

#include "app/pad.h"
#include "frontend/screen.h"
#include "frontend/sound_events.h"
#include "scene/component.h"
#include "scene/scene.h"

namespace Frontend {

namespace {
constexpr const char* kHighlightSuffix = "_HLButton";
constexpr const char* kSelectionSuffix = "_SLButton";
// %.2i pads the one-based index to two digits, so item 0 is looked up as M_button01.
constexpr const char* kButtonFormat = "%s_button%.2i";
// Menus whose button art has soft edges hit-test a smaller box.
constexpr const char* kSoftEdgedMenus[] = {"MainMenu",    "QuickPlay",   "SinglePlayer",
                                           "Multiplayer", "Personalise", "Options"};
// Soft-edged menus test a box 96.5% as wide and 79% as tall as the node's bounds, about the same
// centre.
constexpr float kSoftEdgeX = 0.965f, kSoftEdgeY = 0.79f;
constexpr const char* kTeamPlayMenu = "TeamPlay";
// TeamPlay takes its own factors only when it has exactly 3 items; otherwise its box is unscaled.
constexpr int kTeamPlaySoftItems = 3;
constexpr float kTeamPlayX = 0.96f, kTeamPlayY = 0.69f;
constexpr uint32_t kWhite = 0xFFFFFF00u;  // white with the alpha in the low byte
}  // namespace

// --- glSceneButtonMenuItem -----------------------------------------------------------

void glSceneButtonMenuItem::SetHighlighted(bool on) {
  MenuItem::SetHighlighted(on);
  const auto& callback = on ? onHighlight : onUnhighlight;
  if (callback) callback();
}

void glSceneButtonMenuItem::SetEnabled(bool on) {
  MenuItem::SetEnabled(on);
  // Without grey-out the node colours are left untouched. With it, disabling recolours the button
  // and the second node, and enabling restores both to opaque white.
  if (greyOut_) {
    if (button_) button_->SetColor(on ? kOpaqueWhite : kGreyButton);
    if (second_) second_->SetColor(on ? kOpaqueWhite : kGreySecond);
  }
  const auto& callback = on ? onEnable : onDisable;
  if (callback) callback();
}

// Example: bounds x -50..50 and y -20..20 with factors 0.965 and 0.79 give x -48.25..48.25 and y
// -15.8..15.8. z is flattened to 0, and Contains tests x and y only, edges included.
void glSceneButtonMenuItem::FitHitBox(const glScene::Node& node, float sx, float sy) {
  const Box3 bounds = node.GetBounds();
  const float cx = (bounds.minimum.x + bounds.maximum.x) * 0.5f;
  const float cy = (bounds.minimum.y + bounds.maximum.y) * 0.5f;
  const float hw = (bounds.maximum.x - bounds.minimum.x) * 0.5f * sx;
  const float hh = (bounds.maximum.y - bounds.minimum.y) * 0.5f * sy;
  hitBox_ = {{cx - hw, cy - hh, 0.0f}, {cx + hw, cy + hh, 0.0f}};
}

bool glSceneButtonMenuItem::Contains(float x, float y) const {
  return x >= hitBox_.minimum.x && x <= hitBox_.maximum.x && y >= hitBox_.minimum.y && y <= hitBox_.maximum.y;
}

// --- LyrvanGenericMenu -------------------------------------------------------------------

LyrvanGenericMenu::LyrvanGenericMenu(std::string name, GenericMenuWorld world)
    : Menu(std::move(name)), world_(std::move(world)) {}

glSceneButtonMenuItem* LyrvanGenericMenu::AddButton(bool greyOut) {
  auto item = std::make_unique<glSceneButtonMenuItem>();
  item->SetGreyOut(greyOut);
  glSceneButtonMenuItem* raw = item.get();
  AddItem(std::move(item));
  return raw;
}

glSceneButtonMenuItem* LyrvanGenericMenu::ButtonItem(int index) const {
  return dynamic_cast<glSceneButtonMenuItem*>(GetItem(index));
}

void LyrvanGenericMenu::Play(int event) const {
  if (world_.playSound) world_.playSound(event);
}

void LyrvanGenericMenu::HitBoxFactors(float* sx, float* sy) const {
  *sx = *sy = 1.0f;
  for (const char* soft : kSoftEdgedMenus)
    if (name_ == soft) {
      *sx = kSoftEdgeX;
      *sy = kSoftEdgeY;
      return;
    }
  if (name_ == kTeamPlayMenu && GetItemCount() == kTeamPlaySoftItems) {
    *sx = kTeamPlayX;
    *sy = kTeamPlayY;
  }
}

// The node pointers are cleared first, so a missing scene leaves none from an earlier visit.
// Highlight and selection start hidden until RefreshHighlight or OnDeactivate shows them. A button
// whose node is missing is bound to null; the pointer test skips it.
void LyrvanGenericMenu::BuildButtons() {
  highlight_ = selection_ = nullptr;
  if (!scene_) return;
  highlight_ = scene_->FindComponentAs<glScene::Node>(name_ + kHighlightSuffix);
  selection_ = scene_->FindComponentAs<glScene::Node>(name_ + kSelectionSuffix);
  if (highlight_) highlight_->SetVisible(false);
  if (selection_) selection_->SetVisible(false);
  for (int i = 0; i < GetItemCount(); ++i) {
    glSceneButtonMenuItem* item = ButtonItem(i);
    if (!item) continue;
    char nodeName[128];
    std::snprintf(nodeName, sizeof nodeName, kButtonFormat, name_.c_str(), i + 1);
    glScene::Node* node = scene_->FindComponentAs<glScene::Node>(nodeName);
    item->SetButtonNode(node);
    if (node) item->FitHitBox(*node, 1.0f, 1.0f);
  }
}

void LyrvanGenericMenu::Reset(bool playSound) {
  ResetRepeat();
  if (playSound) Play(SoundEvent::MenuTransitionOn);
  pulse_ = 1.0f;
  pulseFalling_ = true;
  backSound_ = acceptSound_ = deactivateSound_ = true;
  keepSelection_ = false;
  appear_.Reset(!playSound);
  pointer_.Rest();
  BuildButtons();
}

void LyrvanGenericMenu::Select(int index) {
  Menu::Select(index);
  MoveHighlightTo(index);
}

// A non-button index changes nothing. Otherwise the pulse restarts at full brightness, so the new
// choice shows at once.
void LyrvanGenericMenu::MoveHighlightTo(int item) {
  glSceneButtonMenuItem* button = ButtonItem(item);
  if (!button) return;
  // The choice moves even where the scene lacks a highlight to show it.
  SetSelectedIndex(item);
  pulse_ = 1.0f;
  pulseFalling_ = true;
  if (highlight_ && button->GetButtonNode()) highlight_->SetPosition(button->GetButtonNode()->GetPosition());
}

void LyrvanGenericMenu::MoveSelection(int step) { MoveHighlightTo(StepToEnabled(GetSelectedIndex(), step)); }

void LyrvanGenericMenu::RefreshHighlight() {
  for (int i = 0; i < GetItemCount(); ++i) {
    glSceneButtonMenuItem* item = ButtonItem(i);
    if (item && item->GetButtonNode()) item->FitHitBox(*item->GetButtonNode(), 1.0f, 1.0f);
  }
  MoveHighlightTo(GetSelectedIndex());
  if (highlight_) highlight_->SetVisible(true);
  // No pointer test here: a pointer that has not moved since the menu came
  // in would otherwise choose the button it happens to rest on.
  pointer_.Rest();
}

// The selection mark takes the highlight's x and y but keeps its own z.
void LyrvanGenericMenu::OnDeactivate() {
  if (deactivateSound_) Play(SoundEvent::MenuTransitionOff);
  if (highlight_) highlight_->SetVisible(false);
  if (!keepSelection_ && selection_ && highlight_) {
    const Vector3& at = highlight_->GetPosition();
    selection_->SetPosition(at.x, at.y, selection_->GetPosition().z);
    selection_->SetVisible(true);
  }
}

void LyrvanGenericMenu::OnBack() {
  Play(SoundEvent::Back);
  // The scene is going away with the screen.
  highlight_ = selection_ = nullptr;
  for (int i = 0; i < GetItemCount(); ++i)
    if (glSceneButtonMenuItem* item = ButtonItem(i)) item->SetButtonNode(nullptr), item->SetSecondNode(nullptr);
}

// Returns true over any enabled button, even the current one, but plays Navigate only when the
// choice changes. A forced test lasts one call, and it still needs pointer_ to report the pointer
// as live. Where boxes overlap, the lowest index wins.
bool LyrvanGenericMenu::UpdatePointerHover() {
  Pad* pad = world_.activePad ? world_.activePad() : nullptr;
  const bool moved = pad && pad->HasCursorMoved();
  const bool live = pointer_.Update(pad);
  const bool test = moved || forcePointerTest_;
  forcePointerTest_ = false;
  if (!test || !live || GetItemCount() == 0) return false;
  float x = 0.0f, y = 0.0f;
  if (!world_.pointer || !world_.pointer(&x, &y)) return false;
  float sx = 1.0f, sy = 1.0f;
  HitBoxFactors(&sx, &sy);
  for (int i = 0; i < GetItemCount(); ++i) {
    glSceneButtonMenuItem* item = ButtonItem(i);
    if (!item || !item->GetButtonNode()) continue;
    // Refits with this menu's factors before each test, because BuildButtons and RefreshHighlight
    // fit unscaled boxes.
    item->FitHitBox(*item->GetButtonNode(), sx, sy);
    if (!item->Contains(x, y) || !item->IsEnabled()) continue;
    if (i != selected_) {
      Play(SoundEvent::Navigate);
      MoveHighlightTo(i);
    }
    return true;
  }
  return false;
}

bool LyrvanGenericMenu::IsPointerOverSelection() {
  forcePointerTest_ = true;
  return UpdatePointerHover();
}

// Priority within a frame: a pointer hover consumes the frame, then Accept, then Back, then pad or
// wheel navigation along the axis vertical_ picks. An Accept press in a frame where the pointer
// landed on a button is not handled here.
void LyrvanGenericMenu::HandleInput(float dt) {
  Pad* pad = world_.activePad ? world_.activePad() : nullptr;
  if (!pad) return;
  const uint32_t previous = vertical_ ? PadButton::Up : PadButton::Left;
  const uint32_t next = vertical_ ? PadButton::Down : PadButton::Right;
  MenuKeys keys;
  keys.previousPressed = pad->IsPressed(previous);
  keys.previousHeld = pad->IsHeld(previous);
  keys.nextPressed = pad->IsPressed(next);
  keys.nextHeld = pad->IsHeld(next);
  keys.wheel = pad->GetMouseWheelDelta();
  if (UpdatePointerHover()) {
    ReleaseKeys(keys);
    return;
  }
  if (pad->IsPressed(PadButton::Accept)) {
    // Only a mouse accept runs the pointer test. That test also moves the choice to the clicked
    // button, and a click off every enabled button plays no select sound.
    const bool strayClick = pad->IsAcceptFromMouse() && !IsPointerOverSelection();
    if (!strayClick && acceptSound_) Play(SoundEvent::MenuSelect);
    ReleaseKeys(keys);
  } else if (pad->IsPressed(PadButton::Back)) {
    if (backSound_) Play(SoundEvent::MenuSelect);
    ReleaseKeys(keys);
  } else if (const int step = NavigationStep(keys, dt)) {
    Play(SoundEvent::Navigate);
    MoveSelection(step);
  }
}

void LyrvanGenericMenu::Update(float dt) {
  if (inputEnabled_ && active_) HandleInput(dt);
  StepPulse(dt, &pulse_, &pulseFalling_);
  if (highlight_) highlight_->SetColor(active_ ? (kWhite | PulseAlpha(pulse_)) : kWhite);
}

void LyrvanGenericMenu::UpdateAppear(float dt) {
  // Plays every click Advance reports as due, so a long frame can play several at once.
  for (int due = appear_.Advance(dt, GetItemCount()); due > 0; --due) Play(SoundEvent::MenuTranClick);
}

// The lambda captures the service pointer as it is now; without a pointer service it reports no
// cursor.
GenericMenuWorld CursorMenuWorld(const ScreenWorld& world) {
  GenericMenuWorld menu;
  menu.activePad = world.activePad;
  menu.playSound = world.playSound;
  PointerService* pointer = world.services.pointer;
  menu.pointer = [pointer](float* x, float* y) { return pointer && pointer->GetPointer(x, y); };
  return menu;
}

}  // namespace Frontend
