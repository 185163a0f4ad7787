#include "frontend/flow/song_select_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/pad.h"
#include "audio/mic_monitor.h"
#include "content/content_database.h"
#include "data/strings.h"
#include "frontend/flow/preview_video_source.h"
#include "frontend/flow/song_preview.h"
#include "frontend/flow/song_wheel.h"
#include "frontend/flow/song_wheel_list.h"
#include "frontend/frontend_manager.h"
#include "frontend/sound_events.h"
#include "render/renderer2d.h"
#include "render/text.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "scene/scene.h"

namespace Frontend {

namespace N = SongSelectNode;

namespace {

constexpr const char* kCommandRollOut = "OnSoloMenuRollout";
constexpr const char* kCommandRollIn = "OnSoloMenuRollin";
constexpr const char* kShowGigButtonPrefix = "ShowGigButton";
constexpr const char* kTextFont = "fonts/text.fnt";
constexpr const char* kTitleFont = "fonts/title.fnt";
constexpr const char* kUnavailableKey = "SONGSELECT_Unavailable";
constexpr const char* kMic2Base = "mic2_base";  // the second microphone's dim icon

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kDisabledColour = 0x8A8AA0FFu;  // the palette's muted grey
constexpr uint32_t kHoverTint = 0xFFFFFFEEu;
constexpr int kBlendAlpha = 1;
constexpr float kLayoutWidth = 1707.0f;  // layout units

// Each row's label when its song part has no name of its own to show.
constexpr int kDefaultPartLabel[kSongPartCount] = {375, 245, 246};

// The song list every song-select screen shares, and how many screens hold it.
struct SharedList {
  int users = 0;
  std::unique_ptr<CoverJobs> coverJobs;  // outlives the list, which borrows it
  std::unique_ptr<SongWheelList> list;
};
SharedList& Shared() {
  static SharedList shared;
  return shared;
}

int ModeOfName(const std::string& name) {
  const SongSelectMode* row = FindSongSelectModeByName(name);
  return row ? row->mode : kSongSelectSolo;
}

// A numbered node name, made on the stack.
struct NumberedName {
  char text[96];
  operator std::string_view() const { return text; }
};

NumberedName Numbered(const char* format, int n) {
  NumberedName name;
  std::snprintf(name.text, sizeof(name.text), format, n);
  return name;
}

// Sine and Hermite easing of 0..1.
float EaseSine(float x) { return 1.0f - (std::cos(3.14159265f * x) + 1.0f) * 0.5f; }
float EaseHermite(float x) { return x * x * (3.0f - 2.0f * x); }

// A font of the skins (the frontend skin first, then the shared one).
::Font* SkinFont(const char* name) {
  FrontendManager* frontend = GetFrontendManager();
  return frontend ? frontend->SkinFont(name) : nullptr;
}

TextureHandle* SkinTexture(const char* name) {
  FrontendManager* frontend = GetFrontendManager();
  if (!frontend) return nullptr;
  for (glScene::Scene* skin : {frontend->GetFrontendSkinScene(), frontend->GetSharedSkinScene()}) {
    if (!skin) continue;
    if (auto* texture = skin->FindComponentAs<glScene::Texture>(name))
      if (texture->GetHandle()) return texture->GetHandle();
  }
  return nullptr;
}

uint32_t WithAlpha(uint32_t colour, int alpha) {
  return (colour & 0xFFFFFF00u) | static_cast<uint32_t>(std::clamp(alpha, 0, 255));
}

}  // namespace

SongWheelList* GetSongWheelList() { return Shared().list.get(); }

SongSelectScreen::SongSelectScreen(std::string name, ScreenWorld world, SongSelectWorld songSelect)
    : Screen(name, kSongSelectScript, world),
      songSelect_(std::move(songSelect)),
      pointer_(CursorMenuWorld(world)),
      registeredMode_(ModeOfName(name)),
      menu_(registeredMode_) {
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
  SharedSongPreview::Acquire();
  SharedList& shared = Shared();
  if (shared.users++ == 0) {
    shared.coverJobs = songSelect_.makeCoverJobs ? songSelect_.makeCoverJobs() : MakeCoverWorker();
    shared.list = std::make_unique<SongWheelList>(songSelect_.covers, shared.coverJobs.get());
  }
}

SongSelectScreen::~SongSelectScreen() {
  SharedList& shared = Shared();
  if (--shared.users == 0) {
    shared.list.reset();  // empties the wheel before its covers go
    shared.coverJobs.reset();
    GetSongBarrel().SetTickSound(nullptr);
  }
  SharedSongPreview::Release();
}

// --- The scene -------------------------------------------------------------------

glScene::Scene* SongSelectScreen::SceneNow() {
  ScreenScene* scene = GetScreenScene();
  return scene ? scene->GetScene() : nullptr;
}

glScene::Node* SongSelectScreen::Find(std::string_view name) {
  auto found = nodes_.find(name);
  if (found != nodes_.end()) return found->second;
  glScene::Scene* scene = SceneNow();
  if (!scene) return nullptr;  // between visits: nothing to find, nothing to report
  const std::string key(name);
  glScene::Node* node = scene->FindComponentAs<glScene::Node>(key);
  if (!node && missing_.insert(key).second)
    std::printf("Song select %s: the scene has no node %s\n", GetName().c_str(), key.c_str());
  nodes_.emplace(key, node);
  return node;
}

void SongSelectScreen::SetVisible(std::string_view name, bool visible) {
  if (glScene::Node* node = Find(name)) node->SetVisible(visible);
}

void SongSelectScreen::SetAlpha(std::string_view name, int alpha) {
  if (glScene::Node* node = Find(name)) node->SetColorChannel(glScene::kChannelAlpha, static_cast<float>(alpha) / 255.0f);
}

void SongSelectScreen::SetText(std::string_view name, const std::string& text) {
  if (auto* node = dynamic_cast<glScene::Text*>(Find(name))) node->SetText(text);
}

void SongSelectScreen::RunCommand(const std::string& command) {
  if (ScreenScene* scene = GetScreenScene()) scene->RunCommand(command);
}

const Song* SongSelectScreen::GetFrontSong() const { return GetSongBarrel().GetCurrentSong(); }

bool SongSelectScreen::CanStartFrontSong() const {
  const Song* front = GetFrontSong();
  return front && SongHasChosenParts(menu_.GetMode(), *front, menu_.GetChoices());
}

// --- Entry and exit ----------------------------------------------------------------

void SongSelectScreen::OnEnterBegin() {
  FrontendManager* frontend = GetFrontendManager();
  if (frontend) {
    // The previews need the menu's video closed; its tiles stay behind the wheel.
    frontend->SetMenuVideoPaused(true);
    frontend->MuteAllVideos();
    frontend->RefreshMicrophones();
  }
  Screen::OnEnterBegin();
  nodes_.clear();
  missing_.clear();
  titleLine_.clear();  // the catalogue or the language may have changed
  skipInput_ = false;
  micBoxShown_ = false;
  backFromChooser_ = sentToChooser_;
  sentToChooser_ = false;
  goingBack_ = false;
  pulse_ = kPulseTop;
  pulseFalling_ = true;
  arrowHeld_[0] = arrowHeld_[1] = false;
  hoverRow_ = -1;

  const int connected = frontend ? frontend->CountConnectedMicrophones() : 0;
  const MenuResponse entry = menu_.Enter(connected);
  const SongSelectMode& row = menu_.GetModeRow();
  SetText(N::kTitle, frontend ? frontend->StringByKey(row.titleKey) : row.titleKey);
  if (row.singers == 1) {
    for (const char* name : {N::kLeftBarP2, N::kRightBarP2, N::kPartMarkerP2, N::kPartMarkerBoth, N::kPartHighlightP2,
                             N::kDifficultyMarkerP2, N::kDifficultyMarkerBoth, N::kDifficultyHighlightP2, N::kMic2On,
                             N::kMic2Off, kMic2Base})
      SetVisible(name, false);
  }
  if (frontend) frontend->GetGameRecord().setup.gig = row.gig ? 1 : 0;
  if (!row.gig) SetVisible(N::kGigGroup, false);

  BuildSongList();
  SongBarrel& wheel = GetSongBarrel();
  wheel.Reset(IsWideScreen());
  wheel.SetTickSound([this] { PlaySoundEvent(SoundEvent::CarFast); });
  frameTexture_ = SkinTexture(kPreviewFrameTexture);
  if (SongPreview* preview = GetSongPreview()) preview->Reset();
  Apply(entry);
  StartMonitoring();
}

void SongSelectScreen::OnExitBegin() {
  if (SongPreview* preview = GetSongPreview()) preview->Cancel();
  if (goingBack_) {
    RunCommand(kCommandOnExitBack);
    if (FrontendManager* frontend = GetFrontendManager()) frontend->SetMenuVideoPaused(false);
  } else {
    Screen::OnExitBegin();
  }
}

void SongSelectScreen::OnLeave() {
  FrontendManager* frontend = GetFrontendManager();
  // Every other screen steers with the stick as with the d-pad.
  if (Pad* pad = GetActivePad()) pad->SetStickMode(0, StickMode::Directions);
  StopMonitoring();
  if (frontend) {
    const Screen* target = GetTarget();
    const bool toReturn = goingBack_ || (target && target->GetName() == frontend->GetReturnScreen());
    if (!toReturn) frontend->SetMenuVideoEnabled(true);
  }
  GetSongBarrel().SetTickSound(nullptr);
  Screen::OnLeave();
  if (menu_.GetModeRow().gig) PlaySoundEvent(SoundEvent::MenuTransitionOff);
  nodes_.clear();
  frameTexture_ = nullptr;
}

void SongSelectScreen::CreateDeviceResources() {
  BuildSongList();
  // Rebuilt during a visit (the display changed): the wheel starts again.
  if (GetState() != ScreenState::Gone) GetSongBarrel().Reset(IsWideScreen());
}

void SongSelectScreen::ReleaseDeviceResources() {
  if (SongWheelList* list = GetSongWheelList()) list->Release();
  frameTexture_ = nullptr;
}

void SongSelectScreen::BuildSongList() {
  SongWheelList* list = GetSongWheelList();
  const ContentDatabase* content = GetContentDatabase();
  if (list && content && !list->IsBuilt()) list->Build(*content, GetLanguage(), &GetSongBarrel());
}

// --- Microphones ---------------------------------------------------------------------

MicrophoneState SongSelectScreen::Microphones() const {
  MicrophoneState state;
  if (FrontendManager* frontend = GetFrontendManager()) {
    state.connected = frontend->CountConnectedMicrophones();
    state.first = frontend->IsMicrophoneConnected(0);
    state.second = frontend->IsMicrophoneConnected(1);
  }
  return state;
}

bool SongSelectScreen::MicrophonesOk() const {
  // Without a frontend there is no box to ask with and no game to start.
  if (!GetFrontendManager()) return true;
  return MicrophonesSatisfy(menu_.GetMode(), Microphones());
}

void SongSelectScreen::StartMonitoring() {
  const int singers = menu_.GetModeRow().singers;
  if (songSelect_.startMonitoring)
    songSelect_.startMonitoring(singers);
  else
    Audio::StartMicMonitoring(singers);
}

void SongSelectScreen::StopMonitoring() {
  if (songSelect_.stopMonitoring)
    songSelect_.stopMonitoring();
  else
    Audio::StopMicMonitoring();
}

void SongSelectScreen::ShowMicrophoneBox() {
  FrontendManager* frontend = GetFrontendManager();
  MessageBoxW* box = frontend ? frontend->GetMessageBox() : nullptr;
  if (!box || box->IsShowing()) return;
  micBoxShown_ = true;
  StopMonitoring();
  box->ShowTwoButtons(frontend->StringByKey(MicrophonePromptKey(menu_.GetMode(), Microphones())), kMicrophoneRetryLabel,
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
  if (FrontendManager* frontend = GetFrontendManager()) frontend->RefreshMicrophones();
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
  GetSongBarrel().Update(dt);
  if (SongWheelList* list = GetSongWheelList()) list->UpdateCovers(dt);
  if (GetState() == ScreenState::Entering || GetState() == ScreenState::Exiting) RefreshPartTexts();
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
    RefreshView();
  } else if (menu_.GetView() == SongSelectView::kRollingIn && finished(kCommandRollIn)) {
    menu_.RollInFinished();
    RefreshView();
  }
  Pulse(dt);
  FrontendManager* frontend = GetFrontendManager();
  if (SongPreview* preview = GetSongPreview()) {
    const bool menuVideo = frontend && !frontend->IsMenuVideoStopped();
    preview->Step(dt, GetSongBarrel().IsMoving(), menuVideo, GetFrontSong());
  }
  for (int mic = 0; mic < 2; ++mic) {
    const float level = songSelect_.microphoneLevel ? songSelect_.microphoneLevel(mic) : Audio::GetMicMonitorLevel(mic);
    SetAlpha(mic == 0 ? N::kMic1On : N::kMic2On, static_cast<int>(255.0f * std::min(1.0f, kMicLevelGain * level)));
  }
  if (menu_.GetModeRow().singers == 2) SetVisible(N::kMic2Off, !Microphones().second);
}

void SongSelectScreen::Pulse(float dt) {
  if (pulseFalling_) {
    pulse_ -= dt;
    if (pulse_ <= 0.0f) {
      pulse_ = 0.0f;
      pulseFalling_ = false;
    }
  } else {
    pulse_ += dt;
    if (pulse_ >= kPulseTop) {
      pulse_ = kPulseTop;
      pulseFalling_ = true;
    }
  }
  const SongSelectView view = menu_.GetView();
  const int singer = menu_.GetPosition().singer;
  const char* focused = nullptr;
  switch (view) {
    case SongSelectView::kBrowse:
    case SongSelectView::kSongFocus:
      focused = N::kCarouselHighlight;
      break;
    case SongSelectView::kPartColumn:
      focused = singer == 0 ? N::kPartHighlightP1 : N::kPartHighlightP2;
      break;
    case SongSelectView::kDifficultyColumn:
      focused = singer == 0 ? N::kDifficultyHighlightP1 : N::kDifficultyHighlightP2;
      break;
    case SongSelectView::kStartButton:
      focused = N::kStartEnabled;
      break;
    case SongSelectView::kGigStart:
      focused = N::kGigStartEnabled;
      break;
    default:
      break;
  }
  for (const char* name : {N::kCarouselHighlight, N::kPartHighlightP1, N::kPartHighlightP2, N::kDifficultyHighlightP1,
                           N::kDifficultyHighlightP2, N::kStartEnabled, N::kGigStartEnabled}) {
    if (name == focused) continue;
    if (Find(name)) SetAlpha(name, 0);
  }
  if (!focused) return;
  const bool button = view == SongSelectView::kStartButton || view == SongSelectView::kGigStart;
  const char* plate = view == SongSelectView::kGigStart ? N::kGigStartDisabled : N::kStartDisabled;
  if (button && !PointerOver(plate)) {
    // Not pointed at: a steady glow, and the pulse starts again from the top.
    if (glScene::Node* node = Find(focused)) node->SetColor(kStartIdleColour);
    pulse_ = kPulseTop;
    pulseFalling_ = true;
    return;
  }
  // Breathes as the menus' highlights do, never out of sight.
  SetAlpha(focused, static_cast<int>(PulseAlpha(pulse_ / kPulseTop)));
}

// --- Input ---------------------------------------------------------------------------

bool SongSelectScreen::PointerAt(float* x, float* y) const { return pointer_.pointer && pointer_.pointer(x, y); }

bool SongSelectScreen::PointerOver(std::string_view name) {
  glScene::Node* node = Find(name);
  if (!node || !node->IsVisible()) return false;
  float x = 0.0f, y = 0.0f;
  if (!PointerAt(&x, &y)) return false;
  const Box3 box = node->GetBounds();
  return x >= box.minimum.x && x <= box.maximum.x && y >= box.minimum.y && y <= box.maximum.y;
}

int SongSelectScreen::PointedRow(bool parts) {
  for (int row = 0; row < 3; ++row) {
    const NumberedName button = Numbered(N::kPartButtonFormat, row + 1);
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
  const int32_t wheel = pad->GetMouseWheelDelta();
  input.up = pad->IsHeld(PadButton::Up) || wheel > 0;
  input.down = pad->IsHeld(PadButton::Down) || wheel < 0;
  input.stickY = pad->GetStickAxis(0, 1);
  const char* arrows[2] = {N::kArrowTop, N::kArrowBottom};
  for (int i = 0; i < 2; ++i) {
    const bool over = PointerOver(arrows[i]);
    if (pad->IsPressed(PadButton::Accept) && pad->IsAcceptFromMouse() && over) arrowHeld_[i] = true;
    if (!pad->IsHeld(PadButton::Accept) || !over) arrowHeld_[i] = false;
    // The lit arrow: under the pointer, or on the stick's side.
    float lit = over ? 1.0f : 0.0f;
    const float stick = input.stickY;
    const bool stickSide = i == 0 ? stick < -SongBarrel::kStickDeadZone : stick > SongBarrel::kStickDeadZone;
    if (stickSide) {
      const float beyond = std::fabs(stick) - SongBarrel::kStickDeadZone;
      lit = std::max(lit, std::min(1.0f, beyond * beyond * SongBarrel::kStickGain));
    }
    if (glScene::Node* node = Find(arrows[i])) node->SetColorChannel(glScene::kChannelAlpha, lit);
  }
  input.arrowUp = arrowHeld_[0];
  input.arrowDown = arrowHeld_[1];
  GetSongBarrel().Step(dt, input);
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
  if (view == SongSelectView::kRollingOut || view == SongSelectView::kRollingIn) return;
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
      if (glScene::Node* marker = Find(parts ? N::kPartRowMarker : N::kDifficultyRowMarker))
        marker->SetPosition(marker->GetPosition().x, MarkerY(row));
    }
  }
  const int32_t wheel = pad->GetMouseWheelDelta();
  if (pad->IsPressed(PadButton::Back)) {
    Apply(menu_.Press(MenuPress::kBack, front));
  } else if (mouseAccept) {
    const char* start = menu_.GetModeRow().gig && view == SongSelectView::kGigStart ? N::kGigStartDisabled
                                                                                      : N::kStartDisabled;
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
      SetText(Numbered(N::kGigSongTextFormat, n), std::to_string(n) + ".  " + front->name);
    }
    RunCommand(command);
  }
  if (Pad* pad = GetActivePad()) pad->SetStickMode(0, menu_.IsStickDpad() ? StickMode::Directions : StickMode::None);
  if (response.viewChanged) {
    hoverRow_ = -1;
    RefreshView();
  } else if (response.choicesChanged) {
    RefreshMarkers();
    RefreshStartButton();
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
  SetAlpha(N::kArrowTop, 0);
  SetAlpha(N::kArrowBottom, 0);
  FrontendManager* frontend = GetFrontendManager();
  const std::string back = frontend ? frontend->GetReturnScreen() : std::string();
  goingBack_ = true;
  // Straight back to the menu it came from keeps that menu's highlight.
  const Screen* from = GetEnteredFrom();
  if (back.empty() || (from && from->GetName() == back)) {
    if (GoBack()) return;
  }
  if (back.empty() || !ChangeScreen(back)) goingBack_ = false;
}

