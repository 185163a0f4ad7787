/*
 * Implements the screen base. Construction builds the scene through the world's maker. Update
 * drives the state machine: Entering fades in and waits on the enter scripts, Active runs
 * UpdateActive and then either HandleInput or holds back the key press, and Exiting fades out,
 * waits on the exit script and hands on through FinishExit. ChangeScreen and GoBack only record
 * where to go and start the exit, and SetState fires each hook once per real change of state. The
 * Hand*To functions start the change first and then give the target its play, which therefore
 * arrives before the target enters.
 */
#include "frontend/screen.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/pad.h"
#include "app/seam_fault.h"
#include "frontend/screen_manager.h"
#include "frontend/skin_layout.h"
#include "render/renderer2d.h"

namespace Frontend {

namespace {
// The fix texts reported when a gone screen asks to change or go back, and when the world has no
// manager.
constexpr const char* kNotEnteredFix =
    "change screens from the screen the manager has made current (ScreenManager::GetCurrentScreen), or from "
    "the screen's own update or input once it has entered; a screen set up from outside keeps the choice and "
    "acts on it when it is active";
constexpr const char* kNoManagerFix = "hand the screen the ScreenManager it is registered with in ScreenWorld::screens";
}  // namespace

Screen::Screen(std::string name, std::string scriptName, ScreenWorld world)
    : name_(std::move(name)), scriptName_(std::move(scriptName)), world_(std::move(world)) {
  // Without a maker scene_ stays null, and every use of the scene below checks for that.
  if (world_.makeScene) scene_ = world_.makeScene(scriptName_);
}

Screen::~Screen() = default;

namespace {
// The services of a world that lacks one: each class's own do-nothing bodies.
template <typename Service>
Service& Or(Service* service) {
  // There is one static per service type, shared by every screen whose world lacks that service,
  // so any state written into it is seen by all of them.
  static Service none;
  return service ? *service : none;
}
}  // namespace

MenuVideoService& Screen::MenuVideo() const { return Or(world_.services.menuVideo); }
const VideoService& Screen::Videos() const { return Or(world_.services.videos); }
PlaybackService& Screen::Playback() const { return Or(world_.services.playback); }
SkinService& Screen::Skinning() const { return Or(world_.services.skins); }
PointerService& Screen::Pointer() const { return Or(world_.services.pointer); }
MessageBoxW* Screen::GetMessageBox() const { return Or(world_.services.messageBox).GetMessageBox(); }
MicrophoneService& Screen::Mics() const { return Or(world_.services.microphones); }
SavingService& Screen::Saving() const { return Or(world_.services.saving); }
MenuMarksService& Screen::Marks() const { return Or(world_.services.marks); }

// These default bodies return function statics so that callers may keep the reference.
const SkinLayout& SkinService::GetSkinLayout() const {
  static const SkinLayout none;
  return none;
}

const std::string& MenuMarksService::GetReturnScreen() const {
  static const std::string none;
  return none;
}

bool Screen::StepFade(float dt, float duration, int direction) {
  // A zero duration jumps straight to the end and returns false, so enter and exit then wait only
  // on the scripts.
  if (duration == 0.0f) {
    fade_ = direction > 0 ? 1.0f : 0.0f;
    return false;
  }
  fade_ += dt / duration * static_cast<float>(direction);
  // The test is strict: a fade landing exactly on 0 or 1 is finished. For example, fade 0.9 plus
  // 0.1 / 0.3 gives 1.233, which is clamped to 1 and returns false.
  if (fade_ > 0.0f && fade_ < 1.0f) return true;
  if (fade_ > 1.0f) fade_ = 1.0f;
  if (fade_ < 0.0f) fade_ = 0.0f;
  return false;
}

bool Screen::ExitIsOver(bool fading) const {
  if (fading) return false;
  if (!scene_) return true;
  // Only one exit command is waited on: when the scene has OnExit, OnExit_Back is never checked.
  if (scene_->HasScript(kCommandOnExit)) return !scene_->IsScriptRunning(kCommandOnExit);
  if (scene_->HasScript(kCommandOnExitBack)) return !scene_->IsScriptRunning(kCommandOnExitBack);
  return true;
}

bool Screen::EnterIsOver(bool fading) const {
  if (fading) return false;
  if (!scene_) return true;
  // Every enter command the scene has must have left the running set before the screen turns
  // active.
  for (const char* command : {kCommandOnEnter, kCommandOnEnterNormal, kCommandOnEnterGig})
    if (scene_->HasScript(command) && scene_->IsScriptRunning(command)) return false;
  return true;
}

void Screen::Update(float dt) {
  // The scene advances before the state logic, so a script that finishes this frame already counts
  // as done.
  if (scene_) scene_->Update(dt);
  switch (state_) {
    case ScreenState::Exiting:
      if (ExitIsOver(StepFade(dt, fadeOut_, -1))) FinishExit();
      break;
    case ScreenState::Entering:
      if (EnterIsOver(StepFade(dt, fadeIn_, +1))) SetState(ScreenState::Active);
      break;
    case ScreenState::Active:
      UpdateActive(dt);
      if (!IsBusy()) {
        HandleInput();
      } else if (Pad* pad = GetActivePad()) {
        // Held back before anything after this update (a screen's lists)
        // reads it.
        pad->HoldBackKeyPress();
      }
      break;
    case ScreenState::Gone:
      break;
  }
}

void Screen::Render() {
  if (scene_) scene_->Render();
}

void Screen::OnEnterBegin() {
  if (scene_) scene_->Load();
}

void Screen::OnLeave() {
  if (scene_) scene_->Unload();
  if (leaveCallback_) leaveCallback_();
}

void Screen::OnExitBegin() {
  if (scene_) scene_->RunCommand(kCommandOnExit);
}

void Screen::QuitToMainMenu() {
  // The menu video restarts only when the change was accepted.
  if (ChangeScreen(kMainMenuName) && world_.restartMenuVideo) world_.restartMenuVideo();
}

void Screen::QuitToTitleScreen() {
  if (ChangeScreen(kTitleScreenName) && world_.restartMenuVideo) world_.restartMenuVideo();
}

bool Screen::ChangeScreen(const std::string& name) {
  if (state_ == ScreenState::Gone) {
    // It is not updated, so its exit would never finish and the change would
    // be lost.
    ReportSeamFault(("Screen " + name_ + " cannot change to " + name + " before it entered").c_str(), kNotEnteredFix);
    return false;
  }
  // With no manager the fault text points at ScreenWorld::screens rather than at the name.
  Screen* target = world_.screens ? world_.screens->FindScreen(name) : nullptr;
  if (!target) {
    ReportSeamFault(("Screen " + name_ + " cannot change to unknown screen " + name).c_str(),
                    world_.screens ? kUnknownScreenFix : kNoManagerFix);
    return false;
  }
  // A change to itself is refused with a printed message only, not a seam fault.
  if (target == this) {
    std::printf("Screen %s cannot change to itself\n", name_.c_str());
    return false;
  }
  // back_ is cleared so that FinishExit makes the target pending instead of going back.
  back_ = false;
  target_ = target;
  SetState(ScreenState::Exiting);
  return true;
}

// Without a frontend, id 374 reads "374".
std::string Screen::TextById(int id) const { return world_.textById ? world_.textById(id) : std::to_string(id); }

std::string Screen::TextByKey(const char* key) const {
  if (!key) return std::string();
  return world_.textByKey ? world_.textByKey(key) : std::string(key);
}

void Screen::TakeSong(std::shared_ptr<SongPlay> /*play*/) {
  // A screen off the song's road has no use for the song.
}

void Screen::TakeResults(std::shared_ptr<SongPlay> /*play*/) {
  // Nor for the results of one sung.
}

void Screen::TakeHighScoresVisit(const HighScoresVisit& /*visit*/) {
  // Nor for the names to be put in the high-score table.
}

bool Screen::GoBack() {
  if (state_ == ScreenState::Gone) {
    ReportSeamFault(("Screen " + name_ + " cannot go back before it entered").c_str(), kNotEnteredFix);
    return false;
  }
  if (!enteredFrom_ || enteredFrom_ == this) {
    std::printf("Screen %s has no screen to go back to\n", name_.c_str());
    return false;
  }
  back_ = true;
  SetState(ScreenState::Exiting);
  return true;
}

void Screen::SetState(ScreenState state) {
  // Setting the same state again returns early, so the hooks never refire.
  if (state == state_) return;
  state_ = state;
  switch (state) {
    case ScreenState::Entering:
      // Entering starts fully black (0), and Exiting starts fully shown (1) and fades down.
      fade_ = 0.0f;
      OnEnterBegin();
      break;
    case ScreenState::Exiting:
      fade_ = 1.0f;
      OnExitBegin();
      break;
    case ScreenState::Gone:
      OnLeave();
      break;
    case ScreenState::Active:
      OnActive();
      break;
  }
}

void Screen::FinishExit() {
  // With no manager nothing is handed on, and the screen stays Exiting.
  if (!world_.screens) return;
  if (back_)
    world_.screens->GoBack();
  else
    world_.screens->SetPendingScreen(target_);
}

// For example, fade 0.5 gives 127.5, which truncates to 127.
int Screen::GetFadeAlpha() const { return static_cast<int>(255.0f - fade_ * 255.0f); }

void Screen::DrawFadeQuad() const {
  if (state_ != ScreenState::Entering && state_ != ScreenState::Exiting) return;
  // The caller's draw colour is saved here and restored after the quad.
  const uint32_t previous = GetDrawColour();
  SetBlendMode(kBlendAlpha);
  BindTexture(GetWhiteTexture());
  // Only the low byte carries the alpha; the other colour bytes stay zero.
  SetDrawColour(static_cast<uint32_t>(GetFadeAlpha()) & 0xFFu);
  DrawQuad(0.0f, 0.0f, 0.0f, kLayoutWidth, kLayoutHeight);
  SetDrawColour(previous);
}

bool HandSongTo(Screen& from, std::shared_ptr<SongPlay> play, const std::string& name) {
  // The null play is checked before ChangeScreen, so a null play starts no exit.
  if (!play || !from.ChangeScreen(name)) return false;
  Screen* next = from.GetTarget();
  // The target now holds the play before it enters, since the manager switches screens only at its
  // next update.
  next->TakeSong(std::move(play));
  return true;
}

bool HandResultsTo(Screen& from, std::shared_ptr<SongPlay> play, const std::string& name) {
  if (!play || !from.ChangeScreen(name)) return false;
  Screen* next = from.GetTarget();
  // The play is copied rather than moved, so the caller's pointer also keeps it alive until the
  // call returns.
  next->TakeResults(play);
  return true;
}

bool HandHighScoresVisitTo(Screen& from, const HighScoresVisit& visit, const std::string& name) {
  // The visit is a reference, so only a refused change stops the hand-over.
  if (!from.ChangeScreen(name)) return false;
  Screen* next = from.GetTarget();
  next->TakeHighScoresVisit(visit);
  return true;
}

}  // namespace Frontend
