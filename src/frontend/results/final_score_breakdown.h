// FinalScoreBreakdown: the score screen after a song, "FinalScoreBreakdown"
// and, for team games, "TeamScoreBreakDown" (scene script
// "scripts/finscore.lua"). It shows the song, one or two players (a combined
// score for a duet, team names in team games) and the difficulty, counts each
// score up part by part (1x, 2x, 3x, 4x) with the multiplier labels lighting
// up and the counting sounds, and after Accept shows one to six crowns and
// the score category. A second Accept goes on to the next screen ("HighScores"
// at construction; team play's "TeamRunTot" for "TeamScoreBreakDown").
//
// On entry it writes each score record's round score (team play compares
// them). At the second Accept it makes the players' high-score entries for
// the song's table, counts the play, gives the awards and hands on: outside
// team games the entries to be named, with the play, as the "HighScores"
// screen's visit; in a team game the play to the round's next screen.
//
// Main thread only. Reads the play handed to it, and the profile and the
// songs from its world, and the strings, fonts and menu video through its
// world's services.
// Scene nodes are found on every entry and forgotten on leaving.
#pragma once

#include <functional>
#include <string>

#include "frontend/results/breakdown_sounds.h"
#include "frontend/results/high_scores_screen.h"
#include "frontend/results/score_tally.h"
#include "frontend/screen.h"

namespace glScene {
class Node;
class Scene;
class Text;
}  // namespace glScene

namespace Frontend {

inline constexpr const char* kFinalScoreScript = "scripts/finscore.lua";
inline constexpr const char* kCommandShowRanking = "showRanking";
inline constexpr int kPlayerLabel1Id = 278;  // the player names outside team games
inline constexpr int kPlayerLabel2Id = 279;
inline constexpr int kContinuePromptId = 347;  // drawn once the tally is done

class FinalScoreBreakdown final : public Screen {
 public:
  enum State : int { kTallying = 0, kRanking = 1 };
  // The prompt drawn once the tally is done: on the band at the bottom, where
  // and as every other screen gives its hint (a box in the middle of the
  // screen ran into the score panel and broke the line).
  static constexpr float kPromptX = 150.0f, kPromptY = 880.0f;  // layout units
  static constexpr float kPromptWidth = 1400.0f, kPromptHeight = 80.0f;
  static constexpr const char* kPromptFont = "fonts/small.fnt";
  static constexpr uint32_t kPromptColour = 0xC9C2E6FFu;
  static constexpr float kTwoPlayerOffsetX = 275.0f;  // each player's group from the centre
  static constexpr float kDuetTextX = 1152.5f;        // the combined song texts and score
  static constexpr float kPlayerTextX = 877.5f;

  FinalScoreBreakdown(std::string name, ScreenWorld world);

  // The play sung, whose results the next visit counts up and, as it leaves,
  // hands to the profile and on: a team round's to the team's next screen,
  // any other song's to the high-score table as its visit. Kept until the
  // screen leaves; entered by name without one, it counts up nothing.
  void TakeResults(std::shared_ptr<SongPlay> play) override;
  void OnEnterBegin() override;
  void UpdateActive(float dt) override;
  void HandleInput() override;
  void Render() override;
  void OnLeave() override;

  // Where the second Accept leads.
  void SetNextScreen(const std::string& name) { nextScreen_ = name; }
  const std::string& GetNextScreen() const { return nextScreen_; }

  // --- Reading (tests and the shots tool) ------------------------------------
  int GetState() const { return state_; }
  const ScoreTally& GetTally() const { return tally_; }
  bool IsTwoPlayers() const { return twoPlayers_; }
  bool IsDuet() const { return duet_; }
  int GetCategory(int player) const { return category_[player & 1]; }

 private:
  glScene::Scene* Scene();
  glScene::Node* Find(const char* name);
  glScene::Node* FindPlayer(int player, const char* suffix);
  void SetText(glScene::Node* node, const std::string& text);
  void Layout(GameMode mode);
  void ShowScores(const int shown[2]);
  void ShowLabels();
  void UpdateRanking(float dt);

  // Hands the play's results on as the second Accept leaves; false when the
  // change is refused.
  bool HandOnResults(const std::shared_ptr<SongPlay>& play);

  std::shared_ptr<SongPlay> song_;  // from TakeResults until the screen leaves
  std::function<bool()> handOn_;    // the second Accept's hand-on, bound to the play taken
  ScoreTally tally_;
  BreakdownSounds sounds_;
  std::string nextScreen_ = kHighScoresName;
  int state_ = kTallying;
  GameMode gameMode_ = GameMode::kSolo;
  bool twoPlayers_ = false;
  bool duet_ = false;
  int category_[kTallyPlayers] = {1, 1};
  float rankingTime_ = 0.0f;
};

}  // namespace Frontend
