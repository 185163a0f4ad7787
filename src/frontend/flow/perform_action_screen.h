// Action screens: steps of the play flow the player never sees (advancing a
// team game, preparing a lesson's game, recording a result). Entering one
// performs its action and changes at once to its next screen, read after the
// action so that the action may redirect. Chains are built by naming action
// screens as the next screens of ordinary ones.
//
// A play handed in (TakeSong, TakeResults) goes to the action, which may
// change it or start a new one, and then on to the next screen; the screen
// keeps none. The screen owns its action. A next screen that cannot be entered (unknown or
// never set) must not strand the player on a screen without input: the screen
// then leaves for "MainMenu", or goes back when that fails too.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "frontend/screen.h"

namespace Frontend {

class PerformActionScreen final : public Screen {
 public:
  class Action {
   public:
    virtual ~Action() = default;
    // world: the action screen's (the profile). play: the play handed in
    // (null: none), which the action may write or replace; the screen hands
    // on what it holds after.
    virtual void Perform(const ScreenWorld& world, std::shared_ptr<SongPlay>& play) = 0;
  };

  // Adopts action (null allowed: the screen then only passes through). The
  // scene, if the world makes one, is the shared script's alone.
  PerformActionScreen(std::string name, ScreenWorld world, std::unique_ptr<Action> action = nullptr);
  ~PerformActionScreen() override;

  // Destroys the current action, if any, and adopts the new one.
  void SetAction(std::unique_ptr<Action> action);
  // Borrowed; null until an action is set.
  Action* GetAction() const { return action_.get(); }

  void SetNextScreen(std::string name) { nextScreen_ = std::move(name); }
  const std::string& GetNextScreen() const { return nextScreen_; }

  void TakeSong(std::shared_ptr<SongPlay> play) override { play_ = std::move(play); }
  void TakeResults(std::shared_ptr<SongPlay> play) override { play_ = std::move(play); }
  void OnEnterBegin() override;

 private:
  std::string nextScreen_;
  std::shared_ptr<SongPlay> play_;  // from its door until this entry hands it on
  std::unique_ptr<Action> action_;
};

}  // namespace Frontend
