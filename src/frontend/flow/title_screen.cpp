/*
 * Shows the title screen, loops two side animations while it is active, and on Accept or Start
 * changes to next_. Back opens a two-button box asking whether to quit; OnQuitAnswer sets quit_ or
 * skip_, which the next HandleInput acts on. When the screen is entered as an overlay it fades in
 * and draws its fade quad until OnActive clears the flag. Entering also starts the menu video,
 * enables the attract timer and fills the info bar.
 */
#include "frontend/flow/title_screen.h"

#include "app/pad.h"
#include "app/shell.h"
#include "frontend/message_box.h"
#include "render/renderer2d.h"
#include "scene/component.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

// The menu background video plays (the frontend shows its tiles while it cannot).
void StartMenuVideo(MenuVideoService& video) {
  video.SetMenuVideoEnabled(true);
  video.SetMenuVideoPaused(false);
}
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr int kQuitExitCode = 0;
}  // namespace

TitleScreen::TitleScreen(std::string name, ScreenWorld world)
    : Screen(std::move(name), "scripts/title.lua", std::move(world)) {
  SetFadeDurations(0.0f, kFadeOut);
}

void TitleScreen::OnEnterBegin() {
  overlay_ = Marks().IsTitleOverlay();
  Screen::OnEnterBegin();
  skip_ = false;
  // An overlay fades in over kOverlayFadeIn; otherwise the screen appears at once.
  SetFadeDurations(overlay_ ? kOverlayFadeIn : 0.0f, kFadeOut);
  SetDrawColour(kOpaqueWhite);
  glScene::Scene* scene = GetScreenScene() ? GetScreenScene()->GetScene() : nullptr;
  const Screen* from = GetEnteredFrom();
  // The badge and group colour are reset unless the screen was entered from the main menu.
  if (scene && !(from && from->GetName() == kMainMenuName)) {
    if (auto* badge = scene->FindComponentAs<glScene::Node>(kTitleBadgeNode)) badge->SetVisible(true);
    if (auto* group = scene->FindComponentAs<glScene::Node>(kTitleNodeGroup)) group->SetColor(kOpaqueWhite);
  }
  Pointer().ShowCursor(false);
  Marks().SetAttractTimerEnabled(true);
  if (auto* info = scene ? scene->FindComponentAs<glScene::Text>(kTitleInfoBarNode) : nullptr) {
    // The prompts differ when no controller was present at start.
    const std::string text = Marks().IsControllerAbsentAtStart()
                                 ? TextByKey("FRONTEND_InfobarABtn") + " " + TextByKey("FRONTEND_Continue") + " " +
                                       TextByKey("FRONTEND_ExitGame")
                                 : TextByKey("FRONTEND_TitleScreen") + " " + TextByKey("FRONTEND_ExitGame");
    info->SetText(text);
  }
  StartMenuVideo(MenuVideo());
  Mics().SetPadRemovedCheckEnabled(false);
}

void TitleScreen::OnActive() {
  overlay_ = false;
  Marks().SetTitleOverlay(false);
}

void TitleScreen::OnLeave() {
  Screen::OnLeave();
  overlay_ = false;
  Marks().SetAttractTimerEnabled(false);
  Marks().SetTitleOverlay(false);
}

void TitleScreen::UpdateActive(float) {
  ScreenScene* scene = GetScreenScene();
  if (!scene) return;
  // Each side script is restarted whenever it has stopped, so both loop.
  for (const char* side : {kTitleAnimateRight, kTitleAnimateLeft})
    if (scene->HasScript(side) && !scene->IsScriptRunning(side)) scene->RunCommand(side);
}

void TitleScreen::OnQuitAnswer(void* context, int answer) {
  auto* title = static_cast<TitleScreen*>(context);
  if (!title) return;
  // Answer 1 quits; any other answer sets skip_, which makes the next HandleInput return without
  // reading the pad.
  if (answer == 1)
    title->quit_ = true;
  else
    title->skip_ = true;
}

void TitleScreen::HandleInput() {
  if (quit_) {
    // The quit is posted on the first input call after the answer.
    PostQuitMessage(kQuitExitCode);
    return;
  }
  if (skip_) {
    skip_ = false;
    return;
  }
  Pad* pad = GetActivePad();
  if (!pad) return;
  // Back first: Escape gives Back and Start in one frame and must only ask.
  if (pad->IsPressed(PadButton::Back)) {
    if (MessageBoxW* box = GetMessageBox())
      box->ShowTwoButtons(TextByKey(kTitleQuitQuestionKey), kTitleStayLabel, kTitleQuitLabel,
                          &TitleScreen::OnQuitAnswer, this);
  } else if (pad->IsPressed(PadButton::Accept) || pad->IsPressed(PadButton::Start)) {
    // The animations are stopped only when the change is accepted.
    if (ChangeScreen(next_)) {
      if (ScreenScene* scene = GetScreenScene()) {
        scene->StopCommand(kTitleAnimateRight);
        scene->StopCommand(kTitleAnimateLeft);
      }
    }
  }
}

void TitleScreen::Render() {
  Screen::Render();
  if (overlay_) DrawFadeQuad();
}

}  // namespace Frontend
