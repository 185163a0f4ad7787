#include "frontend/flow/perform_action_screen.h"

#include <cstdio>
#include <utility>

namespace Frontend {

PerformActionScreen::PerformActionScreen(std::string name, ScreenWorld world, std::unique_ptr<Action> action)
    : Screen(std::move(name), "", std::move(world)), action_(std::move(action)) {}

PerformActionScreen::~PerformActionScreen() = default;

void PerformActionScreen::SetAction(std::unique_ptr<Action> action) {
  action_.reset();  // the old action goes before the new one takes its place
  action_ = std::move(action);
}

void PerformActionScreen::OnEnterBegin() {
  Screen::OnEnterBegin();
  std::shared_ptr<SongPlay> play = std::exchange(play_, nullptr);
  if (action_) action_->Perform(GetWorld(), play);
  // The next screen is read only now: the action may have changed it. The
  // chain's actions write the song it sings, so the play goes on with the chain.
  if (play ? HandSongTo(*this, std::move(play), nextScreen_) : ChangeScreen(nextScreen_)) return;
  std::printf("Action screen %s has no screen to go on to; returning to the main menu\n", GetName().c_str());
  if (GetName() != kMainMenuName && ChangeScreen(kMainMenuName)) return;
  GoBack();
}

}  // namespace Frontend