// --- Starting ------------------------------------------------------------------------

void SongSelectScreen::SetUpGame() {
  FrontendManager* frontend = GetFrontendManager();
  if (!frontend) return;
  if (menu_.GetModeRow().gig) {
    StartGig();
    return;
  }
  GameSetup& setup = frontend->GetGameRecord().setup;
  switch (SetUpGameFor(menu_.GetMode(), Microphones(), GetFrontSong(), menu_.GetChoices(), &setup)) {
    case StartResult::kStarted:
      PlaySoundEvent(SoundEvent::LyrvanStart);
      ChangeScreen(kSongSelectGameScreen);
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
  const std::string first = songSelect_.startGig(songs);
  if (first.empty()) {
    std::printf("Song select %s: the gig did not start\n", GetName().c_str());
    return;
  }
  if (FrontendManager* frontend = GetFrontendManager()) {
    GameSetup& setup = frontend->GetGameRecord().setup;
    setup.playerCount = songs.GetSingers();
    setup.autoplay = 0;
    setup.challenge = 0;
    setup.gig = 1;
  }
  PlaySoundEvent(SoundEvent::LyrvanStart);
  ChangeScreen(first);
}

// --- What the scene shows -------------------------------------------------------------

void SongSelectScreen::RefreshView() {
  RefreshInfoBar();
  RefreshPartTexts();
  RefreshMarkers();
  RefreshStartButton();
  const SongSelectView view = menu_.GetView();
  const int singer = menu_.GetPosition().singer;
  const bool two = menu_.GetModeRow().singers == 2;
  SetVisible(N::kLeftBarP1, view == SongSelectView::kPartColumn && singer == 0);
  SetVisible(N::kRightBarP1, view == SongSelectView::kDifficultyColumn && singer == 0);
  if (two) {
    SetVisible(N::kLeftBarP2, view == SongSelectView::kPartColumn && singer == 1);
    SetVisible(N::kRightBarP2, view == SongSelectView::kDifficultyColumn && singer == 1);
  }
}

void SongSelectScreen::RefreshInfoBar() {
  FrontendManager* frontend = GetFrontendManager();
  std::string text;
  for (int id : menu_.GetInfoBar()) {
    text += frontend ? frontend->StringById(id) : std::to_string(id);
    text += ' ';
  }
  SetText(N::kInfoBar, text);
}

void SongSelectScreen::RefreshPartTexts() {
  if (!SceneNow()) return;
  FrontendManager* frontend = GetFrontendManager();
  const Song* front = GetFrontSong();
  const PartLayout layout = menu_.GetModeRow().layout;
  const std::vector<int> offered = PartColumn(layout);
  for (int part = 0; part < kSongPartCount; ++part) {
    const bool used = std::find(offered.begin(), offered.end(), part) != offered.end();
    const SongData* data = front ? front->parts[part] : nullptr;
    std::string label;
    if (used) {
      const int id = data ? PartLabelString(data->name) : kDefaultPartLabel[part];
      label = id != 0 ? (frontend ? frontend->StringById(id) : std::to_string(id)) : data->name;
    }
    const NumberedName textName = Numbered(N::kPartTextFormat, part + 1);
    SetText(textName, label);
    // A part the song lacks is shown, greyed, and cannot be sung.
    const uint32_t colour = used && !data ? kDisabledColour : kWhite;
    if (glScene::Node* text = Find(textName)) text->SetColor(colour);
    if (glScene::Node* button = Find(Numbered(N::kPartButtonFormat, part + 1))) {
      button->SetVisible(used);
      button->SetColor(colour);
    }
  }
}

void SongSelectScreen::RefreshMarkers() {
  const int mode = menu_.GetMode();
  const bool two = menu_.GetModeRow().singers == 2;
  const bool shared = two;  // the one-singer modes never share a row
  const SongSelectChoices& choices = menu_.GetChoices();
  const Song* front = GetFrontSong();
  struct Column {
    const int* indices;
    const char* solo;
    const char* multi;
    const char* second;
    const char* both;
    bool parts;
  } columns[2] = {
      {choices.part, N::kPartMarkerP1Solo, N::kPartMarkerP1Multi, N::kPartMarkerP2, N::kPartMarkerBoth, true},
      {choices.difficulty, N::kDifficultyMarkerP1Solo, N::kDifficultyMarkerP1Multi, N::kDifficultyMarkerP2,
       N::kDifficultyMarkerBoth, false},
  };
  auto place = [this](const char* name, float y, bool visible, uint32_t colour) {
    glScene::Node* node = Find(name);
    if (!node) return;
    node->SetVisible(visible);
    node->SetPosition(node->GetPosition().x, y);
    node->SetColor(colour);
  };
  for (const Column& column : columns) {
    const ChoiceMarkers markers = PlaceChoiceMarkers(mode, column.indices);
    auto colourOf = [&](int index) {
      return column.parts && front && index >= 0 && index < kSongPartCount && !front->parts[index] ? kDisabledColour
                                                                                                    : kWhite;
    };
    const char* first = two ? column.multi : column.solo;
    place(two ? column.solo : column.multi, 0.0f, false, kWhite);
    place(first, markers.singerY[0], markers.showSinger[0], colourOf(column.indices[0]));
    if (two) {
      place(column.second, markers.singerY[1], markers.showSinger[1], colourOf(column.indices[1]));
      place(column.both, markers.bothY, shared && markers.showBoth, colourOf(column.indices[0]));
    }
  }
  // The row cursor of the column being edited.
  const SongSelectView view = menu_.GetView();
  const int singer = menu_.GetPosition().singer;
  if (glScene::Node* marker = Find(N::kPartRowMarker)) {
    marker->SetVisible(view == SongSelectView::kPartColumn);
    marker->SetPosition(marker->GetPosition().x, MarkerY(choices.part[singer]));
  }
  if (glScene::Node* marker = Find(N::kDifficultyRowMarker)) {
    marker->SetVisible(view == SongSelectView::kDifficultyColumn);
    marker->SetPosition(marker->GetPosition().x, MarkerY(choices.difficulty[singer]));
  }
}

void SongSelectScreen::RefreshStartButton() {
  const bool gig = menu_.GetModeRow().gig;
  const bool can = CanStartFrontSong();
  SetVisible(N::kStartDisabledText, !can);
  if (glScene::Node* plate = Find(N::kStartDisabled)) plate->SetColor(can ? kWhite : kDisabledColour);
  if (!gig) return;
  const bool listed = menu_.GetGigList().GetCount() > 0;
  SetVisible(N::kGigStartDisabled, listed);
  SetVisible(N::kGigStartEnabled, listed);
  SetVisible(N::kGigStartText, listed);
  SetVisible(N::kGigStartDisabledText, !listed);
}

// --- Drawing -------------------------------------------------------------------------

float SongSelectScreen::DrawAlpha() const {
  const float fade = std::clamp(GetFade(), 0.0f, 1.0f);
  switch (GetState()) {
    case ScreenState::Entering:
      return EaseSine(fade);
    case ScreenState::Exiting:
      return EaseHermite(fade);
    default:
      return 1.0f;
  }
}

namespace {

// The wheel's perspective view: its part of the back buffer, its projection,
// and identity view and world matrices; undone by EndWheelView.
void BeginWheelView(const SongBarrel& wheel) {
  const SongBarrelViewport viewport =
      SongBarrel::GetViewport(static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight()));
  SetViewport(static_cast<int>(viewport.x), static_cast<int>(viewport.y), static_cast<int>(viewport.width),
              static_cast<int>(viewport.height));
  SetMatrixMode(kMatrixProjection);
  SetPerspective(SongBarrel::kFieldOfView, wheel.GetAspect(), SongBarrel::kNearPlane, SongBarrel::kFarPlane);
  SetMatrixMode(kMatrixView);
  PushMatrix();
  LoadIdentityMatrix();
  SetMatrixMode(kMatrixWorld);
  PushMatrix();
  LoadIdentityMatrix();
  ApplyTransforms();
  SetBlendMode(kBlendAlpha);
}

// One quad of the wheel's view, centred at (0, y, z), tilted about x and
// turned to face the viewer the right way up.
void DrawWheelQuad(const TextureHandle* texture, float y, float z, float tiltX, float width, float height) {
  SetMatrixMode(kMatrixWorld);
  LoadIdentityMatrix();
  TranslateMatrix(0.0f, y, z);
  RotateMatrixX(tiltX);
  RotateMatrixY(180.0f);
  RotateMatrixZ(180.0f);
  ApplyTransforms();
  BindTexture(texture ? texture : GetWhiteTexture());
  DrawQuadCentred(0.0f, 0.0f, 0.0f, width, height);
}

void EndWheelView() {
  SetMatrixMode(kMatrixWorld);
  PopMatrix();
  SetMatrixMode(kMatrixView);
  PopMatrix();
  SetMatrixMode(kMatrixWorld);
  ApplyTransforms();
  SetViewport(0, 0, static_cast<int>(GetScreenWidth()), static_cast<int>(GetScreenHeight()));
  SetScreenProjection(IsWideScreen());
  SetDrawColour(kWhite);
}

}  // namespace

