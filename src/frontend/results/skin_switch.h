// SkinSwitch: the timing of a frontend skin change on the skin select
// screen: fade to black, unload the old skin, load the new one, fade back in.
// The screen does the unloading and loading when told to and draws the black
// full-screen quad with the alpha given here.
//
// No scene. Main thread only.
#pragma once

namespace Frontend {

constexpr float kSkinFadeOutSeconds = 2.0f;
constexpr float kSkinUnloadedSeconds = 0.5f;  // black, nothing drawn, before the load
constexpr float kSkinFadeInSeconds = 2.0f;

class SkinSwitch {
 public:
  enum class State { Browsing, FadingOut, Switching, FadingIn };
  enum class Event {
    None,
    UnloadSkin,  // the fade-out has ended: unload the scene and the current skin
    LoadSkin,    // load the chosen skin and rebuild the screen in it
    Done,        // the fade-in has ended: browsing again
  };

  void Reset() { Enter(State::Browsing); }
  // Starts the change; ignored while one is running.
  bool Start();
  Event Update(float dt);

  State GetState() const { return state_; }
  bool IsBusy() const { return state_ != State::Browsing; }
  // Nothing is drawn between the unload and the load.
  bool DrawsScene() const { return state_ != State::Switching; }
  // Alpha 0..255 of the black full-screen quad drawn over the scene while
  // fading (0 = none).
  int BlackAlpha() const;

 private:
  void Enter(State state) {
    state_ = state;
    time_ = 0.0f;
  }

  State state_ = State::Browsing;
  float time_ = 0.0f;
};

}  // namespace Frontend
