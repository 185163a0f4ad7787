/*
 * Tests TeamPlayGameAction on the team-play logic screen inside a real screen manager, where the
 * other team screens are plain screens. The action's links are replaced: route changes land in a
 * map, and localised strings come back as "s" plus their id, so the tests can read which string
 * was chosen. Each test first enters TeamRound so the action exists. It then sets teams and
 * rounds, re-enters the logic screen once per round, and scores each round between entries. The
 * tests check where the logic sends the flow and which play it hands to TeamName.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_rand.h"
#include "frontend/flow/perform_action_screen.h"
#include "frontend/flow/team_play_logic.h"
#include "frontend/screen.h"
#include "frontend/screen_manager.h"
#include "frontend/song_play.h"
#include "game/game_setup.h"

namespace {

using Frontend::PerformActionScreen;
using Frontend::Screen;
using Frontend::TeamPlayGameAction;
using Frontend::TeamRoundType;

constexpr float kDt = 1.0f / 60.0f;  // seconds

// A plain screen that keeps the play handed through its door.
class PlayTaker : public Screen {
 public:
  using Screen::Screen;
  // Keeps the last play handed through TakeSong, so a test can check which play the logic gave
  // TeamName and whether it is the same one each round.
  void TakeSong(std::shared_ptr<Frontend::SongPlay> play) override { taken = std::move(play); }
  std::shared_ptr<Frontend::SongPlay> taken;
};

// The team screens as plain screens, the logic screen with its action, and
// the routes the action sets.
class TeamPlayFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seeds GameRand before the action is built with it, so the pairing draws repeat from run to
    // run.
    GameSeed(9);
    for (const char* name : {"TeamRound", "TeamWin", Frontend::kMainMenuName}) {
      owned_.push_back(std::make_unique<Screen>(name, "", World()));
      manager_.AddScreen(owned_.back().get());
    }
    auto teamName = std::make_unique<PlayTaker>("TeamName", "", World());
    teamName_ = teamName.get();
    owned_.push_back(std::move(teamName));
    manager_.AddScreen(teamName_);
    auto logic = std::make_unique<PerformActionScreen>(Frontend::kTeamPlayLogicScreen, World());
    TeamPlayGameAction::Links links;
    // Records each route in routes_ instead of changing any screen; the tests read back the screen
    // that follows TeamName, TeamScoreBreakDown and TeamRunTot.
    links.setNextScreen = [this](const char* screen, const char* next) { routes_[screen] = next; };
    links.localised = [](int id) { return "s" + std::to_string(id); };
    logic->SetAction(std::make_unique<TeamPlayGameAction>(logic.get(), links, GameRand));
    logic_ = logic.get();
    owned_.push_back(std::move(logic));
    manager_.AddScreen(logic_);
  }
  Frontend::ScreenWorld World() {
    Frontend::ScreenWorld world;
    world.screens = &manager_;
    return world;
  }
  std::string Enter(const std::string& name) {
    EXPECT_TRUE(manager_.GoToScreen(name));
    return Run();
  }
  std::string Run() {
    // The tests rely on three updates being enough for the requested screen to become current.
    for (int frame = 0; frame < 3; ++frame) manager_.Update(kDt);
    return manager_.GetCurrentScreen()->GetName();
  }

  Frontend::ScreenManager manager_;
  std::vector<std::unique_ptr<Screen>> owned_;
  PerformActionScreen* logic_ = nullptr;
  std::map<std::string, std::string> routes_;
  PlayTaker* teamName_ = nullptr;
};

TEST_F(TeamPlayFlow, RoundsRouteToTheirSongSelectsThenTheWinner) {
  Enter("TeamRound");
  TeamPlayGameAction* action = TeamPlayGameAction::Get(manager_);
  ASSERT_NE(action, nullptr);
  const int names[2] = {2, 5};
  const int sizes[2] = {1, 2};
  action->SetTeams(names, sizes);
  action->StartGame({TeamRoundType::Versus, TeamRoundType::Duet});

  // The team game's play goes to the round's first screen, with the teams
  // and the round's singers written and the round's results led to its score.
  EXPECT_EQ(Enter(Frontend::kTeamPlayLogicScreen), "TeamName");
  EXPECT_EQ(routes_["TeamName"], "TeamSongSelectVersus");
  EXPECT_EQ(routes_["TeamScoreBreakDown"], "TeamRunTot");
  EXPECT_EQ(routes_["TeamRunTot"], "TeamPlayLogic");
  const std::shared_ptr<Frontend::SongPlay> play = teamName_->taken;
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->teamGameNext, Frontend::kTeamScoreBreakDownScreen);
  const GameSetup& setup = play->game.setup;
  // The names {2, 5} give team names 464+2 and 464+5, so "s466" and "s469".
  EXPECT_EQ(setup.teamNames[0], "s466");
  EXPECT_EQ(setup.teamNames[1], "s469");
  // Team 1's name index is 5, so its current singer k reads string 474+4*5+k, that is 494+k.
  EXPECT_EQ(setup.currentSingerNames[1], "s" + std::to_string(474 + 4 * 5 + action->GetGame().GetCurrentSinger(1)));
  // A 300-300 tie gives each team a point; the 100-200 round below gives team 1 another, so the
  // totals are 1 and 2.
  action->ScoreRound(300, 300);

  // Every round is sung in the same play, whatever came back to the logic.
  teamName_->taken.reset();
  EXPECT_EQ(Enter(Frontend::kTeamPlayLogicScreen), "TeamName");
  EXPECT_EQ(routes_["TeamName"], "TeamSongSelectDuet");
  EXPECT_EQ(teamName_->taken, play);
  action->ScoreRound(100, 200);

  // After both rounds are scored, entering the logic goes to TeamWin and no longer to TeamName.
  EXPECT_EQ(Enter(Frontend::kTeamPlayLogicScreen), "TeamWin");
  EXPECT_EQ(action->GetGame().GetTally().GetTotal(0), 1);
  EXPECT_EQ(action->GetGame().GetTally().GetTotal(1), 2);
}

TEST_F(TeamPlayFlow, ComingBackToTheLogicLeavesForTheMainMenuWithoutPlayingARound) {
  Enter("TeamRound");
  TeamPlayGameAction* action = TeamPlayGameAction::Get(manager_);
  ASSERT_NE(action, nullptr);
  action->StartGame({TeamRoundType::Duet, TeamRoundType::Duet});
  EXPECT_EQ(Enter(Frontend::kTeamPlayLogicScreen), "TeamName");
  ASSERT_TRUE(manager_.GetCurrentScreen()->GoBack());
  EXPECT_EQ(Run(), Frontend::kMainMenuName);
  // The round index stays 0, so going back from TeamName scored nothing and did not advance past
  // the first round.
  EXPECT_EQ(action->GetGame().GetRoundIndex(), 0);
}

// Get finds the action only when the logic screen is registered and has its action set; adding an
// unrelated screen changes nothing.
TEST(TeamPlayGameAction, GetIsNullWithoutTheLogicScreenOrItsAction) {
  Frontend::ScreenManager manager;
  EXPECT_EQ(TeamPlayGameAction::Get(manager), nullptr);
  Frontend::ScreenWorld world;
  world.screens = &manager;
  PerformActionScreen logic(Frontend::kTeamPlayLogicScreen, world);
  manager.AddScreen(&logic);
  EXPECT_EQ(TeamPlayGameAction::Get(manager), nullptr);
  Screen plain("Other", "", world);
  manager.AddScreen(&plain);
  EXPECT_EQ(TeamPlayGameAction::Get(manager), nullptr);
  logic.SetAction(std::make_unique<TeamPlayGameAction>(&logic, TeamPlayGameAction::Links{}, GameRand));
  EXPECT_EQ(TeamPlayGameAction::Get(manager), logic.GetAction());
  // Empties the manager while the local logic and plain screens are still alive.
  manager.Clear();
}

}  // namespace