// A cover, or where it has none yet the placeholder: a card in the plates'
// colour inside the preview frame's outline.
void SongSelectScreen::DrawCover(const TextureHandle* cover, float y, float z, float tiltX, float width, float height,
                                 int alpha) {
  if (cover) {
    SetDrawColour(WithAlpha(kWhite, alpha));
    DrawWheelQuad(cover, y, z, tiltX, width, height);
    return;
  }
  SetDrawColour(WithAlpha(kCoverPlaceholderColour, alpha));
  DrawWheelQuad(nullptr, y, z, tiltX, width, height);
  if (frameTexture_) {
    SetDrawColour(WithAlpha(kWhite, alpha));
    DrawWheelQuad(frameTexture_, y, z, tiltX, width, height);
  }
}

void SongSelectScreen::DrawWheel(float alpha) {
  const SongBarrel& wheel = GetSongBarrel();
  std::vector<SongBarrelQuad>& quads = wheelQuads_;
  wheel.GetDrawQuads(&quads);
  if (quads.empty()) return;
  BeginWheelView(wheel);
  const int alpha255 = static_cast<int>(alpha * 255.0f);
  for (const SongBarrelQuad& quad : quads)
    DrawCover(quad.texture, quad.y, quad.z, quad.tiltX, quad.width, quad.height, alpha255);
  EndWheelView();
}

