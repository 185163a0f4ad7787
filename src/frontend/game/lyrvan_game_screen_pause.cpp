// The song screen's pause menu: Esc pauses the song, its movie and the
// microphones' monitoring and shows the menu of "scripts/pause.lua" over the
// dimmed song; Continue, Retry (after its box) and Quit (after its box).
#include <cstdio>
#include <string>

#include "app/pad.h"
#include "frontend/game/lyrvan_game_screen.h"
#include "frontend/generic_menu.h"
#include "frontend/message_box.h"
#include "frontend/song_play.h"
#include "frontend/sound_events.h"
#include "render/video_system.h"
#include "scene/component.h"
#include "scene/scene.h"

namespace Frontend {

void LyrvanGameScreen::CreatePauseButtons() {
  if (IsAttract()) return;
  glScene::Scene* scene = GetScreenScene() ? GetScreenScene()->GetScene() : nullptr;
  if (!scene) return;
  pauseGroup_ = scene->FindComponentAs<glScene::Node>(kPauseGroupNode);
  underBox_.Forget();
  SetPauseGroupVisible(false);
  highlight_ = scene->FindComponentAs<glScene::Node>(kPauseHighlightNode);
  for (int i = 0; i < kPauseButtonCount; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, kPauseButtonFormat, i + 1);
    buttons_[i] = scene->FindComponentAs<glScene::Node>(name);
  }
  pauseState_ = kPauseHidden;
}

void LyrvanGameScreen::Pause() {
  if (!inGame_ || paused_) return;
  if (game_.muteMonitoring) game_.muteMonitoring();
  flash_ = 1.0f;
  flashFalling_ = true;
  if (video_) VideoSystem::PauseAll();
  paused_ = true;
  PlaySoundEvent(SoundEvent::ScoreTableExpanding);
  ShowPauseMenu();
  ShowCursorIfAny(false);
}

void LyrvanGameScreen::Resume() {
  if (!inGame_ || !paused_) return;
  if (game_.unmuteMonitoring) game_.unmuteMonitoring();
  if (video_) VideoSystem::ResumeAll();
  paused_ = false;
  ShowCursorIfAny(true);
}

void LyrvanGameScreen::ShowPauseMenu() {
  if (IsAttract()) return;
  selected_ = kPauseResume;
  if (highlight_) {
    const auto& at = highlight_->GetPosition();
    highlight_->SetPosition(at.x, kPauseHighlightTop, at.z);
  }
  // The script only fades the group in: it must be shown first.
  SetPauseGroupVisible(true);
  if (ScreenScene* scene = GetScreenScene()) scene->RunCommand(kCommandShowPause);
  pauseState_ = kPauseShowing;
  ShowCursorIfAny(false);
}

void LyrvanGameScreen::HidePauseMenu() {
  if (IsAttract()) return;
  PlaySoundEvent(SoundEvent::ScoreTableShrinking);
  if (ScreenScene* scene = GetScreenScene()) scene->RunCommand(kCommandHidePause);
  pauseState_ = kPauseHiding;
  ShowCursorIfAny(true);
}

void LyrvanGameScreen::SetPauseGroupVisible(bool visible) {
  if (pauseGroup_) pauseGroup_->SetVisible(visible);
}

void LyrvanGameScreen::SelectItem(int item, bool sound) {
  if (sound) PlaySoundEvent(SoundEvent::Navigate);
  selected_ = item;
  if (highlight_) {
    const auto& at = highlight_->GetPosition();
    highlight_->SetPosition(at.x, kPauseHighlightTop + kPauseHighlightStep * static_cast<float>(item), at.z);
  }
  flash_ = 1.0f;
}

