#include "frontend/game/retry_game_screen.h"

#include <utility>

#include "frontend/song_play.h"

namespace Frontend {

namespace {

ScreenWorld WithoutScene(ScreenWorld world) {
  world.makeScene = nullptr;
  return world;
}

}  // namespace

RetryGameScreen::RetryGameScreen(std::string name, ScreenWorld world)
    : Screen(std::move(name), "", WithoutScene(std::move(world))) {
  SetFadeDurations(0.0f, 0.0f);
}

void RetryGameScreen::TakeSong(std::shared_ptr<SongPlay> play) { song_ = std::move(play); }

void RetryGameScreen::UpdateActive(float) {
  Screen* from = GetEnteredFrom();
  std::shared_ptr<SongPlay> song = std::exchange(song_, nullptr);
  // Entered from nowhere, or with no song at all: the main menu is the safe way on.
  if (!from || !song) {
    ChangeScreen(kMainMenuName);
    return;
  }
  HandSongTo(*this, std::move(song), from->GetName());
}

}  // namespace Frontend
