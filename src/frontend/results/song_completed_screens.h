// The screens around the high-score tables after and outside a song.
//
// SongCompletedScreen ("SongCompletedScreen", scene script
// "scripts/endsng.lua"): the menu after the high scores. Sing the song again
// ("LyrvanGame" with the same set-up), another song (the song select of the
// mode played), or the main menu; Back shows the high scores again. Its menu
// "ENDSONG" has four buttons in the scene, folded into three.
//
// BarrelSelectScreen ("BarrelSelect", "scripts/bselect.lua"): a five-line
// wheel of the high-score tables (all songs, then each song with a table);
// Accept opens the chosen one on "HighScores" for browsing.
//
// ScoreTablesScreen ("ScoreTables", "scripts/stables.lua"): a top-five list of
// placeholder records made at start-up. ProfileScreen ("Profile"): nothing of
// its own.
//
// Main thread only. They read the play handed to them, the profile and the songs
// from their world and reach the strings, pointer and menu video through
// its services. Scene nodes are found on every entry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/generic_menu.h"
#include "frontend/screen.h"
#include "game/game_setup.h"

class ContentDatabase;
struct Song;

namespace glScene {
class Node;
class Scene;
}  // namespace glScene

namespace Frontend {

inline constexpr const char* kEndSongMenuName = "ENDSONG";

class SongCompletedScreen final : public Screen {
 public:
  enum Item : int { kSingAgain = 0, kAnotherSong = 1, kMainMenuItem = 2, kItemCount = 3 };

  SongCompletedScreen(std::string name, ScreenWorld world);

  void Update(float dt) override;
  void UpdateActive(float dt) override;
  void HandleInput() override;
  void Render() override;
  void OnEnterBegin() override;
  void OnActive() override;
  void OnExitBegin() override;
  void OnLeave() override;
  // The play sung, which "sing again" hands back to the song screen and whose
  // mode "another song" returns to; kept until another is handed (Back to the
  // high-score table and on again keeps it).
  void TakeResults(std::shared_ptr<SongPlay> play) override;

  LyrvanGenericMenu& GetMenu() { return menu_; }

 private:
  void FoldButtons();

  LyrvanGenericMenu menu_;
  std::shared_ptr<SongPlay> play_;
  std::string returnScreen_ = kMainMenuName;
  bool replay_ = false;
};

// The songs the barrel lists after the combined table: those with a table of
// their own in the saved block, not reserved for another language, in
// database order.
std::vector<const Song*> BarrelSongs(const ContentDatabase* content);
// The profile table of a barrel position (0: all songs), never at or past
// tableCount; a song without a table of its own gives 0.
int BarrelTable(int position, const std::vector<const Song*>& songs, int tableCount);
// A barrel line: the combined table's name, or "artist - song" ("song" alone
// when the song has no artist).
std::string BarrelLine(int position, const std::vector<const Song*>& songs, const std::string& combined);

class BarrelSelectScreen final : public Screen {
 public:
  static constexpr float kFirstRepeat = 0.5f;  // seconds held before repeating
  static constexpr float kNextRepeat = 0.05f;  // seconds between repeats
  static constexpr int kLines = 5;
  static constexpr uint32_t kBarHidden = 0xFFFFFF00u;
  static constexpr uint32_t kBarShown = 0xFFFFFFFFu;
  static constexpr uint32_t kBarPointed = 0xFFFFFFEEu;

  BarrelSelectScreen(std::string name, ScreenWorld world);

  void HandleInput() override;
  void UpdateActive(float dt) override { dt_ = dt; }
  void Render() override;
  void OnEnterBegin() override;
  void OnLeave() override;

  int GetPosition() const { return position_; }
  int GetListLength() const { return int(songs_.size()) + 1; }

 private:
  glScene::Node* Find(const char* name);
  void Step(int direction);
  void Repeat(int direction, bool held, glScene::Node* bar);
  // The profile's current table becomes the one at the wheel's position.
  void ShowTable();

  std::vector<const Song*> songs_;
  int position_ = 0;
  glScene::Node* top_ = nullptr;
  glScene::Node* bottom_ = nullptr;
  bool repeating_[2] = {false, false};  // up, down
  float held_[2] = {0.0f, 0.0f};
  float dt_ = 0.0f;
};

class ScoreTablesScreen final : public Screen {
 public:
  static constexpr int kRecords = 5;
  static constexpr float kPointsStep = 10000.0f;

  ScoreTablesScreen(std::string name, ScreenWorld world);

  void HandleInput() override;
  void OnEnterBegin() override;
  void Render() override;

  const std::vector<ScoreRecord>& GetRecords() const { return records_; }

 private:
  std::string backScreen_ = "BarrelSelect";
  std::vector<ScoreRecord> records_;  // lowest total first
};

class ProfileScreen final : public Screen {
 public:
  ProfileScreen(std::string name, ScreenWorld world);
};

}  // namespace Frontend
