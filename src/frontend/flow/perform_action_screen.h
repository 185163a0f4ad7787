// Action screens: steps of the play flow the player never sees (advancing a
// team game, preparing a lesson's game, recording a result). Entering one
// performs its action and changes at once to its next screen, read after the
// action so that the action may redirect. Chains are built by naming action
// screens as the next screens of ordinary ones.
//
// The screen owns its action. A next screen that cannot be entered (unknown or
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
    // world: the action screen's (the song session, the profile).
    virtual void Perform(const ScreenWorld& world) = 0;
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

  void OnEnterBegin() override;

 private:
  std::string nextScreen_;
  std::unique_ptr<Action> action_;
};

}  // namespace Frontend
