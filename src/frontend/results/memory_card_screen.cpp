/*
 * Runs the start-up save check as a message-box screen with a state machine advanced by Enter.
 * Each state asks the save layer to check, load, verify, create or delete the save, or shows a
 * yes/no or failure box. The save layer's callbacks (OnRequestDone) and the box answers (OnAnswer)
 * move on by calling Enter again, and every state entered is appended to trail_. HandleInput
 * starts the chain from Start and changes to the target screen once Done is reached. OnLeave
 * resets the profile unless a load succeeded, then restores the menu video and title overlay.
 */
#include "frontend/results/memory_card_screen.h"

#include "app/clock.h"
#include "content/player_profile.h"
#include "data/save_file.h"

namespace Frontend {

namespace {

// The lambdas capture the pointer and skin services, so the cursor and text font are looked up
// each time the box asks for them; a missing service yields null.
MessageBoxWorld BoxWorldOf(const ScreenWorld& world) {
  MessageBoxWorld box;
  box.activePad = world.activePad;
  box.frameDelta = world.frameDelta;
  PointerService* pointer = world.services.pointer;
  SkinService* skins = world.services.skins;
  box.cursorSource = [pointer]() -> Cursor* { return pointer ? pointer->GetCursor() : nullptr; };
  box.text = world.textById;
  box.font = [skins]() -> Font* { return skins ? skins->GetTextFont() : nullptr; };
  return box;
}

// The box draws itself: no scene.
ScreenWorld BoxScreenWorld(ScreenWorld world) {
  world.makeScene = nullptr;
  return world;
}

}  // namespace

MemoryCardScreen::MemoryCardScreen(std::string name, std::string target, ScreenWorld world)
    : MessageBoxW(std::move(name), BoxScreenWorld(world), BoxWorldOf(world)), target_(std::move(target)) {
  SetFadeDurations(0.0f, 0.0f);
}

void MemoryCardScreen::OnEnterBegin() {
  MessageBoxW::OnEnterBegin();
  // Each entry starts over from Start with no loaded profile and an empty trail; the first
  // HandleInput then enters CheckExists.
  SetSaveStatusCallback(&MemoryCardScreen::ShowSystemMessage, this);
  profileLoaded_ = false;
  state_ = MemoryCardState::Start;
  trail_.clear();
}

void MemoryCardScreen::ShowSystemMessage(void* context, int message, int, int, int, int,
                                         void (*)(void* context, int answer)) {
  auto* screen = static_cast<MemoryCardScreen*>(context);
  // The save layer only ever says "done"; a box of the check is never open
  // while a request runs, so this closes nothing that shows.
  if (screen && message == 0 && screen->IsShowing()) screen->Close();
}

void MemoryCardScreen::Enter(MemoryCardState state) {
  state_ = state;
  trail_.push_back(state);
  switch (state) {
    case MemoryCardState::CheckExists:
      RequestCheckSaveExists(&MemoryCardScreen::OnRequestDone, this);
      break;
    case MemoryCardState::Verify:
      RequestVerifySave(&MemoryCardScreen::OnRequestDone, this);
      break;
    case MemoryCardState::NoOp:
      RequestSaveNoOp(&MemoryCardScreen::OnRequestDone, this);
      break;
    case MemoryCardState::AskCreate:
      ShowTwoButtons(TextById(kAskCreateText), kAskCreateYes, kAskCreateNo, &MemoryCardScreen::OnAnswer, this);
      break;
    case MemoryCardState::Create: {
      // Preset to failure. OnRequestDone overwrites it while state_ is Create, so a write whose
      // callback has not reported by the time SaveProfile returns is treated as failed.
      createResult_ = kSaveResultWriteFailed;
      ::SaveProfile(&MemoryCardScreen::OnRequestDone, this);
      // The other settings go with the profile once its write has returned.
      const bool settings = Saving().SaveOtherSettings();
      // A write that failed is told, never passed over in silence.
      if (createResult_ == kSaveResultOk) {
        if (PlayerProfile* profile = GetProfile()) profile->SetSavingEnabled(true);
        if (settings)
          Enter(MemoryCardState::Done);
        else
          TellFailure(TextByKey(kSettingsFailedKey), MemoryCardState::Done);
      } else {
        TellFailure(TextByKey(kCreateFailedKey), MemoryCardState::SavingOff);
      }
      break;
    }
    case MemoryCardState::TellFailure:
      break;
    case MemoryCardState::SavingOff:
      // Reached from a declined creation or after the failure box for a failed creation; it
      // disables saving and finishes the chain.
      if (PlayerProfile* profile = GetProfile()) profile->SetSavingEnabled(false);
      Enter(MemoryCardState::Done);
      break;
    case MemoryCardState::Load:
      RequestLoadProfile(&MemoryCardScreen::OnRequestDone, this);
      break;
    case MemoryCardState::AskDamaged:
      ShowTwoButtons(TextById(kAskDamagedText), kAskDamagedRetry, kAskDamagedDelete, &MemoryCardScreen::OnAnswer, this);
      break;
    case MemoryCardState::Delete:
      RequestDeleteSave(&MemoryCardScreen::OnRequestDone, this);
      break;
    case MemoryCardState::Start:
    case MemoryCardState::Done:
    case MemoryCardState::Gone:
      break;
  }
}

void MemoryCardScreen::OnRequestDone(void* context, int result, int) {
  auto* screen = static_cast<MemoryCardScreen*>(context);
  if (!screen) return;
  PlayerProfile* profile = screen->GetProfile();
  switch (screen->state_) {
    case MemoryCardState::CheckExists:
      // Any other check result leaves the state at CheckExists with nothing further requested.
      if (result == kSaveResultOk)
        screen->Enter(MemoryCardState::Load);
      else if (result == kSaveResultNoSave)
        screen->Enter(MemoryCardState::Verify);
      break;
    case MemoryCardState::Verify:
      // Verify moves on whatever its result.
      screen->Enter(MemoryCardState::NoOp);
      break;
    case MemoryCardState::NoOp:
      if (result == kSaveResultOk) screen->Enter(MemoryCardState::AskCreate);
      break;
    case MemoryCardState::Create:
      screen->createResult_ = result;  // acted on once the other settings are written too
      break;
    case MemoryCardState::Load:
      // Saving is enabled after any load attempt, good or damaged.
      if (profile) profile->SetSavingEnabled(true);
      if (result == kSaveResultOk) {
        screen->profileLoaded_ = true;
        screen->Enter(MemoryCardState::Done);
      } else {
        screen->Enter(MemoryCardState::AskDamaged);
      }
      break;
    case MemoryCardState::Delete:
      // After a delete, the chain goes back to the existence check.
      screen->Enter(MemoryCardState::CheckExists);
      break;
    default:
      break;
  }
}

void MemoryCardScreen::TellFailure(const std::string& text, MemoryCardState then) {
  // afterFailure_ is stored and state_ is set before the box shows, so OnAnswer finds TellFailure
  // and enters the stored state whichever button was answered.
  afterFailure_ = then;
  Enter(MemoryCardState::TellFailure);
  ShowOneButton(text, kSaveFailedOkId, &MemoryCardScreen::OnAnswer, this);
}

void MemoryCardScreen::OnAnswer(void* context, int answer) {
  auto* screen = static_cast<MemoryCardScreen*>(context);
  if (!screen) return;
  if (screen->state_ == MemoryCardState::TellFailure)
    screen->Enter(screen->afterFailure_);
  else if (screen->state_ == MemoryCardState::AskCreate)
    screen->Enter(answer == 0 ? MemoryCardState::Create : MemoryCardState::SavingOff);
  else if (screen->state_ == MemoryCardState::AskDamaged)
    screen->Enter(answer == 0 ? MemoryCardState::CheckExists : MemoryCardState::Delete);
}

void MemoryCardScreen::HandleInput() {
  MessageBoxW::HandleInput();  // an answer runs its chain of states in here
  if (state_ == MemoryCardState::Start) {
    Enter(MemoryCardState::CheckExists);  // a good save is done now, and left at the next frame
  } else if (state_ == MemoryCardState::Done) {
    // Moving to Gone first keeps later passes from changing screen again.
    state_ = MemoryCardState::Gone;
    ChangeScreen(target_);
  }
}

void MemoryCardScreen::Render() {
  MessageBoxW::Render();
  DrawFadeQuad();
}

void MemoryCardScreen::OnLeave() {
  MessageBoxW::OnLeave();
  if (PlayerProfile* profile = GetProfile()) {
    // Without a good load the profile is reset before the skin is applied.
    if (!profileLoaded_) profile->Reset();
    profile->ApplySkin();
  }
  MenuVideo().SetMenuVideoEnabled(true);
  MenuVideo().SetMenuVideoPaused(false);
  Marks().SetTitleOverlay(true);
  UpdateFrameTimer();
  // The title's first keys are kept for it, however quick the player.
  Saving().HoldInput(kInputPauseOnLeave);
}

}  // namespace Frontend
