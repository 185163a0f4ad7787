#include "game/game_setup.h"

ScoringMode ScoringModeForGameMode(int gameMode) {
  switch (static_cast<GameMode>(gameMode)) {
    case GameMode::kDuet:
    case GameMode::kTeamDuet:
      return ScoringMode::kSharedTotal;
    case GameMode::kDuetOneMicrophone:
      return ScoringMode::kAlternatingPages;
    default:
      return ScoringMode::kNormal;
  }
}

bool GameModeNeedsTwoMicrophones(int gameMode) {
  return gameMode == 1 || gameMode == 2 || gameMode == 5 || gameMode == 6;
}

GameSetup& GameSetup::operator=(const GameSetup& other) {
  if (this == &other) return *this;
  playerCount = other.playerCount;
  challenge = other.challenge;
  autoplay = other.autoplay;
  attract = other.attract;
  gameMode = other.gameMode;
  videoFile = other.videoFile;
  extraText = other.extraText;
  academyTitleStringId = other.academyTitleStringId;
  academyPartStringId = other.academyPartStringId;
  songId = other.songId;
  for (int i = 0; i < 2; ++i) {
    trackFile[i] = other.trackFile[i];
    difficulty[i] = other.difficulty[i];
  }
  return *this;
}

ScoreRecord& ScoreRecord::operator=(const ScoreRecord& other) {
  if (this == &other) return *this;
  total_ = other.total_;
  text_ = other.text_;
  songId_ = other.songId_;
  for (int i = 0; i < 4; ++i) parts_[i] = other.parts_[i];
  return *this;
}

void ScoreRecord::SetComponents(const float parts[4]) {
  for (int i = 0; i < 4; ++i) parts_[i] = parts[i];
}