void SongSelectScreen::DrawPreview() {
  SongPreview* preview = GetSongPreview();
  if (!preview || preview->GetState() != SongPreview::State::kShowing) return;
  const float alpha = DrawAlpha();
  SetDrawColour(WithAlpha(kWhite, static_cast<int>(alpha * 255.0f)));
  preview->DrawVideo([](PreviewVideo* video) { VideoSystemPreviewSource::Draw(video); });
  const SongBarrel& wheel = GetSongBarrel();
  BeginWheelView(wheel);
  // The cover dissolves into the video, then the frame goes round both.
  const float crossFade = preview->GetCrossFade() / SongPreview::kCrossFadeSeconds;
  if (crossFade < 1.0f)
    DrawCover(wheel.GetCurrentTexture(), 0.0f, kPreviewFrameZ, 0.0f, kPreviewFrameWidth, kPreviewFrameHeight,
              static_cast<int>((255.0f - 255.0f * crossFade) * alpha));
  if (frameTexture_) {
    SetDrawColour(WithAlpha(kWhite, static_cast<int>(alpha * 255.0f)));
    DrawWheelQuad(frameTexture_, 0.0f, kPreviewFrameZ, 0.0f, kPreviewFrameWidth, kPreviewFrameHeight);
  }
  EndWheelView();
}

