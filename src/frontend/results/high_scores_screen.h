// The high-score screen and its name entry.
//
// HighScores ("HighScores", scene script "scripts/hiscores.lua") shows one of
// the profile's high-score tables four rows at a time in one of four
// difficulty columns. After a song (the score screen hands a name-entry visit,
// with the results to be named and the play sung) each player whose result
// ranks types a name in the ScoreNameMessageBox (player 1 first); each entry
// is inserted into the profile's tables, then the save prompt is asked once
// and the table is browsed; Accept leads on ("SongCompletedScreen"). From the
// barrel select (it hands a browsing visit) the column changes with Left and Right and
// Back returns.
//
// ScoreNameMessageBox (scene script "scripts/scorname.lua") is a screen the
// high-score screen owns and drives; it is never registered. It holds one
// ScoreNameEntry: the name field over the name character table, stepped with
// Up and Down or typed through the on-screen keyboard; the word filter's
// refusal shows as "-".
//
// Main thread only. Both read the play handed to them, the profile and the songs
// from their world and reach the strings, pointer, saving, typing and menu
// video through its services; scene nodes are found on every entry and
// forgotten on leaving.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/results/high_score_ranking.h"
#include "frontend/results/name_field.h"
#include "frontend/results/table_scroll.h"
#include "frontend/screen.h"
#include "frontend/song_play.h"

struct TextureHandle;

namespace glScene {
class Node;
class Scene;
class Text;
}  // namespace glScene

namespace Frontend {

inline constexpr const char* kHighScoresName = "HighScores";
inline constexpr const char* kHighScoresScript = "scripts/hiscores.lua";
inline constexpr const char* kScoreNameScript = "scripts/scorname.lua";
inline constexpr const char* kSongCompletedName = "SongCompletedScreen";
inline constexpr const char* kBarrelSelectName = "BarrelSelect";
inline constexpr const char* kOverlayTexture = "frontend/common/textures/sysbox/overlay.tex";

// The name field of the name box: the NameField's rules with the scene's text
// node and arrows, the held-key repeat and the text measured in the node's
// font.
class ScoreNameEntry {
 public:
  static constexpr float kTextSize = 45.0f;
  static constexpr int kTextFlags = 8;           // left, centred vertically
  static constexpr float kRepeatStart = 0.3f;    // seconds between repeats at first
  static constexpr float kRepeatFloor = 0.1f;    // the fastest
  static constexpr float kRepeatSpeedUp = 0.1f;  // interval shrink per second held

  enum Arrow : int { kUpSelected = 0, kDownSelected = 1, kUpNormal = 2, kDownNormal = 3, kArrowCount = 4 };

  // What the player types and the keyboard that takes it are borrowed; null:
  // nothing is typed (the pad alone edits).
  explicit ScoreNameEntry(const BadWords* words = nullptr, TypedText* typed = nullptr,
                          OnScreenKeyboard* keyboard = nullptr)
      : field_(words), typed_(typed), keyboard_(keyboard) {}
  virtual ~ScoreNameEntry() = default;

  // The scene's nodes of this visit (null forgets them).
  void Bind(glScene::Text* text, glScene::Node* const arrows[kArrowCount]);
  void SetText(const char* utf8);
  void AppendTyped(const std::string& utf8);
  std::string GetText() const { return field_.GetText(); }
  void StartEditing();
  void StopEditing();
  void DeleteLast(bool fromMouse);
  // Steps the field from that pad (null: no input this frame).
  void HandleInput(Pad* pad, float dt);
  void Update(Pad* pad, float dt);

  bool IsEditing() const { return editing_; }
  bool TakeFinished() {
    const bool was = finished_;
    finished_ = false;
    return was;
  }

 private:
  float Measure(const std::string& text) const;
  void ShowNormalArrows(bool on);
  void SetArrow(int arrow, bool on);

  NameField field_;
  TypedText* typed_ = nullptr;
  OnScreenKeyboard* keyboard_ = nullptr;
  bool editing_ = false;
  bool finished_ = false;
  glScene::Text* text_ = nullptr;
  glScene::Node* arrows_[kArrowCount] = {};
  // Up, Down, Back.
  float interval_[3] = {kRepeatStart, kRepeatStart, kRepeatStart};
  float held_[3] = {0.0f, 0.0f, 0.0f};
};

class ScoreNameMessageBox final : public Screen {
 public:
  enum Button : int { kNameButton = 0, kExitButton = 1 };
  static constexpr float kBlinkRate = 2.0f;  // highlight level per second

  explicit ScoreNameMessageBox(ScreenWorld world);
  ~ScoreNameMessageBox() override;

