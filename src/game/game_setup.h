// The records that carry a game between the screens: what is about to be played
// (GameSetup), one player's result (ScoreRecord), both results (GameResults) and
// the two joined (GameRecord).
//
// Copy and assignment copy every field. The academy and gig-mode actions put
// their stored set-ups and results over the current ones with the named
// AssignKeeping* functions instead, so team play's block, the gig flag and the
// round scores survive.
#pragma once

#include <cstdint>
#include <string>

// The rules of a session as the screens choose them: the song select, team
// play, gig mode and the academy write it into the set-up; the song screen,
// the HUD, the scoring and the score screens read it. Ask the questions below
// of it rather than listing modes; the song select a mode returns to is the
// frontend's SongSelectForMode (frontend/mode_screens.h), as it names screens.
enum class GameMode : int {
  kSolo = 0,
  kVersus = 1,
  kDuet = 2,
  kAcademyLesson = 3,
  kDuetOneMicrophone = 4,
  kTeamVersus = 5,
  kTeamDuet = 6,
};

// A singer's difficulty. The numbers are the ones the high-score tables save
// and the score tool's --difficulty takes.
enum class Difficulty : int { kEasy = 0, kMedium = 1, kHard = 2 };
inline constexpr int kDifficultyCount = 3;

// How the scoring session treats the players (a number space distinct from the
// game mode).
enum class ScoringMode : int {
  kNormal = 0,
  kAlternatingPages = 1,  // one microphone shared by a duet
  kSharedTotal = 2,       // each duet part earns from half the score total
};

ScoringMode ScoringModeForGameMode(GameMode mode);
// Team versus and team duet: two teams' singers take the microphones in turn.
bool IsTeamMode(GameMode mode);
// The two parts of one song sung together: the duet, the duet on one
// microphone and the team duet.
bool IsDuetMode(GameMode mode);
// Modes whose two singers each need their own microphone, and so each have a
// score of their own: versus, duet, team versus and team duet.
bool GameModeNeedsTwoMicrophones(GameMode mode);

struct GameSetup {
  // Takes every field of other but the gig flag, the three name arrays and the
  // team-play block (currentSinger, teamSize), which keep this set-up's values.
  void AssignKeepingGigAndTeams(const GameSetup& other);

  int playerCount = 0;
  std::string trackFile[2];  // note-track file per player
  std::string videoFile;
  std::string songId;  // decimal id of the song
  uint8_t challenge = 0;
  uint8_t autoplay = 0;  // every active note counts as sung exactly
  uint8_t attract = 0;
  uint8_t gig = 0;
  std::string teamNames[2];
  std::string currentSingerNames[2];
  std::string teamMemberNames[8];  // team 0's four, then team 1's four
  int currentSinger[2] = {0, 0};
  int teamSize[2] = {0, 0};
  int academyTitleStringId = 0;
  int academyPartStringId = 0;
  GameMode gameMode = GameMode::kSolo;
  Difficulty difficulty[2] = {Difficulty::kEasy, Difficulty::kEasy};
};

class ScoreRecord {
 public:
  // Takes the total, the parts and both strings of other; keeps this record's
  // round score.
  void AssignKeepingRoundScore(const ScoreRecord& other);

  float GetTotal() const { return total_; }
  void SetTotal(float total) { total_ = total; }
  // The four parts: points earned at 1x, 2x, 3x and 4x.
  float* GetParts() { return parts_; }
  const float* GetParts() const { return parts_; }
  void SetComponents(const float parts[4]);
  const std::string& GetSongId() const { return songId_; }
  void SetSongId(const std::string& songId) { songId_ = songId; }
  const std::string& GetText() const { return text_; }
  int GetRoundScore() const { return roundScore_; }
  void SetRoundScore(int score) { roundScore_ = score; }
  // The ordering of score lists.
  bool IsLess(const ScoreRecord& other) const { return total_ < other.total_; }

 private:
  float total_ = 0.0f;
  float parts_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::string text_;  // nothing sets or reads it
  std::string songId_;
  int roundScore_ = 0;
};

struct GameResults {
  ScoreRecord player[2];
  std::string text;  // nothing sets or reads it
};

struct GameRecord {
  GameSetup setup;
  GameResults results;
};
