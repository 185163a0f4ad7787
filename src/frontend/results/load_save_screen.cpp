/*
 * Drives the two-button load/save screen. On each entry it finds the six button sprites, hides the
 * highlight and pressed sprites, and selects Load. HandleInput moves the selection by pointer, Up,
 * Down or wheel. Press shows the pressed sprite and asks a two-choice box, whose static callback
 * OnAnswer starts the profile save or load. OnRequestDone then reports the save's result or
 * re-enters the screen after a load, while UpdateActive pulses the selected highlight.
 */
#include "frontend/results/load_save_screen.h"

#include "app/pad.h"
#include "content/player_profile.h"
#include "data/save_file.h"
#include "frontend/generic_menu.h"
#include "frontend/message_box.h"
#include "frontend/sound_events.h"
#include "render/cursor.h"
#include "scene/component.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

constexpr const char* kSpriteNames[2][3] = {
    {"loadsave_load_selected_sprite", "loadsave_load_deselected_sprite", "loadsave_load_pressed_sprite"},
    {"loadsave_save_selected_sprite", "loadsave_save_deselected_sprite", "loadsave_save_pressed_sprite"},
};
enum Sprite : int { kSelectedSprite = 0, kDeselectedSprite = 1, kPressedSprite = 2 };
// Colors are packed with alpha in the low byte, so SetAlpha keeps white and replaces only that
// byte: 0 hides a sprite and 0xFF shows it fully.
constexpr uint32_t kWhite = 0xFFFFFF00u;  // the alpha goes in the low byte

void SetAlpha(glScene::Node* node, uint32_t alpha) {
  if (node) node->SetColor(kWhite | (alpha & 0xFFu));
}

}  // namespace

LoadSaveDeleteScreen::LoadSaveDeleteScreen(std::string name, ScreenWorld world)
    : Screen(std::move(name), "scripts/loadsave.lua", std::move(world)) {
  SetFadeDurations(0.0f, 0.0f);
}

void LoadSaveDeleteScreen::FindSprites() {
  ScreenScene* screenScene = GetScreenScene();
  glScene::Scene* scene = screenScene ? screenScene->GetScene() : nullptr;
  for (int b = 0; b < 2; ++b)
    for (int s = 0; s < 3; ++s)
      sprites_[b][s] = scene ? scene->FindComponentAs<glScene::Node>(kSpriteNames[b][s]) : nullptr;
}

void LoadSaveDeleteScreen::OnEnterBegin() {
  Screen::OnEnterBegin();
  FindSprites();
  boxMode_ = kNoBox;
  for (int b = 0; b < 2; ++b) {
    // Only the deselected sprites stay visible at entry; the highlight blinks in over them and the
    // pressed sprite appears only on Press.
    SetAlpha(sprites_[b][kSelectedSprite], 0);
    SetAlpha(sprites_[b][kPressedSprite], 0);
  }
  selected_ = kLoad;
  blink_ = 0.0f;
  blinkRising_ = true;
}

void LoadSaveDeleteScreen::OnLeave() {
  Screen::OnLeave();
  for (auto& button : sprites_)
    for (glScene::Node*& sprite : button) sprite = nullptr;
}

bool LoadSaveDeleteScreen::IsPressedShown(int button) const {
  const glScene::Node* pressed = sprites_[button][kPressedSprite];
  return pressed && (pressed->GetColor() & 0xFFu) != 0;
}

void LoadSaveDeleteScreen::ShowPressed(int button) { SetAlpha(sprites_[button][kPressedSprite], 0xFF); }

void LoadSaveDeleteScreen::Select(int button) {
  // Reselecting the current button keeps its blink phase; a change hides the old highlight and
  // restarts the new one from dark and rising.
  if (button == selected_) return;
  SetAlpha(sprites_[selected_][kSelectedSprite], 0);
  selected_ = button;
  blink_ = 0.0f;
  blinkRising_ = true;
}

void LoadSaveDeleteScreen::UpdateActive(float dt) {
  // Once this button's pressed sprite shows, its highlight is frozen where it was.
  if (IsPressedShown(selected_)) return;
  // The level runs back and forth between 0 and 1 at two units a second. For example, at 0.9
  // rising with dt 0.1 it reaches 1.1, is clamped to 1 and turns to fall, so a full pulse takes
  // one second.
  blink_ += (blinkRising_ ? kBlinkRate : -kBlinkRate) * dt;
  if (blink_ >= 1.0f) blink_ = 1.0f, blinkRising_ = false;
  if (blink_ <= 0.0f) blink_ = 0.0f, blinkRising_ = true;
  SetAlpha(sprites_[selected_][kSelectedSprite], static_cast<uint32_t>(blink_ * 255.0f));
}