  void HandleInput() override;
  void UpdateActive(float dt) override;
  void Render() override;
  void OnEnterBegin() override;
  void OnActive() override;
  void OnLeave() override;
  void CreateDeviceResources() override;
  void ReleaseDeviceResources() override;

  bool Open(bool open);
  bool IsClosed() const { return closed_; }
  // Borrows the 64-byte name the box edits and writes back on Exit.
  void BindName(char* name);
  void SetTitle(const std::string& title) { title_ = title; }
  const std::string& GetTitle() const { return title_; }
  void SelectButton(int button);
  int GetSelectedButton() const { return selected_; }
  ScoreNameEntry& GetEntry() { return *entry_; }

 private:
  glScene::Node* Find(const char* name);
  void Close();
  void SetAlpha(glScene::Node* node, uint32_t alpha);
  int PointedButton() const;

  std::unique_ptr<ScoreNameEntry> entry_;
  // [button][normal, highlight, pressed]; button 0's highlight is its pressed sprite too.
  glScene::Node* sprites_[2][3] = {};
  int selected_ = kNameButton;
  bool closed_ = true;
  TextureHandle* overlay_ = nullptr;  // owned
  char* boundName_ = nullptr;         // borrowed
  std::string title_;
  float blink_ = 0.0f;
  bool blinkFalling_ = false;
};

class HighScores final : public Screen {
 public:
  static constexpr int kVisibleRows = 4;
  static constexpr float kSongTextX = 853.5f;  // layout units
  static constexpr uint32_t kBarHidden = 0xFFFFFF00u;
  static constexpr uint32_t kBarShown = 0xFFFFFFFFu;
  static constexpr uint32_t kBarPointed = 0xFFFFFFEEu;

  HighScores(std::string name, ScreenWorld world);

  void HandleInput() override;
  void UpdateActive(float dt) override;
  void Render() override;
  void OnEnterBegin() override;
  void OnLeave() override;
  // How the next entry goes, taken at once (the screen is gone while a visit
  // is handed); an entry without a visit shows the table as it was left.
  void TakeHighScoresVisit(const HighScoresVisit& visit) override;
  void CreateDeviceResources() override;
  void ReleaseDeviceResources() override;

  // After a song: back to "SongCompletedScreen", names asked for the pending
  // results.
  void StartNameEntry();
  // From the barrel select: back to "BarrelSelect", no names.
  void StartBrowsing();
  void SetSource(int column, bool allowChange);
  void SetBackScreen(const std::string& name) { backScreen_ = name; }
  // Moves name entry on; true while it goes on.
  bool CommitNameEntry();

  // --- Reading (tests and the shots tool) ------------------------------------
  HighScoreRanking& GetRanking() { return ranking_; }
  ScoreNameMessageBox& GetNameBox() { return box_; }
  bool IsNameEntryActive() const { return nameEntry_; }
  int GetHighlightedRow() const { return scroll_.GetRow(); }
  int GetFirstVisibleRow() const { return firstVisible_; }
  int GetColumn() const { return column_; }
  const std::string& GetBackScreen() const { return backScreen_; }

 private:
  glScene::Node* Find(const char* name);
  void PrepareNameEntry();
  void OpenBoxFor(int player);
  bool PointerOver(glScene::Node* node) const;
  // Notes where the player's entry just went in the shown column (before:
  // the column as it stood), moving the other new entry down with it.
  void NoteNewRow(int player, const std::vector<HighScoreEntry>& before);
  // Highlights the highest new entry and scrolls the table to it.
  void ShowNewEntry();
  void Scroll(const TableScroll::Step& step);
  void ChangeColumn(int column);
  void ShowRows();

  ScoreNameMessageBox box_;
  HighScoreRanking ranking_;
  // The play whose names were asked for, handed on to the song-completed
  // screen; kept until a visit hands another (that screen's Back returns here).
  std::shared_ptr<SongPlay> play_;
  TableScroll scroll_;
  std::string backScreen_ = kSongCompletedName;
  bool skipInput_ = false;
  bool promptFrame_ = false;  // the save prompt was asked in this frame
  int firstVisible_ = 0;
  int endVisible_ = kVisibleRows;
  bool columnChange_ = false;
  int column_ = 0;
  bool nameEntry_ = false;
  bool boxPlayerIsSecond_ = false;
  // The shown column's row of each player's entry of this visit, -1 for none.
  int newRows_[kRankingPlayers] = {-1, -1};
  float dt_ = 0.0f;  // this frame's time, for the held-key repeat
  // Left, right, top and bottom bars of this visit.
  glScene::Node* bars_[4] = {};
};

}  // namespace Frontend
