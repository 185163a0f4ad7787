// The academy's action-screen actions (PerformActionScreen::Action):
//
// SetupGameAction: holds a GameRecord copy of one game's set-up (results
// empty). Perform starts a new play of that record, which the action screen
// hands to the lesson's song screen. Used by the academy's chains.
//
// AcademyUnlockAction: a set index and a clear index. Perform sets the
// completion byte of the set index (0: the warm-ups' byte 0; k = 1..4: byte
// 2k - 1, and for 4 the profile's award for finishing the lessons) and clears
// the lock byte of the clear index (k = 1..4: byte 2k; others clear nothing).
//
// Main thread only; the unlock reads the profile from the action screen's
// world and writes the progress it is handed.
#pragma once

#include "frontend/flow/perform_action_screen.h"
#include "game/game_setup.h"

namespace Academy {

class PlayerDataManager;

class SetupGameAction final : public Frontend::PerformActionScreen::Action {
 public:
  explicit SetupGameAction(const GameSetup& setup);
  void Perform(const Frontend::ScreenWorld& world, std::shared_ptr<Frontend::SongPlay>& play) override;

  const GameRecord& GetRecord() const { return record_; }

 private:
  GameRecord record_;
};

class AcademyUnlockAction final : public Frontend::PerformActionScreen::Action {
 public:
  // progress: borrowed, outliving the action; null: no byte is written.
  AcademyUnlockAction(int setIndex, int clearIndex, PlayerDataManager* progress)
      : setIndex_(setIndex), clearIndex_(clearIndex), progress_(progress) {}
  void Perform(const Frontend::ScreenWorld& world, std::shared_ptr<Frontend::SongPlay>& play) override;

 private:
  int setIndex_;
  int clearIndex_;
  PlayerDataManager* progress_;
};

}  // namespace Academy
