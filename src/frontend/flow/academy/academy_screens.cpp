/*
 * Runs the academy's title screen and its five-item menu on the generic Screen lifecycle. Both
 * share the menu video: on leaving, goingOn_ chooses between switching it off (going on) and
 * restoring the skin's video (going back). On each entry the menu enables its items from
 * registration and lock state and keeps a muted microphone monitor running. While no first
 * microphone is connected, it keeps up a two-button box whose static callback either leaves or
 * retries. A screen change takes effect only when ChangeScreen reports success.
 */
#include "frontend/flow/academy/academy_screens.h"

#include "app/pad.h"
#include "audio/mic_monitor.h"
#include "frontend/flow/academy/academy_plan.h"
#include "frontend/flow/academy/academy_progress.h"
#include "frontend/message_box.h"
#include "frontend/screen_manager.h"
#include "frontend/sound_events.h"
#include "scene/component.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

// Null when the screen has no scene; each caller checks for that.
glScene::Scene* SceneOf(Screen& screen) {
  ScreenScene* scene = screen.GetScreenScene();
  return scene ? scene->GetScene() : nullptr;
}

void PlayMenuVideo(MenuVideoService& video) {
  video.SetMenuVideoEnabled(true);
  video.SetMenuVideoPaused(false);
}

}  // namespace

// --- AcademyIntro ---------------------------------------------------------------

