// A whole team game through the headless frontend: the teams and three rounds
// chosen on their screens, each round's singers named, its song sung by
// autoplay, its scores scripted where a round must have a winner, the score
// breakdown writing the round scores, the running totals, and the winner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/flow/team_play_logic.h"
#include "frontend/flow/team_play_screens.h"
#include "frontend/frontend_manager.h"
#include "frontend/game/lyrvan_game_screen.h"
#include "frontend/results/team_breakdowns.h"
#include "frontend/screen_manager.h"
#include "frontend/song_play.h"
#include "platform/fake/fake_movie.h"
#include "scene/component.h"
#include "support/frontend_rig.h"

namespace {

using Frontend::TeamPlayGameAction;
using Frontend::TeamPlayScreen;
using Frontend::TeamRoundScreen;
using Frontend::TeamRoundType;
using platform::InputKey;
using testing_support::FrontendRig;

constexpr int kSongFrames = 60 * 30;  // a demo song and its lead-in at 30 frames a second

class TeamGameThroughTheFrontend : public testing::Test {
 protected:
  void SetUp() override {
    rig.Movies().defaults.frameCount = kSongFrames;
    rig.Movies().defaults.rate = 30;
  }
  Frontend::Screen* Current() { return rig.Manager().GetScreenManager().GetCurrentScreen(); }
  TeamPlayGameAction* Action() { return TeamPlayGameAction::Get(rig.Manager().GetScreenManager()); }
  Frontend::LyrvanGameScreen* Game() {
    return dynamic_cast<Frontend::LyrvanGameScreen*>(rig.Manager().GetScreenManager().FindScreen("LyrvanGame"));
  }
  std::string Text(const std::string& node) {
    auto* text = dynamic_cast<glScene::Text*>(rig.FindNode(node));
    return text ? text->GetText() : "<no node " + node + ">";
  }
  void SelectItem(Frontend::Menu& menu, int item) {
    for (int i = 0; i < 8 && menu.GetSelectedIndex() != item; ++i) rig.Press(InputKey::Down);
    ASSERT_EQ(menu.GetSelectedIndex(), item);
  }
  // Accept on every other frame until the current screen leaves.
  void AcceptUntilLeft(int maxFrames) {
    const std::string from = rig.CurrentScreen();
    for (int i = 0; i < maxFrames && rig.CurrentScreen() == from; ++i) {
      if (i % 2)
        rig.Frame({InputKey::Return});
      else
        rig.Frame();
    }
    ASSERT_NE(rig.CurrentScreen(), from) << "stuck on " << from;
  }
  // One round from "TeamName" to "TeamRunTot": the song is sung by autoplay
  // for both; a round that must have a winner has its singers' results scaled
  // (total and parts alike) once the song has ended. The round scores the
  // breakdown writes are returned.
  // The team game's play, as the round's first screen was handed it.
  Frontend::SongPlay* TeamPlay() {
    auto* name = dynamic_cast<Frontend::ScoreBreakdown*>(rig.Manager().GetScreenManager().FindScreen("TeamName"));
    return name ? name->GetSongPlay() : nullptr;
  }
  void SingRound(bool duet, float share0, float share1, int* roundScore0, int* roundScore1) {
    ASSERT_TRUE(rig.RunUntilScreen("TeamName"));
    ASSERT_NE(TeamPlay(), nullptr);
    GameSetup& setup = TeamPlay()->game.setup;
    EXPECT_EQ(Text("scorebreakdown_Name_1_" + std::to_string(setup.currentSinger[0] + 1) + "_txt"),
              setup.currentSingerNames[0]);
    AcceptUntilLeft(400);
    ASSERT_TRUE(rig.Settle());
    const std::string songSelect = duet ? "TeamSongSelectDuet" : "TeamSongSelectVersus";
    ASSERT_EQ(rig.CurrentScreen(), songSelect);
    // The song select of the round's kind: Accept through its columns takes
    // the song in front, writes the set-up with the round's mode and starts
    // it. The singers are synthetic: autoplay, set once the select has
    // written the set-up (it clears autoplay).
    for (int i = 0; i < 30 && rig.CurrentScreen() == songSelect; ++i) {
      if (Current()->GetState() == Frontend::ScreenState::Active) rig.Press(InputKey::Return);
      rig.Frames(12);
      if (rig.CurrentScreen() == songSelect && Current()->GetState() == Frontend::ScreenState::Exiting)
        setup.autoplay = 1;
    }
    if (rig.CurrentScreen() == "LyrvanGame") setup.autoplay = 1;
    EXPECT_EQ(setup.gameMode, duet ? GameMode::kTeamDuet : GameMode::kTeamVersus);
    EXPECT_EQ(setup.playerCount, 2);
    ASSERT_TRUE(rig.RunUntilScreen("LyrvanGame"));
    for (int i = 0; i < kSongFrames + 120 && Game()->GetSongState() != Frontend::kSongFinished; ++i) rig.Frame();
    ASSERT_EQ(Game()->GetSongState(), Frontend::kSongFinished);
    EXPECT_EQ(rig.PlayOfSongScreen(), TeamPlay()) << "the round is sung in the team game's play";
    GameResults& results = TeamPlay()->game.results;
    EXPECT_GT(results.player[0].GetTotal(), 0.0f) << "autoplay sang nothing";
    const float shares[2] = {share0, share1};
    for (int p = 0; p < 2; ++p) {
      ScoreRecord& record = results.player[p];
      float parts[4];
      for (int i = 0; i < 4; ++i) parts[i] = static_cast<float>(static_cast<int>(record.GetParts()[i] * shares[p]));
      record.SetComponents(parts);
      record.SetTotal(parts[0] + parts[1] + parts[2] + parts[3]);
    }
    ASSERT_TRUE(rig.RunUntilScreen(Frontend::kTeamScoreBreakDownScreen, 200));
    AcceptUntilLeft(3000);
    *roundScore0 = results.player[0].GetRoundScore();
    *roundScore1 = results.player[1].GetRoundScore();
    ASSERT_TRUE(rig.RunUntilScreen(Frontend::kTeamRunTotScreen));
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
};

TEST_F(TeamGameThroughTheFrontend, ThreeRoundsWithATieGoToTheTeamWithMoreRoundsWon) {
  // The teams as they come (names 1 and 0, two singers each), then three
  // rounds: versus, duet, versus.
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("Multiplayer"));
  ASSERT_TRUE(rig.RunUntilScreen("Multiplayer"));
  const size_t from = rig.Trace().size() - 1;
  auto* multiplayer = Current();
  multiplayer->ChangeScreen(Frontend::kTeamPlayScreen);
  ASSERT_TRUE(rig.RunUntilScreen(Frontend::kTeamPlayScreen));
  auto* teamPlay = dynamic_cast<TeamPlayScreen*>(Current());
  SelectItem(teamPlay->GetMenu(), TeamPlayScreen::kGoOn);
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen(Frontend::kTeamRoundScreen));
  auto* teamRound = dynamic_cast<TeamRoundScreen*>(Current());
  for (int item : {TeamRoundScreen::kAddVersus, TeamRoundScreen::kAddDuet, TeamRoundScreen::kAddVersus}) {
    SelectItem(teamRound->GetMenu(), item);
    rig.Press(InputKey::Return);
  }
  SelectItem(teamRound->GetMenu(), TeamRoundScreen::kStart);
  rig.Press(InputKey::Return);