void LyrvanGameScreen::UpdatePauseMenu() {
  if (IsAttract()) return;
  Pad* pad = GetActivePad();
  if (skipPauseInput_) {
    skipPauseInput_ = false;
    return;
  }
  ScreenScene* scene = GetScreenScene();
  switch (pauseState_) {
    case kPauseShowing:
      if (scene && scene->HasScript(kCommandShowPause) && !scene->IsScriptRunning(kCommandShowPause))
        pauseState_ = kPauseInput;
      // A scene without the script would hold the menu for ever: take input.
      if (!scene || !scene->HasScript(kCommandShowPause)) pauseState_ = kPauseInput;
      // This frame's key waits for the menu once it is in (IsBusy).
      pauseMenuMoving_ = true;
      return;
    case kPauseHiding:
      if (!scene || !scene->HasScript(kCommandHidePause) || !scene->IsScriptRunning(kCommandHidePause)) {
        pauseState_ = kPauseHidden;
        SetPauseGroupVisible(false);
        if (selected_ == kPauseResume) Resume();
      }
      // And for the song, or the screen it leaves to, once the menu is gone.
      pauseMenuMoving_ = true;
      return;
    case kPauseInput:
      break;
    default:
      return;
  }
  if (!pad) return;
  if (pad->IsPressed(PadButton::Start)) {
    selected_ = kPauseResume;
    HidePauseMenu();
  } else if (pad->IsPressed(PadButton::Accept)) {
    // A click chooses the button under the pointer; a click on none does nothing.
    if (pad->IsAcceptFromMouse()) {
      const int item = ButtonUnderPointer();
      if (item < 0) return;
      selected_ = item;
      HighlightButton(item);
    }
    PlaySoundEvent(SoundEvent::MenuSelect);
    MessageBoxW* box = GetMessageBox();
    if (selected_ == kPauseResume) {
      HidePauseMenu();
    } else if (selected_ == kPauseRetry || selected_ == kPauseQuit) {
      PlaySoundEvent(SoundEvent::BasicScore);
      const bool retry = selected_ == kPauseRetry;
      // The box stands in the panel's place: the panel's rim would stick out
      // round it.
      if (box) underBox_.Hide(dynamic_cast<glScene::NodeGroup*>(pauseGroup_), kPauseDimNode);
      if (box)
        box->ShowTwoButtons(TextById(retry ? kRetryQuestionId : kQuitQuestionId), kConfirmNoLabel, kConfirmYesLabel,
                            retry ? &LyrvanGameScreen::RetryAnswer : &LyrvanGameScreen::QuitAnswer, this);
    }
  } else if (pad->IsPressed(PadButton::Up) || pad->GetMouseWheelDelta() > 0) {
    SelectItem(selected_ <= kPauseResume ? kPauseQuit : selected_ - 1, true);
  } else if (pad->IsPressed(PadButton::Down) || pad->GetMouseWheelDelta() < 0) {
    SelectItem(selected_ >= kPauseQuit ? kPauseResume : selected_ + 1, true);
  } else if (pad->HasCursorMoved()) {
    const int item = ButtonUnderPointer();
    if (item >= 0 && item != selected_) {
      PlaySoundEvent(SoundEvent::Navigate);
      selected_ = item;
      HighlightButton(item);
      flash_ = 1.0f;
    }
  }
}

int LyrvanGameScreen::ButtonUnderPointer() const {
  float x = 0.0f, y = 0.0f;
  if (!game_.pointer || !game_.pointer(&x, &y)) return -1;
  for (int i = 0; i < kPauseButtonCount; ++i) {
    if (!buttons_[i]) continue;
    const Box3 bounds = buttons_[i]->GetBounds();
    if (x >= bounds.minimum.x && x <= bounds.maximum.x && y >= bounds.minimum.y && y <= bounds.maximum.y) return i;
  }
  return -1;
}

// The highlight takes the button's height.
void LyrvanGameScreen::HighlightButton(int item) {
  if (!highlight_ || item < 0 || item >= kPauseButtonCount || !buttons_[item]) return;
  const auto& at = highlight_->GetPosition();
  highlight_->SetPosition(at.x, buttons_[item]->GetPosition().y, at.z);
}

// The retry and quit boxes' answer: No takes the menu's input back, Yes starts
// leaving the song; the screen, or null after No.
LyrvanGameScreen* LyrvanGameScreen::LeaveOnYes(void* context, int answer) {
  auto* self = static_cast<LyrvanGameScreen*>(context);
  if (!self) return nullptr;
  self->underBox_.Restore();
  if (answer != 1) {
    self->pauseState_ = kPauseInput;
    self->skipPauseInput_ = true;
    return nullptr;
  }
  self->SetFadeDurations(kFadeSeconds, kFadeSeconds);
  self->quitting_ = true;
  self->ShowCursorIfAny(true);
  return self;
}

void LyrvanGameScreen::RetryAnswer(void* context, int answer) {
  LyrvanGameScreen* self = LeaveOnYes(context, answer);
  if (!self) return;
  if (!self->song_) {
    self->ChangeScreen(kRetryGameName);  // a screen made with no song at all
    return;
  }
  self->retrying_ = true;
  HandSongTo(*self, self->song_, kRetryGameName);
}

void LyrvanGameScreen::QuitAnswer(void* context, int answer) {
  if (LyrvanGameScreen* self = LeaveOnYes(context, answer)) self->QuitToSongSelect();
}

void LyrvanGameScreen::DrawPauseMenu(float dt) {
  Screen::Render();
  StepPulse(dt, &flash_, &flashFalling_);
  // Breathes as the menus' highlights do, never out of sight.
  if (highlight_) highlight_->SetColorChannel(glScene::kChannelAlpha, static_cast<float>(PulseAlpha(flash_)) / 255.0f);
}

}  // namespace Frontend