AcademyIntroScreen::AcademyIntroScreen(std::string name, ScreenWorld world)
    : Screen(std::move(name), "scripts/Acad_T.lua", std::move(world)) {
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

// goingOn_ starts false on every entry. The academy's video file is set before the base entry
// runs.
void AcademyIntroScreen::OnEnterBegin() {
  goingOn_ = false;
  MenuVideo().SetMenuVideoFile(kAcademyMenuVideo);
  PlayMenuVideo(MenuVideo());
  Screen::OnEnterBegin();
  glScene::Scene* scene = SceneOf(*this);
  auto* info = scene ? scene->FindComponentAs<glScene::Text>(kAcademyTitleInfoNode) : nullptr;
  if (info) {
    // "Back" with its key in front, as the menus' hints show it.
    const std::string back = TextByKey("FRONTEND_InfobarBBtn") + " " + TextByKey("FRONTEND_InfobarBack");
    // Which hint line shows depends on whether no controller was present at start: Accept and
    // Continue before Back, or the title-screen text before Back.
    const std::string text = Marks().IsControllerAbsentAtStart()
                                 ? TextByKey("FRONTEND_InfobarABtn") + " " + TextByKey("FRONTEND_Continue") + " " + back
                                 : TextByKey("FRONTEND_TitleScreen") + " " + back;
    info->SetText(text);
  }
}

void AcademyIntroScreen::OnLeave() {
  Screen::OnLeave();
  if (goingOn_)
    MenuVideo().SetMenuVideoEnabled(false);  // the clip plays alone
  else
    MenuVideo().SetMenuVideoFromSkin();  // the menus' own video again
}

void AcademyIntroScreen::UpdateActive(float) {
  ScreenScene* scene = GetScreenScene();
  // Restarts the stave whenever an active frame finds it stopped, so it loops. A scene without
  // that script gets nothing.
  if (scene && scene->HasScript(kAcademyTitleStave) && !scene->IsScriptRunning(kAcademyTitleStave))
    scene->RunCommand(kAcademyTitleStave);
}

void AcademyIntroScreen::HandleInput() {
  Pad* pad = GetActivePad();
  if (!pad) return;
  // Back first: Escape gives Back and Start in one frame.
  if (pad->IsPressed(PadButton::Back)) {
    if (GoBack()) PlaySoundEvent(SoundEvent::ProIntro);
  } else if (pad->IsPressed(PadButton::Accept) || pad->IsPressed(PadButton::Start)) {
    // goingOn_ is set, and the sound played, only when the change was taken.
    if (ChangeScreen(kNextScreen)) {
      goingOn_ = true;
      PlaySoundEvent(SoundEvent::ProIntro);
    }
  }
}

void AcademyIntroScreen::Render() {
  Screen::Render();
  DrawFadeQuad();
}

// --- AcademyMenu ----------------------------------------------------------------

AcademyMenuScreen::AcademyMenuScreen(std::string name, ScreenWorld world, AcademyMenuWorld academy)
    : Screen(name, "scripts/Acad_MM.lua", world), academy_(std::move(academy)), menu_(name, CursorMenuWorld(world)) {
  // The five buttons exist from the start with only the warm-ups enabled, and EnableItems sets the
  // rest on each entry. name was copied into the base instead of moved, because menu_ is built
  // from it afterwards.
  for (int i = 0; i < kAcademyMenuItems; ++i) {
    glSceneButtonMenuItem* item = menu_.AddButton(true);
    item->SetEnabled(i == 0);  // the lessons wait for their locks to be read
  }
  menu_.SetVertical(true);
  menu_.Select(0);
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

bool AcademyMenuScreen::ItemAvailable(int index) const {
  if (index < 0 || index >= kAcademyMenuItems) return false;
  ScreenManager* screens = GetScreenManager();
  if (!screens || !screens->FindScreen(Academy::kMenuTargets[index])) return false;
  // The warm-ups are never locked, and a null lessonLocked locks nothing. If lessonLocked(2)
  // returns true, the Accuracy item is disabled.
  return index == 0 || !academy_.lessonLocked || !academy_.lessonLocked(index);
}

bool AcademyMenuScreen::IsItemEnabled(int index) const {
  const MenuItem* item = menu_.GetItem(index);
  return item && item->IsEnabled();
}

void AcademyMenuScreen::EnableItems() {
  for (int i = 0; i < kAcademyMenuItems; ++i)
    if (MenuItem* item = menu_.GetItem(i)) item->SetEnabled(ItemAvailable(i));
}

void AcademyMenuScreen::RefreshMicrophones() {
  if (academy_.refreshMicrophones)
    academy_.refreshMicrophones();
  else
    Mics().RefreshMicrophones();
}

void AcademyMenuScreen::OnEnterBegin() {
  // The previous selection is read first so the highlight can return to it. If that item is now
  // disabled, StepToEnabled starts from it; a negative index starts at item 0.
  const int kept = menu_.GetSelectedIndex();
  RefreshMicrophones();
  Screen::OnEnterBegin();
  skipInput_ = false;
  goingOn_ = false;
  menu_.SetScene(SceneOf(*this));
  menu_.SetActive(false);
  menu_.Reset(true);
  EnableItems();
  int highlight = kept >= 0 ? kept : 0;
  if (!IsItemEnabled(highlight)) highlight = menu_.StepToEnabled(highlight, 1);
  menu_.MoveHighlightTo(highlight);
  PlayMenuVideo(MenuVideo());
  // The monitor starts for one singer and is then muted; each hook set in academy_ replaces its
  // default call.
  if (academy_.startMonitoring)
    academy_.startMonitoring(kMonitoredSingers);
  else
    Audio::StartMicMonitoring(kMonitoredSingers);
  if (academy_.muteMonitoring)
    academy_.muteMonitoring();
  else
    Audio::MuteMicMonitoring();
}

void AcademyMenuScreen::OnActive() {
  menu_.SetActive(true);
  menu_.RefreshHighlight();
}

void AcademyMenuScreen::OnExitBegin() {
  menu_.SetActive(false);
  menu_.OnDeactivate();
  Screen::OnExitBegin();
}

void AcademyMenuScreen::OnLeave() {
  menu_.SetScene(nullptr);
  Screen::OnLeave();
  // A lesson's clips and songs play alone; the menu starts its video again on return.
  if (goingOn_) MenuVideo().SetMenuVideoEnabled(false);
}

void AcademyMenuScreen::Update(float dt) {
  Screen::Update(dt);
  menu_.Update(dt);
}

void AcademyMenuScreen::UpdateActive(float dt) {
  menu_.UpdateAppear(dt);
  // While microphone 0 is absent, the box is shown again whenever it is not already showing, so a
  // Retry that finds nothing brings it back on the next frame.
  if (Mics().IsMicrophoneConnected(0)) return;
  MessageBoxW* box = GetMessageBox();
  if (box && !box->IsShowing())
    box->ShowTwoButtons(TextByKey(kInsertMicrophoneKey), kRetryLabelId, kQuitLabelId,
                        &AcademyMenuScreen::OnMicrophoneAnswer, this);
}

void AcademyMenuScreen::OnMicrophoneAnswer(void* context, int answer) {
  auto* menu = static_cast<AcademyMenuScreen*>(context);
  if (!menu) return;
  // Answer 1 leaves for the return screen, or for SinglePlayer when none is set; any other answer
  // retries.
  if (answer == 1) {
    const std::string back = menu->Marks().GetReturnScreen();
    menu->Leave(back.empty() ? std::string(kSinglePlayerName) : back);
  } else {
    menu->RefreshMicrophones();
    menu->skipInput_ = true;  // the answer's press is not a choice in the menu
  }
}

void AcademyMenuScreen::Leave(const std::string& name) {
  // The skin's video is restored only when the change was taken.
  if (!ChangeScreen(name)) return;
  // The menus below play the skin's own video again.
  MenuVideo().SetMenuVideoFromSkin();
}

void AcademyMenuScreen::HandleInput() {
  // Swallows exactly one frame of input after a Retry.
  if (skipInput_) {
    skipInput_ = false;
    return;
  }
  Pad* pad = GetActivePad();
  if (!pad) return;
  if (pad->IsPressed(PadButton::Back)) {
    // Back leaves without setting goingOn_, so OnLeave keeps the video on and Leave restores the
    // skin's video.
    menu_.OnBack();
    Leave(kSinglePlayerName);
  } else if (pad->IsPressed(PadButton::Accept)) {
    // A mouse click counts only while the pointer is over the selected item.
    if (pad->IsAcceptFromMouse() && !menu_.IsPointerOverSelection()) return;
    const int index = menu_.GetSelectedIndex();
    // A disabled item leads nowhere: its chain was not built or is locked.
    if (!IsItemEnabled(index)) {
      PlaySoundEvent(SoundEvent::NoSelect);
      return;
    }
    if (ChangeScreen(Academy::kMenuTargets[index])) {
      PlaySoundEvent(SoundEvent::MenuSelect);
      goingOn_ = true;
    }
  }
}

void AcademyMenuScreen::Render() {
  Screen::Render();
  DrawFadeQuad();
}

}  // namespace Frontend
