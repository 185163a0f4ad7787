#include "frontend/flow/attract_mode.h"

#include "app/pad.h"
#include "content/content_database.h"
#include "frontend/screen_manager.h"
#include "frontend/song_play.h"
#include "game/game_setup.h"

namespace Frontend {

namespace {

const Song* AttractSongAt(const ContentDatabase& content, int index) {
  const std::vector<std::string>& list = content.GetAttractSongs();
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return content.FindSong(list[static_cast<size_t>(index)]);
}

// A song the replay can play: a solo part to sing, a video to show, and not
// hidden by the language filter.
bool IsUsable(const ContentDatabase& content, int index) {
  const Song* song = AttractSongAt(content, index);
  return song && song->parts[kSongPartSolo] && song->av && !IsSongForOtherLanguage(*song);
}

// A pass-through screen: nothing of its own to show.
ScreenWorld WithoutScene(ScreenWorld world) {
  world.makeScene = nullptr;
  return world;
}

}  // namespace

int PickAttractSong(const ContentDatabase& content, int lastIndex, const std::function<int()>& rand) {
  const int count = static_cast<int>(content.GetAttractSongs().size());
  if (count <= 0) return -1;
  if (!rand) return -1;
  auto draw = [&] { return rand() % count; };
  for (int i = 0; i < AttractModeScreen::kRandomDraws; ++i) {
    const int index = draw();
    if (index != lastIndex && IsUsable(content, index)) return index;
  }
  // Few usable songs: look at each once, from a random place.
  const int start = draw();
  for (int i = 0; i < count; ++i) {
    const int index = (start + i) % count;
    if (index != lastIndex && IsUsable(content, index)) return index;
  }
  return -1;
}

bool WriteAttractSetup(const ContentDatabase& content, int index, GameSetup* setup) {
  const Song* song = AttractSongAt(content, index);
  if (!setup || !song || !song->parts[kSongPartSolo] || !song->av) return false;
  setup->attract = 1;
  setup->autoplay = 1;
  setup->challenge = 0;
  setup->gameMode = GameMode::kSolo;
  setup->playerCount = 1;
  setup->difficulty[0] = Difficulty::kEasy;
  setup->songId = song->id;
  setup->videoFile = song->av->video_filename;
  setup->trackFile[0] = song->parts[kSongPartSolo]->GetFilename();
  return true;
}

AttractModeScreen::AttractModeScreen(std::string name, ScreenWorld world, std::function<int()> rand)
    : Screen(std::move(name), "", WithoutScene(std::move(world))), rand_(std::move(rand)) {
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

void AttractModeScreen::StartIdleTimer() {
  enabled_ = true;
  countdown_ = kIdleSeconds;
}

void AttractModeScreen::StopIdleTimer() { enabled_ = false; }

void AttractModeScreen::ChangeCurrentTo(const char* name) {
  ScreenManager* screens = GetScreenManager();
  Screen* current = screens ? screens->GetCurrentScreen() : nullptr;
  if (current && current != this) current->ChangeScreen(name);
}

void AttractModeScreen::Tick(float dt) {
  if (!enabled_ && !replaying_) return;
  if (!replaying_) {
    countdown_ -= dt;
    if (countdown_ <= 0.0f) {
      const ContentDatabase* content = GetContent();
      pendingIndex_ = content ? PickAttractSong(*content, lastIndex_, rand_) : -1;
      if (pendingIndex_ < 0) {
        countdown_ = kIdleSeconds;  // nothing to show: wait another while
      } else {
        replaying_ = true;
        started_ = false;
        ChangeCurrentTo(kAttractModeName);
        Marks().SetTitleOverlay(true);
      }
    }
  }
  frameCounter_ = replaying_ ? frameCounter_ + kCounterStep : 0.0f;
  Pad* pad = GetActivePad();
  if (!pad || !(pad->IsPressed(PadButton::Start) || pad->IsPressed(PadButton::Accept))) return;
  if (!replaying_) {
    countdown_ = kIdleSeconds;
  } else if (frameCounter_ > kExitGuard && started_) {
    replaying_ = false;
    ChangeCurrentTo(kAttractModeName);
    Marks().SetTitleOverlay(true);
  }
}

void AttractModeScreen::OnEnterBegin() {
  Screen::OnEnterBegin();
  const ContentDatabase* content = GetContent();
  if (replaying_ && !started_) {
    // The replay is a play of its own: the next game is a player's, with its
    // pause, its monitoring and its records.
    auto play = std::make_shared<SongPlay>();
    if (content && WriteAttractSetup(*content, pendingIndex_, &play->game.setup) &&
        HandSongTo(*this, std::move(play), kAttractReplayName)) {
      lastIndex_ = pendingIndex_;
      ++replays_;
      MenuVideo().SetMenuVideoEnabled(false);
      started_ = true;
      return;
    }
    replaying_ = false;  // the song went away: back to the title
  }
  // Back from a replay (or none could start).
  ChangeScreen(kTitleScreenName);
  MenuVideo().SetMenuVideoEnabled(true);
  MenuVideo().RestartMenuVideo();
  Marks().SetTitleOverlay(true);
  started_ = false;
  replaying_ = false;
}

}  // namespace Frontend
