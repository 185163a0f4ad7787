#include "frontend/flow/academy/academy_actions.h"

#include "content/player_profile.h"
#include "frontend/flow/academy/academy_progress.h"
#include "frontend/song_session.h"
#include "game/awards.h"

namespace Academy {

namespace {

constexpr int kLastLesson = 4;  // Harmony: finishing it is the course's award

}  // namespace

// The stored set-up keeps every field it was given.
SetupGameAction::SetupGameAction(const GameSetup& setup) : record_{setup, GameResults{}} {}

void SetupGameAction::Perform(const Frontend::ScreenWorld& world) {
  if (!world.session) return;
  GameRecord& current = world.session->game;
  current.setup.AssignKeepingGigAndTeams(record_.setup);
  current.results.player[0].AssignKeepingRoundScore(record_.results.player[0]);
  current.results.player[1].AssignKeepingRoundScore(record_.results.player[1]);
}

void AcademyUnlockAction::Perform(const Frontend::ScreenWorld& world) {
  PlayerDataManager& progress = GetPlayerDataManager();
  if (setIndex_ == 0) {
    progress.SetByte(kWarmUpsDoneByte, 1);
  } else if (setIndex_ >= 1 && setIndex_ <= kLessonCount) {
    progress.SetByte(PlayerDataManager::CompletedByte(setIndex_), 1);
    if (setIndex_ == kLastLesson && world.profile) GiveAcademyHarmonyAward(*world.profile);
  }
  if (clearIndex_ >= 1 && clearIndex_ <= kLessonCount) progress.SetByte(PlayerDataManager::LockByte(clearIndex_), 0);
}

}  // namespace Academy
