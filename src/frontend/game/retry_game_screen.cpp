#include "frontend/game/retry_game_screen.h"

#include <utility>

#include "frontend/song_session.h"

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

void RetryGameScreen::TakeSong(SongSession& song) { song_ = &song; }

void RetryGameScreen::OnEnterBegin() {
  // Entered by name alone (a test jumps here): the frontend's own record.
  if (!song_) song_ = GetSession();
  Screen::OnEnterBegin();
}

void RetryGameScreen::UpdateActive(float) {
  Screen* from = GetEnteredFrom();
  SongSession* song = std::exchange(song_, nullptr);
  // Entered from nowhere, or with no song at all: the main menu is the safe way on.
  if (!from || !song) {
    ChangeScreen(kMainMenuName);
    return;
  }
  song->game.setup.autoplay = song->retryAutoplay;
  song->retryAutoplay = 0;
  HandSongTo(*this, *song, from->GetName());
}

}  // namespace Frontend