void SongSelectScreen::DrawSongTitle() {
  const Song* front = GetFrontSong();
  if (!front) return;
  SetBlendMode(kBlendAlpha);
  SetDrawColour(kWhite);
  const bool available = CanStartFrontSong();
  auto styleOf = [](const char* font, float size) {
    ::Font* chain = SkinFont(font);
    TextStyle style = chain ? TextStyle(chain, size) : TextStyle();
    style.size = size;
    return style;
  };
  TextStyle artist = styleOf(kTextFont, kArtistSize);
  artist.colour = available ? kArtistColour : kDisabledColour;
  if (front->artist)
    DrawTextString(0.0f, kArtistY, 0, kArtistBoxRight, kArtistHeight, front->artist->name.c_str(), artist, kTextRight);
  TextStyle name = styleOf(kTitleFont, kSongNameSize);
  name.colour = available ? kWhite : kDisabledColour;
  // The line is made again only when the song or its availability changes.
  if (front != titleSong_ || available != titleAvailable_ || titleLine_.empty()) {
    titleSong_ = front;
    titleAvailable_ = available;
    titleLine_ = "-  " + front->name;
    if (!available) {
      FrontendManager* frontend = GetFrontendManager();
      titleLine_ += "  (" + (frontend ? frontend->StringByKey(kUnavailableKey) : std::string(kUnavailableKey)) + ")";
    }
  }
  DrawTextString(kSongNameX, kSongNameY, 0, kLayoutWidth - kSongNameX, kArtistHeight + 20.0f, titleLine_.c_str(), name,
                 0);
}

void SongSelectScreen::Render() {
  DrawWheel(DrawAlpha());
  DrawPreview();
  Screen::Render();
  if (GetState() == ScreenState::Active) DrawSongTitle();
  DrawFadeQuad();
}

}  // namespace Frontend
