/*
 * Answers the questions the screens ask of a GameMode, and makes the partial copies that put
 * stored set-ups and scores over the current ones. The mode helpers only compare enum values. The
 * two Assign functions copy field by field, return early on self-assignment and leave every field
 * they skip as it was.
 */
#include "game/game_setup.h"

ScoringMode ScoringModeForGameMode(GameMode mode) {
  switch (mode) {
    case GameMode::kDuet:
    case GameMode::kTeamDuet:
      return ScoringMode::kSharedTotal;
    case GameMode::kDuetOneMicrophone:
      return ScoringMode::kAlternatingPages;
    // Solo, versus, academy lesson and team versus all land here, so kTeamVersus scores normally
    // while kTeamDuet shares the total.
    default:
      return ScoringMode::kNormal;
  }
}

bool IsTeamMode(GameMode mode) { return mode == GameMode::kTeamVersus || mode == GameMode::kTeamDuet; }

bool IsDuetMode(GameMode mode) {
  return mode == GameMode::kDuet || mode == GameMode::kDuetOneMicrophone || mode == GameMode::kTeamDuet;
}

bool GameModeNeedsTwoMicrophones(GameMode mode) {
  return mode == GameMode::kVersus || mode == GameMode::kDuet || IsTeamMode(mode);
}

void GameSetup::AssignKeepingGigAndTeams(const GameSetup& other) {
  if (this == &other) return;
  playerCount = other.playerCount;
  challenge = other.challenge;
  autoplay = other.autoplay;
  attract = other.attract;
  gameMode = other.gameMode;
  videoFile = other.videoFile;
  academyTitleStringId = other.academyTitleStringId;
  academyPartStringId = other.academyPartStringId;
  songId = other.songId;
  for (int i = 0; i < 2; ++i) {
    trackFile[i] = other.trackFile[i];
    difficulty[i] = other.difficulty[i];
  }
}

void ScoreRecord::AssignKeepingRoundScore(const ScoreRecord& other) {
  if (this == &other) return;
  total_ = other.total_;
  text_ = other.text_;
  songId_ = other.songId_;
  for (int i = 0; i < 4; ++i) parts_[i] = other.parts_[i];
}

void ScoreRecord::SetComponents(const float parts[4]) {
  for (int i = 0; i < 4; ++i) parts_[i] = parts[i];
}
