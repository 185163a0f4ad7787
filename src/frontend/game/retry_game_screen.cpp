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

void RetryGameScreen::UpdateActive(float) {
  if (SongSession* session = GetSession()) {
    session->game.setup.autoplay = session->retryAutoplay;
    session->retryAutoplay = 0;
  }
  Screen* from = GetEnteredFrom();
  // Entered from nowhere (never prepared): the main menu is the safe way on.
  ChangeScreen(from ? from->GetName() : std::string(kMainMenuName));
}

}  // namespace Frontend
