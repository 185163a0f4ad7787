/*
 * Implements the team score breakdown screens on a shared base that hands the song play on when
 * Accept is pressed and sets named text nodes. The result screen shows round scores and the team
 * tally through caller-supplied links. The win screen plays a full-screen video under its scene
 * and moves on once the video is paused. The name screen rolls a slowing highlight over each
 * team's members in turn, ending on the team's current singer, then flashes the pick. Start or
 * Back opens a pause overlay whose quit choice asks through a message box.
 */
#include "frontend/results/team_breakdowns.h"

#include <cstdio>

#include "app/pad.h"
#include "frontend/message_box.h"
#include "frontend/song_play.h"
#include "frontend/sound_events.h"
#include "game/game_setup.h"
#include "render/renderer2d.h"
#include "render/video_system.h"
#include "scene/component.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

constexpr int kTeams = 2;
constexpr int kMembers = 4;
// The win video plays once and pauses on its last frame; a missing file must
// not hold the game up waiting for it.
constexpr uint32_t kWinVideoFlags = kVideoFlagBit0 | kVideoFlagBit1 | kVideoFlagNoWait;
constexpr uint32_t kClearWhite = 0xFFFFFF00u;  // white; the alpha goes in the low byte
constexpr uint32_t kTransparent = 0u;
// Float steps of 1/60 s add up to a hair under a second.
constexpr float kTimeSlack = 1e-4f;  // seconds

// Fills both team name text nodes through the caller's setter; without a record both are blanked.
void ShowTeamNames(const GameRecord* record, const std::function<void(const std::string&, const std::string&)>& set) {
  for (int team = 0; team < kTeams; ++team) {
    char node[64];
    std::snprintf(node, sizeof node, "scorebreakdown_Team_%d_txt", team + 1);
    set(node, record ? record->setup.teamNames[team] : std::string());
  }
}

// Example: 0 gives 1 and 6 gives 4.
int ClampedSize(int size) { return size < 1 ? 1 : (size > kMembers ? kMembers : size); }

}  // namespace

// --- ScoreBreakdown ---------------------------------------------------------------

