#include "frontend/game/lyrvan_game_screen.h"

#include <cstdio>

#include "app/frame_hitches.h"
#include "app/pad.h"
#include "content/content_database.h"
#include "content/player_profile.h"
#include "frontend/game/video_song_clock.h"
#include "frontend/generic_menu.h"
#include "frontend/message_box.h"
#include "frontend/mode_screens.h"
#include "frontend/screen_manager.h"
#include "frontend/song_play.h"
#include "frontend/sound_events.h"
#include "game/awards.h"
#include "game/game_scoring.h"
#include "game/player_scorer.h"
#include "game/score_accumulator.h"
#include "platform/message_text.h"
#include "render/renderer2d.h"
#include "render/video_system.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

constexpr float kPulseStepSeconds = 1.0f / 30.0f;

GameSetup& FallbackSetup() {
  static GameSetup setup;
  return setup;
}

}  // namespace

void LyrvanGameScreen::ShowCursorIfAny(bool on) const { Pointer().ShowCursor(on); }

LyrvanGameScreen::LyrvanGameScreen(std::string name, std::string scriptName, ScreenWorld world, GameScreenWorld game)
    : Screen(std::move(name), std::move(scriptName), std::move(world)),
      game_(std::move(game)),
      hud_(std::make_unique<InGameHud>(game_.hud)) {
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

GameScoring* LyrvanGameScreen::ScoringSession() {
  if (game_.scoring) return game_.scoring;
  if (!ownScoring_) ownScoring_ = std::make_unique<GameScoring>();
  return ownScoring_.get();
}

LyrvanGameScreen::~LyrvanGameScreen() {
  hudReady_ = false;
  hud_->Release();
  CloseVideo();
}

const GameSetup& LyrvanGameScreen::Setup() const { return song_ ? song_->game.setup : FallbackSetup(); }

GameSetup& LyrvanGameScreen::MutableSetup() { return song_ ? song_->game.setup : FallbackSetup(); }

void LyrvanGameScreen::TakeSong(std::shared_ptr<SongPlay> play) {
  song_ = play;
  handOnAtEnd_ = [this, play] { HandOnAtEnd(play); };
}

bool LyrvanGameScreen::IsAttract() const { return Setup().attract != 0; }

uint32_t LyrvanGameScreen::ProgramMicros() const { return game_.programMicros ? game_.programMicros() : 0; }

void LyrvanGameScreen::OnEnterBegin() {
  hudReady_ = false;
  Playback().SetPlaying(true);
  inGame_ = true;
  songState_ = kSongLeadIn;
  leadInTimer_ = 0.0f;
  endTimer_ = 0.0f;
  paused_ = quitting_ = attractFaded_ = skipPauseInput_ = quitToSongSelect_ = videoMissing_ = false;
  recorded_ = retrying_ = false;
  pauseState_ = kPauseHidden;
  selected_ = kPauseResume;
  pauseGroup_ = highlight_ = nullptr;
  for (glScene::Node*& button : buttons_) button = nullptr;
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
  Skinning().BeginGame();
  Pointer().ShowCursor(true);

  const GameSetup& setup = Setup();
  Screen::OnEnterBegin();
  glScene::Scene* scene = GetScreenScene() ? GetScreenScene()->GetScene() : nullptr;
  if (scene)
    if (auto* build = scene->FindComponentAs<glScene::Text>(kBuildNumberText)) build->SetText("");

  // An unknown song or one without an artist still plays: its title is
  // whatever is known.
  if (song_) song_->FindSong(GetContent());
  const Song* song = song_ ? song_->song : nullptr;
  const std::string artist = song && song->artist ? song->artist->name : "";
  titleText_ = artist + "\n" + (song ? song->name : "");

  scoring_ = ScoringSession();
  video_ = nullptr;
  clock_ = std::make_unique<VideoSongClock>(&video_);
  ScoringDependencies deps = scoring_->GetDependencies();
  deps.setup = &setup;
  deps.frameTimer = &frameTimer_;
  frameTimer_.dt = 0.0f;
  scoring_->SetDependencies(deps);
  const int players = setup.playerCount < 1 ? 1 : setup.playerCount > 2 ? 2 : setup.playerCount;
  scoring_->Init(players, setup.trackFile, clock_.get(), ScoringModeForGameMode(setup.gameMode));
  if (song_) {
    song_->game.results.player[0].SetSongId(setup.songId);
    song_->game.results.player[1].SetSongId(setup.songId);
  }
  drawClock_.Reset();
  session_ = std::make_unique<GameScoringHudSession>(scoring_, &drawClock_);
  if (!game_.hud.font) hud_->SetFont(Skinning().SkinFont(kHudFont));
  hud_->Build(Skinning().GetSkinLayout(), setup, session_.get());

  // The video opens last: its frames may run the main loop. A set-up that
  // names no movie plays on the frame clock (the video system would wait for
  // a file without a name for ever).
  if (setup.videoFile.empty()) {
    video_ = nullptr;
  } else if (game_.openVideo) {
    // Before the video makes its buffers: the menus' pictures it will cover.
    Skinning().ParkMenuPictures(!LetterboxShows(GetScreenWidth(), GetScreenHeight()));
    // Nobody waits at the attract replay: a missing movie must not hold the
    // idle title behind a prompt, the replay just goes back.
    const uint32_t flags = IsAttract() ? kVideoOpenFlags | kVideoFlagNoWait : kVideoOpenFlags;
    video_ = game_.openVideo(setup.videoFile, flags);
  }
  // A movie that did not open (its file is gone and the player stopped
  // waiting for it, or it is damaged) leaves no picture and no music to sing
  // to: the screen shows itself at once and leaves at its first frame.
  videoMissing_ = video_ && !VideoSongClock::HasMovie(*video_);
  if (videoMissing_) {
    std::printf("The song's video %s did not open: the song is left\n",
                platform::NameInMessage(setup.videoFile).c_str());
    SetFadeDurations(0.0f, kFadeSeconds);
  }
  CreatePauseButtons();
  const int monitored = IsAttract() ? 0 : players;
  if (game_.startMonitoring) game_.startMonitoring(monitored);
  hudReady_ = true;
}

void LyrvanGameScreen::OnActive() {
  if (IsAttract()) {
    if (ScreenScene* scene = GetScreenScene()) scene->RunCommand(kCommandShowLogo);
  } else if (game_.refreshMicrophones) {
    // A microphone plugged in at the song select is listed and opened now.
    game_.refreshMicrophones();
  }
}

bool LyrvanGameScreen::IsBusy() const {
  // The attract replay takes no key itself: whoever watches it reads them.
  return !IsAttract() && (!hudReady_ || pauseMenuMoving_);
}

void LyrvanGameScreen::HandleInput() {
  if (IsAttract()) return;
  Pad* pad = GetActivePad();
  if (pad && pad->IsPressed(PadButton::Start) && !paused_) Pause();
}

void LyrvanGameScreen::UpdateActive(float dt) {
  lastDt_ = dt;
  pauseMenuMoving_ = false;
  if (!hudReady_) return;
  if (videoMissing_) {
    videoMissing_ = false;
    LeaveWithoutVideo();
    return;
  }
  if (paused_) {
    if (!quitting_) UpdatePauseMenu();
    return;
  }
  hud_->UpdatePulse(ProgramMicros());
  hud_->UpdatePlates(dt);
  hud_->UpdateScores(dt);
  frameTimer_.dt = dt;
  if (songState_ == kSongLeadIn) {
    leadInTimer_ += dt;
    hud_->SetLeadIn(leadInTimer_, leadInDuration_);
    if (leadInTimer_ >= leadInDuration_) StartSong();
  } else if (songState_ == kSongPlaying) {
    if (hud_->GetPlayerLane(0).GetState() == LaneState::kOpen && leadInTimer_ < leadInDuration_) leadInTimer_ += dt;
    // Scored on the clock of the picture this frame shows, not the last one's.
    if (video_) video_->TakeDuePicture();
    scoring_->Update();
    if (game_.hitches) game_.hitches->Pass(scoring_->GetTime());
    drawClock_.Step(scoring_->GetTime(), video_ ? video_->GetSoundTime() : -1.0, dt);
    hud_->UpdateCarets(dt);
    hud_->UpdateFlashes();
    hud_->UpdateHitBars(dt);
    if (scoring_->IsFinished()) RecordResults();
  } else {
    endTimer_ += dt;
    if (endTimer_ >= endDelay_ && handOnAtEnd_) handOnAtEnd_();
  }
  if (IsAttract() && !attractFaded_) {
    ScreenScene* scene = GetScreenScene();
    if (scene && scene->HasScript(kCommandAnimateText) && !scene->IsCommandRunning(kCommandAnimateText))
      scene->RunCommand(kCommandAnimateText);
  }
}

void LyrvanGameScreen::StartSong() {
  if (video_) video_->Play();
  scoring_->ResetTime();
  if (game_.hitches) game_.hitches->Restart();
  drawClock_.Reset();
  songState_ = kSongPlaying;
}

void LyrvanGameScreen::HandOnAtEnd(const std::shared_ptr<SongPlay>& play) {
  const GameSetup& setup = play->game.setup;
  std::string target = nextScreen_;
  if (IsTeamMode(setup.gameMode)) {
    target = play->teamGameNext;
  } else if (setup.gameMode == GameMode::kAcademyLesson && scoring_ &&
             passScore_ > static_cast<uint32_t>(scoring_->GetTotalScore(0))) {
    target = failScreen_;
  }
  // Once asked, the change is under way; a refused name is reported by the base.
  if (GetState() == ScreenState::Active) HandResultsTo(*this, play, target);
}

void LyrvanGameScreen::CloseVideo() {
  if (!video_) return;
  Video* video = video_;
  video_ = nullptr;
  if (game_.closeVideo) game_.closeVideo(video);
}

void LyrvanGameScreen::RecordResults() {
  if (recorded_ || !scoring_) return;
  recorded_ = true;
  hud_->CloseLanes();
  CloseVideo();
  songState_ = kSongFinished;
  if (song_) {
    GameResults& results = song_->game.results;
    float parts[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    results.player[0].SetTotal(static_cast<float>(static_cast<uint32_t>(scoring_->GetTotalScore(0))));
    scoring_->GetScoreBreakdown(0, parts);
    results.player[0].SetComponents(parts);
    float second[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float total = 0.0f;
    if (scoring_->GetPlayerCount() == 2) {
      total = static_cast<float>(static_cast<uint32_t>(scoring_->GetTotalScore(1)));
      scoring_->GetScoreBreakdown(1, second);
    }
    results.player[1].SetTotal(total);
    results.player[1].SetComponents(second);
  }
  if (!IsAttract() && !quitting_) UpdateProfile();
  if (IsAttract()) FadeAttractOff();
}

void LyrvanGameScreen::UpdateProfile() {
  if (!game_.updateProfile || !song_ || !GetProfile()) return;
  PlayerProfile& profile = *GetProfile();
  const GameSetup& setup = Setup();
  const GameResults& results = song_->game.results;
  PlayerScorer* first = scoring_->GetPlayer(0);
  SungSong sung;
  sung.mode = setup.gameMode;
  sung.challenge = setup.challenge != 0;
  sung.firstPlayerAverage = first ? first->GetAccumulator().GetAverage() : 0.0f;
  sung.pointsAtFourTimes = results.player[0].GetParts()[3] + results.player[1].GetParts()[3];
  GiveSongAwards(profile, sung);
  const int table = song_->table;
  if (sung.mode == GameMode::kSolo) profile.FlagSongSungSolo(table);
  if (IsDuetMode(sung.mode)) profile.FlagSongSungTogether(table);
}

void LyrvanGameScreen::FadeAttractOff() {
  if (ScreenScene* scene = GetScreenScene()) {
    scene->StopCommand(kCommandAnimateText);
    scene->RunCommand(kCommandFadeAttractOff);
  }
  attractFaded_ = true;
}

void LyrvanGameScreen::OnExitBegin() {
  if (IsAttract()) FadeAttractOff();
}

void LyrvanGameScreen::QuitToMainMenuFromBox() {
  quitting_ = true;
  SetFadeDurations(0.0f, 0.0f);
  selected_ = kPauseQuit;
  ShowCursorIfAny(true);
  ChangeScreen(kMainMenuName);
  quitToSongSelect_ = false;
}

void LyrvanGameScreen::OnLeave() {
  hudReady_ = false;
  if (game_.stopMonitoring) game_.stopMonitoring();
  if (paused_ && video_ && !quitting_) {
    VideoSystem::ResumeAll();
    paused_ = false;
  }
  if (quitting_) {
    Resume();
    RecordResults();
    if (selected_ == kPauseQuit) {
      MenuVideo().SetMenuVideoEnabled(true);
      MenuVideo().SetMenuVideoPaused(quitToSongSelect_);
    }
  }
  CloseVideo();
  if (scoring_) scoring_->End();
  // The session keeps no pointer into this screen once it is left.
  if (scoring_) {
    ScoringDependencies deps = scoring_->GetDependencies();
    deps.setup = nullptr;
    deps.frameTimer = nullptr;
    scoring_->SetDependencies(deps);
  }
  scoring_ = nullptr;
  session_.reset();
  clock_.reset();
  if (selected_ != kPauseRetry) ShowCursorIfAny(false);
  ReleaseDeviceResources();
  Playback().SetPlaying(false);
  inGame_ = false;
  paused_ = false;
  ShowCursorIfAny(false);
  // Autoplay is for one song only; a retry sings it again as it was.
  if (!retrying_) MutableSetup().autoplay = 0;
  Skinning().EndGame();
  pauseGroup_ = highlight_ = nullptr;
  for (glScene::Node*& button : buttons_) button = nullptr;
  song_.reset();
  handOnAtEnd_ = nullptr;
  Screen::OnLeave();
}

// The HUD's textures are its device resources: released on leave and by a
// display reset, and built again after a reset that comes during a song.
void LyrvanGameScreen::ReleaseDeviceResources() { hud_->Release(); }

void LyrvanGameScreen::CreateDeviceResources() {
  if (!hudReady_ || !session_ || hud_->IsReady()) return;
  hud_->Build(Skinning().GetSkinLayout(), Setup(), session_.get());
}

// --- Pause menu --------------------------------------------------------------

void LyrvanGameScreen::LeaveWithoutVideo() {
  // As a confirmed quit: no profile update, back where the song was chosen
  // (the attract replay goes back to its own screen, which shows the title).
  quitting_ = true;
  selected_ = kPauseQuit;
  ShowCursorIfAny(true);
  if (IsAttract()) {
    ChangeScreen(nextScreen_);
    return;
  }
  QuitToSongSelect();
}

void LyrvanGameScreen::QuitToSongSelect() {
  const GameSetup& setup = Setup();
  quitToSongSelect_ = true;
  const std::string target = SongSelectForMode(setup.gameMode, setup.gig != 0, setup.challenge != 0);
  if (setup.gameMode == GameMode::kAcademyLesson) quitToSongSelect_ = false;
  // The play goes back with the player: a team round is chosen again in it.
  if (!HandSongTo(*this, song_, target) && !song_) ChangeScreen(target);
  // The song-select screens read their returned-from-song byte when they are
  // built; until then the flag stays with this screen.
}

// --- Drawing -----------------------------------------------------------------

void LyrvanGameScreen::Render() {
  if (!hudReady_) {
    DrawFadeQuad();
    return;
  }
  if (songState_ != kSongFinished && video_) {
    const SkinRect rect = VideoRect(!LetterboxShows(GetScreenWidth(), GetScreenHeight()));
    video_->Draw(rect.x, rect.y, rect.w, rect.h);
  }
  hud_->DrawLetterbox();
  hud_->DrawPlates();
  if (songState_ == kSongPlaying && !hud_->IsChallenge()) hud_->DrawSong();
  if (paused_ && !IsAttract()) DrawPauseMenu(lastDt_);
  if (IsAttract()) Screen::Render();
  if (quitting_ || attractFaded_) DrawFadeQuad();
}

bool LyrvanGameScreen::CoversScreen() const {
  if (!hudReady_ || songState_ == kSongFinished || !video_) return false;
  if (LetterboxShows(GetScreenWidth(), GetScreenHeight())) return false;
  return video_->HasPicture();
}

}  // namespace Frontend