void LoadSaveDeleteScreen::Press() {
  PlaySoundEvent(SoundEvent::MenuSelect);
  // A second press while the pressed sprite is up only replays the sound, so no second box is
  // asked.
  if (IsPressedShown(selected_)) return;
  ShowPressed(selected_);
  MessageBoxW* box = GetMessageBox();
  waiting_ = true;
  if (selected_ == kLoad) {
    boxMode_ = kLoadBox;
    if (box) box->ShowTwoButtons(TextById(kLoadQuestion), kLabelNo, kLabelYes, &LoadSaveDeleteScreen::OnAnswer, this);
  } else {
    boxMode_ = kSaveBox;
    RequestCheckSaveExists(&LoadSaveDeleteScreen::OnExists, this);
    if (box)
      box->ShowTwoButtons(TextById(saveExists_ ? kSaveOverQuestion : kSaveNewQuestion), kLabelYes, kLabelNo,
                          &LoadSaveDeleteScreen::OnAnswer, this);
  }
  if (!box) waiting_ = false;  // nobody to ask: nothing happens
}

void LoadSaveDeleteScreen::HandleInput() {
  // Set by Press, so the next input pass on this screen leaves for the previous screen instead of
  // reading the pad.
  if (waiting_) {
    waiting_ = false;
    GoBack();
    return;
  }
  Pad* pad = GetActivePad();
  if (!pad) return;
  float x = 0.0f, y = 0.0f;
  int pointed = -1;
  if (Pointer().GetPointer(&x, &y)) {
    // Each hit area is fitted to the button's deselected sprite; the first button containing the
    // pointer wins, and -1 means none.
    for (int b = 0; b < 2 && pointed < 0; ++b) {
      glScene::Node* area = sprites_[b][kDeselectedSprite];
      if (!area) continue;
      glSceneButtonMenuItem hit;
      hit.FitHitBox(*area, 1.0f, 1.0f);
      if (hit.Contains(x, y)) pointed = b;
    }
  }
  if (pad->IsPressed(PadButton::Back)) {
    PlaySoundEvent(SoundEvent::MenuSelect);
    GoBack();
  } else if (pad->IsPressed(PadButton::Accept)) {
    // A mouse click outside both buttons is ignored, while a pad Accept presses whatever is
    // selected.
    if (pad->IsAcceptFromMouse() && pointed < 0) return;
    if (pointed >= 0) Select(pointed);
    Press();
  } else if (pad->HasCursorMoved() && pointed >= 0) {
    if (pointed != selected_) PlaySoundEvent(SoundEvent::Navigate);
    Select(pointed);
  } else if (pad->IsPressed(PadButton::Up) || pad->IsPressed(PadButton::Down) || pad->GetMouseWheelDelta() != 0) {
    PlaySoundEvent(SoundEvent::Navigate);
    // With two buttons, 1 - selected_ toggles between Load (0) and Save (1).
    Select(1 - selected_);
  }
}

void LoadSaveDeleteScreen::Render() { Screen::Render(); }

void LoadSaveDeleteScreen::OnExists(void* context, int result, int) {
  auto* screen = static_cast<LoadSaveDeleteScreen*>(context);
  if (screen) screen->saveExists_ = result == kSaveResultOk;
}

void LoadSaveDeleteScreen::OnAnswer(void* context, int answer) {
  auto* screen = static_cast<LoadSaveDeleteScreen*>(context);
  if (!screen) return;
  // The save box lists yes first and the load box lists no first, so answer 0 confirms a save and
  // answer 1 confirms a load; any other answer starts nothing.
  if (screen->boxMode_ == kSaveBox && answer == 0) {
    screen->request_ = kSaveRequest;
    ::SaveProfile(&LoadSaveDeleteScreen::OnRequestDone, screen);
  } else if (screen->boxMode_ == kLoadBox && answer == 1) {
    screen->request_ = kLoadRequest;
    RequestLoadProfile(&LoadSaveDeleteScreen::OnRequestDone, screen);
  }
}

void LoadSaveDeleteScreen::OnRequestDone(void* context, int result, int) {
  auto* screen = static_cast<LoadSaveDeleteScreen*>(context);
  if (!screen) return;
  if (screen->request_ == kLoadRequest && result == kSaveResultOk) {
    // The profile holds the loaded block: show it in its own skin.
    screen->OnLeave();
    if (PlayerProfile* profile = screen->GetProfile()) profile->ApplySkin();
    screen->MenuVideo().SetMenuVideoEnabled(true);
    screen->Pointer().ShowCursor(false);
    screen->OnEnterBegin();
  } else if (screen->request_ == kSaveRequest) {
    screen->lastSaveResult_ = result;
    // A failed write must not pass for a save: say so (the old save is kept).
    screen->Saving().ShowSaveFailure(result == kSaveResultOk, screen->Saving().SaveOtherSettings());
  }
  screen->request_ = kNoRequest;
}

}  // namespace Frontend
