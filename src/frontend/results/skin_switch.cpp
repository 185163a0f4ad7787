/*
 * Runs a skin change as a timed state machine. Start leaves Browsing. Each Update adds the frame
 * time, and once the current state's duration is reached it enters the next state with its clock
 * restarted and returns the event the screen must act on.
 */
#include "frontend/results/skin_switch.h"

#include <algorithm>

namespace Frontend {

bool SkinSwitch::Start() {
  if (state_ != State::Browsing) return false;
  Enter(State::FadingOut);
  return true;
}

// At most one state changes per call. Frame time past a state's end is dropped, because Enter
// zeroes the clock.
SkinSwitch::Event SkinSwitch::Update(float dt) {
  if (state_ == State::Browsing) return Event::None;
  time_ += dt;
  switch (state_) {
    case State::FadingOut:
      if (time_ < kSkinFadeOutSeconds) return Event::None;
      Enter(State::Switching);
      return Event::UnloadSkin;
    case State::Switching:
      if (time_ < kSkinUnloadedSeconds) return Event::None;
      Enter(State::FadingIn);
      return Event::LoadSkin;
    case State::FadingIn:
      if (time_ < kSkinFadeInSeconds) return Event::None;
      Enter(State::Browsing);
      return Event::Done;
    case State::Browsing:
      break;
  }
  return Event::None;
}

int SkinSwitch::BlackAlpha() const {
  // Both fades last 2 s: the level falls from 255 to 0 over the state.
  const int level = int(std::clamp((kSkinFadeOutSeconds - time_) * 255.0f * 0.5f, 0.0f, 255.0f));
  // Worked: at 1 s the level is (2 - 1) * 127.5, truncated to 127, so fading out gives an alpha of
  // 128 and fading in gives 127.
  switch (state_) {
    case State::FadingOut:
      return 255 - level;
    case State::FadingIn:
      return level;
    case State::Switching:  // nothing at all is drawn
    case State::Browsing:
      break;
  }
  return 0;
}

}  // namespace Frontend