ScoreBreakdown::ScoreBreakdown(std::string name, std::string script, std::string next, ScreenWorld world)
    : Screen(std::move(name), std::move(script), std::move(world)), nextScreen_(std::move(next)) {
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

// Null when no play has been handed over.
GameRecord* ScoreBreakdown::Record() const { return play_ ? &play_->game : nullptr; }

void ScoreBreakdown::LeaveToNext() {
  // Without a play, a failed HandSongTo falls back to a plain screen change. The menu video is
  // switched on in every case.
  if (!HandSongTo(*this, play_, nextScreen_) && !play_) ChangeScreen(nextScreen_);
  MenuVideo().SetMenuVideoEnabled(true);
}

void ScoreBreakdown::HandleInput() {
  Pad* pad = GetActivePad();
  if (pad && pad->IsPressed(PadButton::Accept)) LeaveToNext();
}

void ScoreBreakdown::Render() {
  Screen::Render();
  DrawFadeQuad();
}

void ScoreBreakdown::OnLeave() {
  Screen::OnLeave();
  PlaySoundEvent(SoundEvent::ScoreTableShrinking);
}

glScene::Scene* ScoreBreakdown::GetBuiltScene() {
  ScreenScene* scene = GetScreenScene();
  return scene ? scene->GetScene() : nullptr;
}

void ScoreBreakdown::SetNodeText(const std::string& node, const std::string& text) {
  glScene::Scene* scene = GetBuiltScene();
  // A missing scene, a missing node, or a node that is not Text is skipped without notice.
  if (auto* found = scene ? scene->FindComponentAs<glScene::Text>(node) : nullptr) found->SetText(text);
}

// --- TeamResultBreakDown ----------------------------------------------------------

std::string FormatTeamTally(int total0, int total1) {
  char text[48];
  // At least two digits each: 3 and 12 give "03   -   12".
  std::snprintf(text, sizeof text, "%02d   -   %02d", total0, total1);
  return text;
}

TeamResultBreakDown::TeamResultBreakDown(std::string name, ScreenWorld world, TeamTallyLinks links)
    : ScoreBreakdown(std::move(name), "scripts/teamRun.lua", kMainMenuName, std::move(world)),
      links_(std::move(links)) {}

void TeamResultBreakDown::OnEnterBegin() {
  Screen::OnEnterBegin();
  PlaySoundEvent(SoundEvent::ScoreTableExpanding);
  MenuVideo().SetMenuVideoPaused(false);
  MenuVideo().SetMenuVideoEnabled(true);
  GameRecord* record = Record();
  // Round scores go out only when the link is set and a record exists.
  if (links_.scoreRound && record)
    links_.scoreRound(record->results.player[0].GetRoundScore(), record->results.player[1].GetRoundScore());
  ShowTeamNames(record, [this](const std::string& node, const std::string& text) { SetNodeText(node, text); });
  int totals[kTeams] = {0, 0};
  // A missing link, or one that reports failure, shows 0 - 0.
  if (!links_.totals || !links_.totals(&totals[0], &totals[1])) totals[0] = totals[1] = 0;
  SetNodeText(kScoreNode, FormatTeamTally(totals[0], totals[1]));
}

// --- TeamWinBreakDown -------------------------------------------------------------

TeamWinBreakDown::TeamWinBreakDown(std::string name, ScreenWorld world, TeamTallyLinks links)
    : ScoreBreakdown(std::move(name), "scripts/teamWin.lua", kMainMenuName, std::move(world)),
      links_(std::move(links)) {}

TeamWinBreakDown::~TeamWinBreakDown() { ReleaseVideo(); }

void TeamWinBreakDown::ReleaseVideo() {
  if (!video_) return;
  Videos().CloseVideo(video_);
  video_ = nullptr;
}

void TeamWinBreakDown::OnEnterBegin() {
  Screen::OnEnterBegin();
  // The menu video stays enabled but paused under the win video.
  MenuVideo().SetMenuVideoEnabled(true);
  MenuVideo().SetMenuVideoPaused(true);
  // Any video left from an earlier visit is closed before a new one is opened.
  ReleaseVideo();
  video_ = Videos().OpenVideo(kVideoFile, kWinVideoFlags);
  // A video that did not open is reported and dropped, so Render and UpdateActive then see no
  // video.
  if (video_ && !video_->IsOpen()) {
    std::printf("failed to find %s\n", kVideoFile);
    ReleaseVideo();
  }
  if (video_) video_->Play();
  int totals[kTeams] = {0, 0};
  if (!links_.totals || !links_.totals(&totals[0], &totals[1])) totals[0] = totals[1] = 0;
  const GameRecord* record = Record();
  // Equal totals, 0 - 0 included, show the draw text and clear the team node.
  if (totals[0] == totals[1]) {
    SetNodeText(kCongratsNode, TextById(kDrawStringId));
    SetNodeText(kTeamNode, "");
  } else {
    const int winner = totals[0] > totals[1] ? 0 : 1;
    const std::string name = record ? record->setup.teamNames[winner] : std::string();
    // The text is translated data: only its first "%s" is filled in.
    SetNodeText(kTeamNode, FormatTeamWinnerText(TextById(kWinnerStringId), name));
  }
}

void TeamWinBreakDown::UpdateActive(float) {
  // Once the video reports it is paused as requested, the screen moves on as if Accept had been
  // pressed. Without a video this never happens.
  if (video_ && video_->IsPausedOnRequest()) LeaveToNext();
}

void TeamWinBreakDown::Render() {
  // Drawn first, under the scene, over the whole layout.
  if (video_) video_->Draw(0.0f, 0.0f, kLayoutWidth, kLayoutHeight);
  ScoreBreakdown::Render();
}

void TeamWinBreakDown::OnLeave() {
  Screen::OnLeave();
  ReleaseVideo();
  // In this order, the menu video is switched off, unpaused, switched on again and set from the
  // current skin.
  MenuVideo().SetMenuVideoEnabled(false);
  MenuVideo().SetMenuVideoPaused(false);
  MenuVideo().SetMenuVideoEnabled(true);
  MenuVideo().SetMenuVideoFromSkin();
}

std::string FormatTeamWinnerText(const std::string& text, const std::string& teamName) {
  const size_t at = text.find("%s");
  // Text without a placeholder is shown unchanged. Example: "Team %s wins" with "Red" gives "Team
  // Red wins".
  if (at == std::string::npos) return text;
  return text.substr(0, at) + teamName + text.substr(at + 2);
}

// --- TeamNameBreakDown ------------------------------------------------------------

TeamNameBreakDown::TeamNameBreakDown(std::string name, ScreenWorld world, std::function<int()> randomSteps)
    : ScoreBreakdown(name, "scripts/teamIn.lua", kMainMenuName, world),
      randomSteps_(std::move(randomSteps)),
      pauseMenu_(kPauseMenu, CursorMenuWorld(world)),
      continueMenu_(kContinueMenu, CursorMenuWorld(world)) {
  // The pause overlay menu has two items: item 0 closes the overlay and the other asks to quit.
  // The continue menu has one item.
  pauseMenu_.AddButton();
  pauseMenu_.AddButton();
  pauseMenu_.Select(0);
  continueMenu_.AddButton();
  continueMenu_.Select(0);
}

int TeamNameBreakDown::TeamSize(int team) const {
  const GameRecord* record = Record();
  return record && team >= 0 && team < kTeams ? ClampedSize(record->setup.teamSize[team]) : 1;
}

int TeamNameBreakDown::TeamSinger(int team) const {
  const GameRecord* record = Record();
  if (!record || team < 0 || team >= kTeams) return 0;
  const int singer = record->setup.currentSinger[team];
  // A singer index outside the team's clamped size falls back to member 0.
  return singer >= 0 && singer < TeamSize(team) ? singer : 0;
}

int TeamNameBreakDown::RollStart(int size, int singer, int steps) {
  size = ClampedSize(size);
  // Picks the start so that stepCount_ single steps end on the singer. Example: size 3, singer 1,
  // 14 steps give 30001 - 14 = 29987, and 29987 % 3 = 2; then 2 + 14 = 16, and 16 % 3 = 1. The
  // size * 10000 term keeps the sum non-negative for step counts up to it.
  return (size * 10000 + singer - steps) % size;
}

void TeamNameBreakDown::FindNodes() {
  glScene::Scene* scene = GetBuiltScene();
  for (int team = 0; team < kTeams; ++team) {
    TeamNodes& nodes = teams_[team];
    // Cleared first, so with no scene, or with a missing node, the pointer stays null.
    nodes = TeamNodes{};
    if (!scene) continue;
    char name[64];
    std::snprintf(name, sizeof name, "scorebreakdown_Team_%d_hlSel", team + 1);
    nodes.flash = scene->FindComponentAs<glScene::Node>(name);
    std::snprintf(name, sizeof name, "scorebreakdown_Team_%d_hl", team + 1);
    nodes.highlight = scene->FindComponentAs<glScene::Node>(name);
    for (int m = 0; m < kMembers; ++m) {
      std::snprintf(name, sizeof name, "scorebreakdown_Name_%d_%d", team + 1, m + 1);
      nodes.plate[m] = scene->FindComponentAs<glScene::Node>(name);
      std::snprintf(name, sizeof name, "scorebreakdown_Name_%d_%d_txt", team + 1, m + 1);
      nodes.text[m] = scene->FindComponentAs<glScene::Node>(name);
    }
  }
}

void TeamNameBreakDown::OnEnterBegin() {
  Screen::OnEnterBegin();
  // The leave fade is reset to kFadeSeconds on each entry. HandleInput changes it to
  // kLeaveFadeSeconds just before Accept is passed on.
  SetFadeDurations(GetFadeInDuration(), kFadeSeconds);
  glScene::Scene* scene = GetBuiltScene();
  pauseMenu_.SetScene(scene);
  continueMenu_.SetScene(scene);
  pauseState_ = kNoOverlay;
  continueMenu_.Reset(false);
  continueMenu_.SetInputEnabled(false);
  pauseMenu_.Reset(false);
  pauseMenu_.Select(0);
  PlaySoundEvent(SoundEvent::ScoreTableExpanding);
  MenuVideo().SetMenuVideoPaused(false);
  MenuVideo().SetMenuVideoEnabled(true);

  const int draw = randomSteps_ ? randomSteps_() : 0;
  // Example: a draw of -7 adds 7 % kStepSpread to kMinSteps. Both teams roll this same count.
  stepCount_ = kMinSteps + (draw < 0 ? -draw : draw) % kStepSpread;
  interval_ = kStartInterval;
  timer_ = 0.0f;
  stepsDone_ = 0;
  rollingTeam_ = 0;
  rolling_ = true;
  // Team 0 rolls first, from the start that ends on its singer.
  highlighted_ = RollStart(TeamSize(0), TeamSinger(0), stepCount_);

  FindNodes();
  const GameRecord* record = Record();
  ShowTeamNames(record, [this](const std::string& node, const std::string& text) { SetNodeText(node, text); });
  for (int team = 0; team < kTeams; ++team) {
    TeamNodes& nodes = teams_[team];
    const int size = TeamSize(team);
    for (int m = 0; m < kMembers; ++m) {
      // Members past the team size get no name and no plate.
      const bool member = m < size;
      if (auto* text = dynamic_cast<glScene::Text*>(nodes.text[m]))
        text->SetText(member && record ? record->setup.teamMemberNames[kMembers * team + m] : std::string());
      if (nodes.plate[m]) nodes.plate[m]->SetVisible(member);
    }
    if (nodes.highlight) {
      // The highlight waits, hidden, on the first plate until the first step.
      if (nodes.plate[0]) nodes.highlight->SetPosition(nodes.plate[0]->GetPosition());
      nodes.highlight->SetVisible(false);
    }
  }
  // Long past: nothing is waited for until a roll has ended.
  acceptWait_ = kAcceptDelay;
}

void TeamNameBreakDown::TakeStep() {
  const int team = rollingTeam_;
  const int size = TeamSize(team);
  ++stepsDone_;
  // Wraps within the team: with 3 members, index 2 steps to 0.
  highlighted_ = (highlighted_ + 1) % size;
  // The interval grows by an equal share on each step and reaches kEndInterval on the last.
  interval_ += (kEndInterval - kStartInterval) / static_cast<float>(stepCount_);
  timer_ = 0.0f;
  PlaySoundEvent(SoundEvent::BasicScore);
  TeamNodes& nodes = teams_[team];
  for (int m = 0; m < size; ++m) {
    glScene::Node* plate = nodes.plate[m];
    // The chosen member's plate is hidden under the highlight, which the flash node follows. The
    // team's other plates are shown.
    if (m == highlighted_) {
      if (plate) plate->SetVisible(false);
      if (nodes.highlight) {
        if (plate) nodes.highlight->SetPosition(plate->GetPosition());
        nodes.highlight->SetVisible(true);
        if (nodes.flash) nodes.flash->SetPosition(nodes.highlight->GetPosition());
      }
    } else if (plate) {
      plate->SetVisible(true);
    }
  }
}

void TeamNameBreakDown::EndFlash() {
  TeamNodes& nodes = teams_[rollingTeam_];
  // The flash is cleared and the members not chosen keep the dim colour.
  if (nodes.flash) nodes.flash->SetColor(kTransparent);
  for (int m = 0; m < TeamSize(rollingTeam_); ++m) {
    if (m == highlighted_) continue;
    if (nodes.plate[m]) nodes.plate[m]->SetColor(kDimmed);
    if (nodes.text[m]) nodes.text[m]->SetColor(kDimmed);
  }
  ++rollingTeam_;
  timer_ = 0.0f;
  interval_ = kStartInterval;
  stepsDone_ = 0;
  // The next start uses team 1's size and singer. Once rollingTeam_ reaches kRollDone, rolling_
  // stays false and UpdateRoll returns at once.
  highlighted_ = RollStart(TeamSize(1), TeamSinger(1), stepCount_);
  rolling_ = rollingTeam_ < kRollDone;
}

void TeamNameBreakDown::UpdateRoll(float dt) {
  if (rollingTeam_ >= kRollDone) return;
  // Stepping phase: the timer runs until the current interval is reached.
  if (rolling_ && stepsDone_ < stepCount_) {
    // At most one step a frame, and a frame with a step adds no time.
    if (timer_ >= interval_)
      TakeStep();
    else
      timer_ += dt;
    return;
  }
  // Between the roll and the flash, a single frame stops the roll, plays a sound and zeroes the
  // accept wait so that UpdateActive starts counting it. The flash begins on the next frame.
  if (rolling_) {
    rolling_ = false;
    timer_ = 0.0f;
    acceptWait_ = 0.0f;
    PlaySoundEvent(SoundEvent::Navigate);
    return;
  }
  // The flash: up to full light at a quarter of its time, and down again,
  // while the members not chosen dim.
  timer_ += dt;
  const float p = timer_ / kFlashSeconds;
  const float q = p > 0.5f ? 1.0f - p : p;
  // 2q goes negative only when p passes 1, that is, when the flash time has run out.
  if (2.0f * q < 0.0f) {
    EndFlash();
    return;
  }
  TeamNodes& nodes = teams_[rollingTeam_];
  // The alpha goes in the low byte. At p 0.5 the flash is at 255 and the other members at 191.
  if (nodes.flash) nodes.flash->SetColor(kClearWhite | (static_cast<uint32_t>(2.0f * q * 255.0f) & 0xFFu));
  const uint32_t others = kClearWhite | (static_cast<uint32_t>(255.0f - p * 128.0f) & 0xFFu);
  for (int m = 0; m < TeamSize(rollingTeam_); ++m) {
    if (m == highlighted_) continue;
    if (nodes.plate[m]) nodes.plate[m]->SetColor(others);
    if (nodes.text[m]) nodes.text[m]->SetColor(others);
  }
}

void TeamNameBreakDown::UpdateActive(float dt) {
  ScreenScene* scene = GetScreenScene();
  switch (pauseState_) {
    // Without the overlay, the roll and the continue menu run and the pause menu does not update.
    case kNoOverlay:
      continueMenu_.Update(dt);
      UpdateRoll(dt);
      break;
    case kOverlayAppearing:
      // The overlay counts as shown once its show script has finished, or at once when there is no
      // scene.
      if (!scene || !scene->IsScriptRunning(kShowPause)) {
        pauseMenu_.RefreshHighlight();
        pauseState_ = kOverlayShown;
        // This frame's key is the menu's: a Down held back while it came in moves it now.
        pauseMenu_.Update(dt);
      }
      break;
    case kOverlayShown:
      pauseMenu_.Update(dt);
      break;
    case kOverlayDisappearing:
      // Normal play resumes once the hide script has finished, and the menu's selection node is
      // hidden.
      if (!scene || !scene->IsScriptRunning(kHidePause)) {
        pauseState_ = kNoOverlay;
        if (glScene::Node* selection = pauseMenu_.GetSelectionNode()) selection->SetVisible(false);
      }
      break;
    default:
      break;
  }
  // The wait after the singers are drawn counts the frames that keep a key
  // for later; Start or Back opens the overlay instead.
  acceptWaiting_ =
      pauseState_ == kNoOverlay && !rolling_ && acceptWait_ + kTimeSlack < kAcceptDelay && !OverlayKeyPressed();
  // Counting stops once the wait comes within kTimeSlack of kAcceptDelay, or while a roll, the
  // overlay or Start/Back holds it.
  if (acceptWaiting_) acceptWait_ += dt;
}

bool TeamNameBreakDown::OverlayKeyPressed() const {
  const Pad* pad = GetActivePad();
  return pad && (pad->IsPressed(PadButton::Start) || pad->IsPressed(PadButton::Back));
}

bool TeamNameBreakDown::IsBusy() const {
  // With the overlay up, the screen is busy only while the overlay comes in or goes away.
  if (pauseState_ != kNoOverlay) return pauseState_ != kOverlayShown;
  // Start or Back pressed during the roll clears the busy state, so HandleInput can open the
  // overlay.
  return acceptWaiting_ || (rolling_ && !OverlayKeyPressed());
}

void TeamNameBreakDown::OpenOverlay() {
  PlaySoundEvent(SoundEvent::MenuSelect);
  pauseState_ = kOverlayAppearing;
  if (ScreenScene* scene = GetScreenScene()) scene->RunCommand(kShowPause);
  PlaySoundEvent(SoundEvent::ScoreTableExpanding);
}

void TeamNameBreakDown::CloseOverlay() {
  pauseMenu_.OnDeactivate();
  pauseState_ = kOverlayDisappearing;
  if (ScreenScene* scene = GetScreenScene()) scene->RunCommand(kHidePause);
  PlaySoundEvent(SoundEvent::ScoreTableShrinking);
}

void TeamNameBreakDown::HandleInput() {
  Pad* pad = GetActivePad();
  if (!pad) return;
  const bool startOrBack = OverlayKeyPressed();
  if (pauseState_ == kNoOverlay) {
    if (startOrBack) {
      OpenOverlay();
      return;
    }
    // Set before leaving: the way on to the song select fades slowly and
    // without the menu's closing sound.
    SetFadeDurations(GetFadeInDuration(), kLeaveFadeSeconds);
    continueMenu_.SetDeactivateSound(false);
    // Accept in the base hands the play on to the next screen.
    ScoreBreakdown::HandleInput();
    return;
  }
  // The overlay is in (it is busy while it comes in or goes).
  if (pad->IsPressed(PadButton::Accept)) {
    // Item 0 closes the overlay; any other item asks whether to quit.
    if (pauseMenu_.GetSelectedIndex() != 0) {
      PlaySoundEvent(SoundEvent::BasicScore);
      // Without a message box, control falls through to the Start/Back check below.
      if (MessageBoxW* box = GetMessageBox()) {
        box->ShowTwoButtons(TextById(kQuitTextId), kNoLabelId, kYesLabelId, QuitAnswer, this);
        return;
      }
    } else {
      PlaySoundEvent(SoundEvent::MenuSelect);
      CloseOverlay();
      return;
    }
  }
  if (startOrBack) {
    PlaySoundEvent(SoundEvent::MenuSelect);
    CloseOverlay();
  }
}

void TeamNameBreakDown::QuitAnswer(void* context, int answer) {
  auto* screen = static_cast<TeamNameBreakDown*>(context);
  if (!screen) return;
  // Answer 1 leaves for the main menu and runs the overlay's hide command. Any other answer closes
  // the overlay.
  if (answer == 1) {
    screen->ChangeScreen(kMainMenuName);
    if (ScreenScene* scene = screen->GetScreenScene()) scene->RunCommand(kHidePause);
    return;
  }
  screen->CloseOverlay();
}

void TeamNameBreakDown::OnActive() {
  continueMenu_.RefreshHighlight();
  // The continue menu takes input only while the screen is active.
  continueMenu_.SetInputEnabled(true);
}

void TeamNameBreakDown::OnExitBegin() {
  continueMenu_.OnDeactivate();
  continueMenu_.SetInputEnabled(false);
  Screen::OnExitBegin();
}

void TeamNameBreakDown::OnLeave() {
  pauseMenu_.SetScene(nullptr);
  continueMenu_.SetScene(nullptr);
  // Node pointers are dropped on leaving, so none of them carries over to the next visit.
  for (TeamNodes& nodes : teams_) nodes = TeamNodes{};
  Screen::OnLeave();
  // The screen's name is stored as the return screen after the base leave.
  Marks().SetReturnScreen(GetName());
}

}  // namespace Frontend
