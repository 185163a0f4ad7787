// GigModeScoreBreakdown: "GigModeScoreBreakdown", scene script
// "scripts/gigscore.lua", the end of every gig. Lists the gig's songs (title,
// artist, player 1's score, and player 2's in a two-player gig) from the gig
// lists, brings the rows in one every 0.5 s, counts each player's gig total
// (the sum of the truncated song totals) up from 0 over 2.5 s, and records the
// gig in the profile: the gig award bit (0 for two players, 1 for one) and one
// play of every listed song on every visit. Accept leaves for the main menu at
// any time; leaving offers to save the profile.
//
// Nodes it drives (row i = 1..5): "FINALSCOREP1_trackListing%d" with "_track"
// and "_artist", "FINALSCOREP1_scoreListing%d" with "_score",
// "FINALSCOREP2_scoreListing%d" with "_score", the totals
// "FINALSCOREP1_totalscore" / "FINALSCOREP2_totalscore", the names
// "FINALSCOREP1_name" / "FINALSCOREP2_name", and the pieces a two-player gig
// moves or shows (see kTwoPlayerLayout in the source). Commands "Score%dIn".
//
// Main thread only. Reads the gig lists through its GigBreakdownWorld, the
// catalogue, the profile and the game mode from its world; node pointers are
// valid during one visit only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontend/results/gig_tally.h"
#include "frontend/screen.h"

class PlayerProfile;
struct Song;

namespace glScene {
class Text;
}

namespace Frontend {

class GigScoreTracker;

inline constexpr const char* kGigScoreScript = "scripts/gigscore.lua";
inline constexpr const char* kGigScoreRowCommand = "Score%dIn";
inline constexpr int kGigPlayer1NameId = 280;
inline constexpr int kGigPlayer2NameId = 281;
inline constexpr uint32_t kGigArtistColour = 0xFFEA00FFu;

// The gig's tracked songs, handed in by the registry (the game's one list).
struct GigBreakdownWorld {
  const GigScoreTracker* tracker = nullptr;  // borrowed; null: no songs were tracked
};

class GigModeScoreBreakdown final : public Screen {
 public:
  GigModeScoreBreakdown(std::string name, ScreenWorld world, GigBreakdownWorld gig);

  void SetNextScreen(const std::string& name) { nextScreen_ = name; }

  // The gig's play, after its last song; kept until the screen leaves.
  void TakeSong(std::shared_ptr<SongPlay> play) override { play_ = std::move(play); }
  void OnEnterBegin() override;
  void OnLeave() override;
  void UpdateActive(float dt) override;
  void HandleInput() override;

  // --- Reading (tests) --------------------------------------------------------
  const GigTally& GetTally() const { return tally_; }

 private:
  const GigScoreTracker& Tracker() const;
  const Song* FindSong(const std::string& id) const;
  void LayOutTwoPlayers();
  void FillPlayer1Rows();
  void FillPlayer2Rows();
  void ShowTotal(int player);
  void Leave();

  GigBreakdownWorld gig_;
  std::shared_ptr<SongPlay> play_;
  std::string nextScreen_ = kMainMenuName;
  bool savePromptAsked_ = false;  // the save prompt shows over the results; the gig ends once it is answered
  int rows_ = 0;
  int totals_[kGigTallyPlayers] = {0, 0};
  GigTally tally_;
  GigRowReveal reveal_;
  glScene::Text* totalText_[kGigTallyPlayers] = {nullptr, nullptr};
};

}  // namespace Frontend
