#include "frontend/flow/song_select_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/pad.h"
#include "content/content_database.h"
#include "data/strings.h"
#include "frontend/flow/preview_video_source.h"
#include "frontend/flow/song_preview.h"
#include "frontend/flow/song_wheel.h"
#include "frontend/flow/song_wheel_list.h"
#include "frontend/message_box.h"
#include "frontend/song_play.h"
#include "frontend/sound_events.h"
#include "scene/component.h"

namespace Frontend {

namespace N = SongSelectNode;

namespace {

constexpr const char* kCommandRollOut = "OnSoloMenuRollout";
constexpr const char* kCommandRollIn = "OnSoloMenuRollin";
constexpr const char* kShowGigButtonPrefix = "ShowGigButton";

// What the shared list still held when the process ended under it: kept
// reachable here, and never torn down.
struct LeftAtExit {
  CoverJobs* coverJobs = nullptr;
  SongWheelList* list = nullptr;
};
LeftAtExit leftAtExit;

// The song list every song-select screen shares, and how many screens hold it.
struct SharedList {
  int users = 0;
  std::unique_ptr<CoverJobs> coverJobs;  // outlives the list, which borrows it
  std::unique_ptr<SongWheelList> list;
  ~SharedList() {
    if (users == 0) return;
    // Screens still hold the list: exit() came from inside a frame (Xlib calls
    // it when the display goes away). The wheel the list would empty may be
    // gone already and the process is ending, so nothing is emptied.
    leftAtExit.list = list.release();
    leftAtExit.coverJobs = coverJobs.release();
  }
};
SharedList& Shared() {
  static SharedList shared;
  return shared;
}

SongSelectKind ModeOfName(const std::string& name) {
  const SongSelectMode* row = FindSongSelectModeByName(name);
  return row ? row->mode : SongSelectKind::kSolo;
}

}  // namespace

SongWheelList* GetSongWheelList() { return Shared().list.get(); }

SongSelectScreen::SongSelectScreen(std::string name, ScreenWorld world, SongSelectWorld songSelect)
    : Screen(name, kSongSelectScript, world),
      songSelect_(std::move(songSelect)),
      pointer_(CursorMenuWorld(world)),
      registeredMode_(ModeOfName(name)),
      menu_(registeredMode_),
      view_(GetName(), GetScreenScene()) {
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
  SharedSongPreview::Acquire(GetWorld().services.videos);
  SharedList& shared = Shared();
  if (shared.users++ == 0) {
    // Without a maker the covers decode at once on the main thread.
    shared.coverJobs = songSelect_.makeCoverJobs ? songSelect_.makeCoverJobs() : nullptr;
    shared.list = std::make_unique<SongWheelList>(songSelect_.covers, shared.coverJobs.get());
  }
}

SongSelectScreen::~SongSelectScreen() {
  SharedList& shared = Shared();
  if (--shared.users == 0) {
    shared.list.reset();  // empties the wheel before its covers go
    shared.coverJobs.reset();
    Wheel().SetTickSound(nullptr);
  }
  SharedSongPreview::Release();
}

// --- The scene -------------------------------------------------------------------

void SongSelectScreen::RunCommand(const std::string& command) {
  if (ScreenScene* scene = GetScreenScene()) scene->RunCommand(command);
}

SongBarrel& SongSelectScreen::Wheel() const {
  if (SongBarrel* shared = songSelect_.wheel ? songSelect_.wheel() : nullptr) return *shared;
  if (!ownWheel_) ownWheel_ = std::make_unique<SongBarrel>();
  return *ownWheel_;
}

const Song* SongSelectScreen::GetFrontSong() const { return Wheel().GetCurrentSong(); }

bool SongSelectScreen::CanStartFrontSong() const {
  const Song* front = GetFrontSong();
  return front && SongHasChosenParts(menu_.GetMode(), *front, menu_.GetChoices());
}

// --- Entry and exit ----------------------------------------------------------------

void SongSelectScreen::OnEnterBegin() {
  // The previews need the menu's video closed; its tiles stay behind the wheel.
  MenuVideo().SetMenuVideoPaused(true);
  Playback().MuteAllVideos();
  Mics().RefreshMicrophones();
  Screen::OnEnterBegin();
  skipInput_ = false;
  micBoxShown_ = false;
  backFromChooser_ = sentToChooser_;
  sentToChooser_ = false;
  goingBack_ = false;
  arrowHeld_[0] = arrowHeld_[1] = false;
  hoverRow_ = -1;

  const int connected = Mics().CountConnectedMicrophones();
  const MenuResponse entry = menu_.Enter(connected);
  const SongSelectMode& row = menu_.GetModeRow();
  view_.BeginVisit(this, row);

  BuildSongList();
  SongBarrel& wheel = Wheel();
  wheel.Reset(IsWideScreen(), frontItem_);  // where the player left it, the song just sung
  wheel.SetTickSound([this] { PlaySoundEvent(SoundEvent::CarFast); });
  if (SongPreview* preview = Preview()) preview->Reset();
  Apply(entry);
  StartMonitoring();
}

void SongSelectScreen::OnExitBegin() {
  if (SongPreview* preview = Preview()) preview->Cancel();
  if (goingBack_) {
    RunCommand(kCommandOnExitBack);
    MenuVideo().SetMenuVideoPaused(false);
  } else {
    Screen::OnExitBegin();
  }
}

void SongSelectScreen::OnLeave() {
  // Every other screen steers with the stick as with the d-pad.
  if (Pad* pad = GetActivePad()) pad->SetStickMode(0, StickMode::Directions);
  StopMonitoring();
  const Screen* target = GetTarget();
  const bool toReturn = goingBack_ || (target && target->GetName() == Marks().GetReturnScreen());
  if (!toReturn) MenuVideo().SetMenuVideoEnabled(true);
  frontItem_ = std::max(0, Wheel().GetFrontItem());
  Wheel().SetTickSound(nullptr);
  Screen::OnLeave();
  if (menu_.GetModeRow().gig) PlaySoundEvent(SoundEvent::MenuTransitionOff);
  view_.EndVisit();
}

void SongSelectScreen::CreateDeviceResources() {
  BuildSongList();
  // Rebuilt during a visit (the display changed): the wheel starts again.
  if (GetState() != ScreenState::Gone) Wheel().Reset(IsWideScreen());
}

void SongSelectScreen::ReleaseDeviceResources() {
  if (SongWheelList* list = GetSongWheelList()) list->Release();
  view_.ReleaseFrame();
}

void SongSelectScreen::BuildSongList() {
  SongWheelList* list = GetSongWheelList();
  const ContentDatabase* content = GetContent();
  if (list && content && !list->IsBuilt()) list->Build(*content, GetLanguage(), &Wheel());
}

// --- Microphones ---------------------------------------------------------------------

MicrophoneState SongSelectScreen::Microphones() const {
  MicrophoneState state;
  state.connected = Mics().CountConnectedMicrophones();
  state.first = Mics().IsMicrophoneConnected(0);
  state.second = Mics().IsMicrophoneConnected(1);
  return state;
}

bool SongSelectScreen::MicrophonesOk() const {
  // Without a frontend there is no box to ask with and no game to start.
  if (!GetWorld().services.microphones) return true;
  return MicrophonesSatisfy(menu_.GetMode(), Microphones());
}

void SongSelectScreen::StartMonitoring() {
  if (songSelect_.startMonitoring) songSelect_.startMonitoring(menu_.GetModeRow().singers);
}

void SongSelectScreen::StopMonitoring() {
  if (songSelect_.stopMonitoring) songSelect_.stopMonitoring();
}

void SongSelectScreen::ShowMicrophoneBox() {
  MessageBoxW* box = GetMessageBox();
  if (!box || box->IsShowing()) return;
  micBoxShown_ = true;
  StopMonitoring();
  box->ShowTwoButtons(TextByKey(MicrophonePromptKey(menu_.GetMode(), Microphones())), kMicrophoneRetryLabel,
                      kMicrophoneLeaveLabel, &SongSelectScreen::MicrophoneBoxAnswer, this);
}

void SongSelectScreen::MicrophoneBoxAnswer(void* context, int answer) {
  static_cast<SongSelectScreen*>(context)->OnMicrophoneBoxAnswer(answer);
}

void SongSelectScreen::OnMicrophoneBoxAnswer(int answer) {
  micBoxShown_ = false;
  if (answer == kMicrophoneLeaveAnswer) {
    Leave();
    return;
  }
  Mics().RefreshMicrophones();
  StartMonitoring();
  switch (AnswerMicrophonePrompt(menu_.GetMode(), answer, Microphones())) {
    case MicrophonePromptOutcome::kChooseMicrophone:
      sentToChooser_ = ChangeScreen(kChooseMicrophoneName);
      break;
    case MicrophonePromptOutcome::kRetry:
    case MicrophonePromptOutcome::kLeave:
      skipInput_ = true;
      break;
  }
}

// --- Each frame ----------------------------------------------------------------------

void SongSelectScreen::Update(float dt) {
  lastDt_ = dt;
  Screen::Update(dt);
  Wheel().Update(dt);
  if (SongWheelList* list = GetSongWheelList()) list->UpdateCovers(dt);
  if (GetState() == ScreenState::Entering || GetState() == ScreenState::Exiting)
    view_.RefreshPartTexts(menu_, GetFrontSong());
}

void SongSelectScreen::UpdateActive(float dt) {
  if (!MicrophonesOk()) {
    if (backFromChooser_) {
      // Back from choosing a microphone without the one this mode needs: the
      // player has seen the box and tried; on back to the menu they came from.
      backFromChooser_ = false;
      Leave();
    } else {
      ShowMicrophoneBox();
    }
    return;
  }
  backFromChooser_ = false;
  ScreenScene* scene = GetScreenScene();
  // A roll animation the script lacks counts as finished, so the menu never waits for it.
  auto finished = [scene](const char* command) {
    return !scene || !scene->HasScript(command) || !scene->IsScriptRunning(command);
  };
  if (menu_.GetView() == SongSelectView::kRollingOut && finished(kCommandRollOut)) {
    menu_.RollOutFinished();
    view_.RefreshView(menu_, GetFrontSong());
  } else if (menu_.GetView() == SongSelectView::kRollingIn && finished(kCommandRollIn)) {
    menu_.RollInFinished();
    view_.RefreshView(menu_, GetFrontSong());
  }
  PulseHighlight(dt);
  if (SongPreview* preview = Preview()) {
    const bool menuVideo = !MenuVideo().IsMenuVideoStopped();
    preview->Step(dt, Wheel().IsMoving(), menuVideo, GetFrontSong());
  }
  float levels[2] = {};
  for (int mic = 0; mic < 2; ++mic) levels[mic] = songSelect_.microphoneLevel ? songSelect_.microphoneLevel(mic) : 0.0f;
  view_.ShowMicrophoneLevels(levels);
  if (menu_.GetModeRow().singers == 2) view_.SetVisible(N::kMic2Off, !Microphones().second);
}

void SongSelectScreen::PulseHighlight(float dt) {
  const SongSelectView view = menu_.GetView();
  const char* plate = view == SongSelectView::kGigStart ? N::kGigStartDisabled : N::kStartDisabled;
  const bool button = view == SongSelectView::kStartButton || view == SongSelectView::kGigStart;
  view_.Pulse(dt, menu_, button && PointerOver(plate));
}

// --- Input ---------------------------------------------------------------------------

bool SongSelectScreen::PointerAt(float* x, float* y) const { return pointer_.pointer && pointer_.pointer(x, y); }

bool SongSelectScreen::PointerOver(std::string_view name) {
  glScene::Node* node = view_.Find(name);
  if (!node || !node->IsVisible()) return false;
  float x = 0.0f, y = 0.0f;
  if (!PointerAt(&x, &y)) return false;
  const Box3 box = node->GetBounds();
  return x >= box.minimum.x && x <= box.maximum.x && y >= box.minimum.y && y <= box.maximum.y;
}

int SongSelectScreen::PointedRow(bool parts) {
  for (int row = 0; row < 3; ++row) {
    const N::NumberedName button = N::Numbered(N::kPartButtonFormat, row + 1);
    const std::string_view name = parts ? std::string_view(button)
                                        : std::string_view(row == 0   ? N::kDifficultyEasy
                                                           : row == 1 ? N::kDifficultyMedium
                                                                      : N::kDifficultyHard);
    if (PointerOver(name)) return row;
  }
  return -1;
}

void SongSelectScreen::TurnWheel(float dt, Pad* pad) {
  SongBarrelInput input;
  // Every press turns one song on, however short; a key held turns on.
  input.up = pad->IsHeld(PadButton::Up);
  input.down = pad->IsHeld(PadButton::Down);
  input.presses = WheelNotchesTowardsUser(pad->GetMouseWheelDelta()) + (pad->IsPressed(PadButton::Down) ? 1 : 0) -
                  (pad->IsPressed(PadButton::Up) ? 1 : 0);
  input.stickY = pad->GetStickAxis(0, 1);
  const char* arrows[2] = {N::kArrowTop, N::kArrowBottom};
  for (int i = 0; i < 2; ++i) {
    const bool over = PointerOver(arrows[i]);
    if (pad->IsPressed(PadButton::Accept) && pad->IsAcceptFromMouse() && over) arrowHeld_[i] = true;
    if (!pad->IsHeld(PadButton::Accept) || !over) arrowHeld_[i] = false;
    // The lit arrow: under the pointer, or on the stick's side.
    float lit = over ? 1.0f : 0.0f;
    const float stick = input.stickY;
    const bool stickSide = i == 0 ? stick < -kStickDeadZone : stick > kStickDeadZone;
    if (stickSide) {
      const float beyond = std::fabs(stick) - kStickDeadZone;
      lit = std::max(lit, std::min(1.0f, beyond * beyond * SongBarrel::kStickGain));
    }
    if (glScene::Node* node = view_.Find(arrows[i])) node->SetColorChannel(glScene::kChannelAlpha, lit);
  }
  input.arrowUp = arrowHeld_[0];
  input.arrowDown = arrowHeld_[1];
  Wheel().Step(dt, input);
}

bool SongSelectScreen::IsBusy() const {
  // The frame a box was answered in is spent in HandleInput even then, so the
  // skip it asks for falls on no key pressed after.
  if (skipInput_) return false;
  const SongSelectView view = menu_.GetView();
  return view == SongSelectView::kRollingOut || view == SongSelectView::kRollingIn;
}

void SongSelectScreen::HandleInput() {
  // No first frame is swallowed: a press comes once, and the press that
  // chose this screen came while it was not yet taking input.
  if (skipInput_) {
    skipInput_ = false;
    return;
  }
  Pad* pad = GetActivePad();
  if (!pad || micBoxShown_ || !MicrophonesOk()) return;
  const SongSelectView view = menu_.GetView();
  const Song* front = GetFrontSong();
  const bool mouseAccept = pad->IsPressed(PadButton::Accept) && pad->IsAcceptFromMouse();

  if (view == SongSelectView::kBrowse) {
    TurnWheel(lastDt_, pad);
    if (pad->IsPressed(PadButton::Back)) {
      Apply(menu_.Press(MenuPress::kBack, front));
    } else if (mouseAccept) {
      // The pointer acts on what it is over: the front cover, or the gig's start.
      if (PointerOver(N::kGigStartDisabled))
        Apply(menu_.ClickStart(front));
      else if (PointerOver(N::kCarouselHighlight))
        Apply(menu_.Press(MenuPress::kAccept, front));
    } else if (pad->IsPressed(PadButton::Accept)) {
      Apply(menu_.Press(MenuPress::kAccept, front));
    } else if (pad->IsPressed(PadButton::Left)) {
      Apply(menu_.Press(MenuPress::kLeft, front));
    } else if (pad->IsPressed(PadButton::Right)) {
      Apply(menu_.Press(MenuPress::kRight, front));
    }
    return;
  }

  // The columns follow the pointer.
  const bool parts = view == SongSelectView::kPartColumn;
  if (parts || view == SongSelectView::kDifficultyColumn) {
    const int row = PointedRow(parts);
    if (row >= 0 && pad->HasCursorMoved() && row != hoverRow_) {
      hoverRow_ = row;
      view_.PointRowMarker(parts, row);
    }
  }
  const int32_t wheel = pad->GetMouseWheelDelta();
  if (pad->IsPressed(PadButton::Back)) {
    Apply(menu_.Press(MenuPress::kBack, front));
  } else if (mouseAccept) {
    const char* start =
        menu_.GetModeRow().gig && view == SongSelectView::kGigStart ? N::kGigStartDisabled : N::kStartDisabled;
    if (PointerOver(start)) {
      Apply(menu_.ClickStart(front));
    } else if (parts || view == SongSelectView::kDifficultyColumn) {
      const int row = PointedRow(parts);
      if (row >= 0) Apply(menu_.Pick(row, front));
    }
  } else if (pad->IsPressed(PadButton::Accept)) {
    Apply(menu_.Press(MenuPress::kAccept, front));
  } else if (pad->IsPressed(PadButton::Up) || wheel > 0) {
    Apply(menu_.Press(MenuPress::kUp, front));
  } else if (pad->IsPressed(PadButton::Down) || wheel < 0) {
    Apply(menu_.Press(MenuPress::kDown, front));
  } else if (pad->IsPressed(PadButton::Left)) {
    Apply(menu_.Press(MenuPress::kLeft, front));
  } else if (pad->IsPressed(PadButton::Right)) {
    Apply(menu_.Press(MenuPress::kRight, front));
  }
}

void SongSelectScreen::Apply(const MenuResponse& response) {
  for (int sound : response.sounds) PlaySoundEvent(sound);
  const Song* front = GetFrontSong();
  for (const std::string& command : response.commands) {
    if (command.rfind(kShowGigButtonPrefix, 0) == 0 && front) {
      const int n = std::atoi(command.c_str() + std::string(kShowGigButtonPrefix).size());
      view_.ShowGigSong(n, *front);
    }
    RunCommand(command);
  }
  if (Pad* pad = GetActivePad()) pad->SetStickMode(0, menu_.IsStickDpad() ? StickMode::Directions : StickMode::None);
  if (response.viewChanged) {
    hoverRow_ = -1;
    view_.RefreshView(menu_, front);
  } else if (response.choicesChanged) {
    view_.RefreshMarkers(menu_, front);
    view_.RefreshStartButton(menu_, front);
  }
  switch (response.action) {
    case MenuAction::kLeave:
      Leave();
      break;
    case MenuAction::kStart:
    case MenuAction::kStartGig:
      SetUpGame();
      break;
    case MenuAction::kNone:
      break;
  }
}

void SongSelectScreen::Leave() {
  view_.SetAlpha(N::kArrowTop, 0);
  view_.SetAlpha(N::kArrowBottom, 0);
  const std::string back = Marks().GetReturnScreen();
  goingBack_ = true;
  // Straight back to the menu it came from keeps that menu's highlight.
  const Screen* from = GetEnteredFrom();
  if (back.empty() || (from && from->GetName() == back)) {
    if (GoBack()) return;
  }
  if (back.empty() || !ChangeScreen(back)) goingBack_ = false;
}

// --- Starting ------------------------------------------------------------------------

void SongSelectScreen::TakeSong(std::shared_ptr<SongPlay> play) { handed_ = std::move(play); }

void SongSelectScreen::SetUpGame() {
  const SongSelectMode& row = menu_.GetModeRow();
  if (row.gig) {
    StartGig();
    return;
  }
  // A team round goes on in the team game's play; any other song is a play of
  // its own.
  StartSong(IsTeamMode(row.gameMode) && handed_ ? handed_ : std::make_shared<SongPlay>());
}

void SongSelectScreen::StartSong(std::shared_ptr<SongPlay> play) {
  switch (SetUpGameFor(menu_.GetMode(), Microphones(), GetFrontSong(), menu_.GetChoices(), &play->game.setup)) {
    case StartResult::kStarted:
      PlaySoundEvent(SoundEvent::LyrvanStart);
      HandSongTo(*this, std::move(play), kSongSelectGameScreen);
      break;
    case StartResult::kNeedMicrophones:
      ShowMicrophoneBox();
      break;
    default:
      break;  // no song, or a part it lacks: nothing starts
  }
}

void SongSelectScreen::StartGig() {
  const GigSongList& songs = menu_.GetGigList();
  if (songs.GetCount() == 0) return;
  if (!songSelect_.startGig) {
    std::printf("Song select %s: no gig can start yet\n", GetName().c_str());
    return;
  }
  auto play = std::make_shared<SongPlay>();
  const std::string first = songSelect_.startGig(songs, *play);
  if (first.empty()) {
    std::printf("Song select %s: the gig did not start\n", GetName().c_str());
    return;
  }
  GameSetup& setup = play->game.setup;
  setup.playerCount = songs.GetSingers();
  setup.autoplay = 0;
  setup.challenge = 0;
  setup.gig = 1;
  PlaySoundEvent(SoundEvent::LyrvanStart);
  HandSongTo(*this, std::move(play), first);
}

void SongSelectScreen::Render() {
  const float alpha = SongSelectDrawAlpha(GetState(), GetFade());
  view_.DrawWheel(Wheel(), alpha);
  view_.DrawPreview(Preview(), Wheel(), alpha);
  Screen::Render();
  if (GetState() == ScreenState::Active) view_.DrawSongTitle(GetFrontSong(), CanStartFrontSong());
  DrawFadeQuad();
}

}  // namespace Frontend