  struct Round {
    bool duet;
    float share0, share1;  // of what autoplay sang; 1 and 1: a tie
    int winner;            // -1: a tie
    const char* tally;
  };
  const Round rounds[] = {
      {false, 0.7f, 1.0f, 1, "00   -   01"},
      {true, 1.0f, 1.0f, -1, "01   -   02"},
      {false, 0.5f, 0.9f, 1, "01   -   03"},
  };
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.tally);
    int score0 = -1, score1 = -1;
    SingRound(round.duet, round.share0, round.share1, &score0, &score1);
    // The breakdown wrote the round scores from the results.
    const GameResults& results = TeamPlay()->game.results;
    EXPECT_EQ(score0, static_cast<int>(results.player[0].GetTotal()));
    EXPECT_EQ(score1, static_cast<int>(results.player[1].GetTotal()));
    EXPECT_GT(score0, 0);
    if (round.winner < 0) {
      EXPECT_EQ(score0, score1) << "autoplay sang both alike";
    } else {
      EXPECT_LT(score0, score1);
    }
    EXPECT_EQ(Text("scorebreakdown_score_txt"), round.tally);
    EXPECT_EQ(Text("scorebreakdown_Team_1_txt"), rig.Manager().StringById(465));
    rig.Press(InputKey::Return);
  }

  ASSERT_TRUE(rig.RunUntilScreen(Frontend::kTeamWinScreen));
  EXPECT_EQ(Action()->GetGame().GetTally().GetTotal(0), 1);
  EXPECT_EQ(Action()->GetGame().GetTally().GetTotal(1), 3);
  EXPECT_EQ(Text("team"), Frontend::FormatTeamWinnerText(rig.Manager().StringById(68), rig.Manager().StringById(464)));
  // The win video ends, and the game is over.
  for (const auto& movie : rig.Movies().Sources())
    if (movie->open && movie->path.find("WIN.vid") != std::string::npos) movie->current = movie->frameCount;
  ASSERT_TRUE(rig.RunUntilScreen(Frontend::kMainMenuName, 300));

  std::vector<std::string> round = {"TeamName", "", "LyrvanGame", "TeamScoreBreakDown", "TeamRunTot", "TeamPlayLogic"};
  std::vector<std::string> want = {"Multiplayer", "TeamPlay", "TeamRound", "TeamPlayLogic"};
  for (bool duet : {false, true, false}) {
    round[1] = duet ? "TeamSongSelectDuet" : "TeamSongSelectVersus";
    want.insert(want.end(), round.begin(), round.end());
  }
  want.insert(want.end(), {"TeamWin", "MainMenu"});
  EXPECT_EQ(std::vector<std::string>(rig.Trace().begin() + long(from), rig.Trace().end()), want);
}

}  // namespace
