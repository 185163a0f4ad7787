#include "frontend/flow/academy/academy_actions.h"

#include "content/player_profile.h"
#include "frontend/flow/academy/academy_progress.h"
#include "frontend/song_play.h"
#include "game/awards.h"

namespace Academy {

namespace {

constexpr int kLastLesson = 4;  // Harmony: finishing it is the course's award

}  // namespace

// The stored set-up keeps every field it was given.
SetupGameAction::SetupGameAction(const GameSetup& setup) : record_{setup, GameResults{}} {}

// A lesson's game starts a play of its own.
void SetupGameAction::Perform(const Frontend::ScreenWorld& /*world*/, std::shared_ptr<Frontend::SongPlay>& play) {
  play = std::make_shared<Frontend::SongPlay>();
  play->game = record_;
}

void AcademyUnlockAction::Perform(const Frontend::ScreenWorld& world, std::shared_ptr<Frontend::SongPlay>& /*play*/) {
  if (setIndex_ == 0) {
    if (progress_) progress_->SetByte(kWarmUpsDoneByte, 1);
  } else if (setIndex_ >= 1 && setIndex_ <= kLessonCount) {
    if (progress_) progress_->SetByte(PlayerDataManager::CompletedByte(setIndex_), 1);
    if (setIndex_ == kLastLesson && world.profile) GiveAcademyHarmonyAward(*world.profile);
  }
  if (progress_ && clearIndex_ >= 1 && clearIndex_ <= kLessonCount)
    progress_->SetByte(PlayerDataManager::LockByte(clearIndex_), 0);
}

}  // namespace Academy
