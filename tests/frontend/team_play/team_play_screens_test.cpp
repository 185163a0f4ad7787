// "TeamPlay" and "TeamRound" through the headless frontend: choosing the
// teams on the rolling lists, building the round list, and starting the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_rand.h"
#include "frontend/flow/team_play_logic.h"
#include "frontend/flow/team_play_screens.h"
#include "frontend/frontend_manager.h"
#include "frontend/screen_manager.h"
#include "frontend/sound_events.h"
#include "scene/component.h"
#include "support/frontend_rig.h"

namespace {

using Frontend::TeamPlayGameAction;
using Frontend::TeamPlayScreen;
using Frontend::TeamRoundScreen;
using Frontend::TeamRoundType;
using platform::InputKey;
using testing_support::FrontendRig;

class TeamScreens : public testing::Test {
 protected:
  template <typename T>
  T* Find(const char* name) {
    return dynamic_cast<T*>(rig.Manager().GetScreenManager().FindScreen(name));
  }
  TeamPlayScreen* TeamPlay() { return Find<TeamPlayScreen>(Frontend::kTeamPlayScreen); }
  TeamRoundScreen* TeamRound() { return Find<TeamRoundScreen>(Frontend::kTeamRoundScreen); }
  TeamPlayGameAction* Action() { return TeamPlayGameAction::Get(rig.Manager().GetScreenManager()); }
  void Enter(const char* name) {
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen(name));
    ASSERT_TRUE(rig.RunUntilScreen(name));
  }
  // Frames until the list has rolled in or out.
  void Roll() {
    for (int i = 0; i < 60 && TeamPlay()->GetRoll() != TeamPlayScreen::Roll::kNone; ++i) rig.Frame();
    ASSERT_EQ(TeamPlay()->GetRoll(), TeamPlayScreen::Roll::kNone);
  }
  void SelectItem(Frontend::Menu& menu, int item) {
    for (int i = 0; i < 8 && menu.GetSelectedIndex() != item; ++i) rig.Press(InputKey::Down);
    ASSERT_EQ(menu.GetSelectedIndex(), item);
  }
  // The list's absolute entry under its selection.
  int ListEntry(Frontend::ScrollingGenericMenu& list) { return list.GetFirstVisible() + list.GetSelectedIndex(); }
  void SelectEntry(Frontend::ScrollingGenericMenu& list, int entry) {
    for (int i = 0; i < 12 && ListEntry(list) < entry; ++i) rig.Press(InputKey::Down);
    for (int i = 0; i < 12 && ListEntry(list) > entry; ++i) rig.Press(InputKey::Up);
    ASSERT_EQ(ListEntry(list), entry);
  }
  std::string Text(const std::string& node) {
    auto* text = dynamic_cast<glScene::Text*>(rig.FindNode(node));
    return text ? text->GetText() : "<no node " + node + ">";
  }
  std::string S(int id) { return rig.Manager().StringById(id); }

  FrontendRig rig{LYRVAN_STAGE_DIR};
};

TEST_F(TeamScreens, TeamPlayChoosesANameThenASizeAndRefusesTheOtherTeamsName) {
  Enter(Frontend::kTeamPlayScreen);
  TeamPlayScreen* screen = TeamPlay();
  // The defaults: team 1 is name 1, team 2 name 0, two singers each.
  EXPECT_EQ(Text("scorebreakdown_Team_1_txt"), S(465));
  EXPECT_EQ(Text("scorebreakdown_Team_2_txt"), S(464));
  EXPECT_EQ(Text("scorebreakdown_Name_1_2_txt"), S(474 + 4 + 1));
  EXPECT_EQ(Text("scorebreakdown_Name_1_3_txt"), "");
  EXPECT_FALSE(rig.FindNode("scorebreakdown_Name_1_3")->IsVisible());

  // Team 2's name list opens on its own name.
  SelectItem(screen->GetMenu(), TeamPlayScreen::kEditTeam2);
  rig.Press(InputKey::Return);
  Roll();
  ASSERT_TRUE(screen->GetList().IsActive());
  EXPECT_FALSE(screen->IsSizeList());
  EXPECT_EQ(ListEntry(screen->GetList()), 0);
  EXPECT_EQ(Text("subtitle"), rig.Manager().StringByKey("MULTIPLAYER_ChooseTeamName"));

  // Team 1's name is refused: nothing happens, the list stays open.
  SelectEntry(screen->GetList(), 1);
  rig.Press(InputKey::Return);
  EXPECT_EQ(screen->GetRoll(), TeamPlayScreen::Roll::kNone);
  EXPECT_TRUE(screen->GetList().IsActive());
  EXPECT_FALSE(screen->IsChoosingSize());

  // The last name, scrolled into view: then the size list, on the team's size.
  SelectEntry(screen->GetList(), 9);
  rig.Press(InputKey::Return);
  Roll();
  Roll();
  ASSERT_TRUE(screen->IsSizeList());
  EXPECT_EQ(ListEntry(screen->GetList()), 1);
  EXPECT_EQ(Text("subtitle"), rig.Manager().StringByKey("MULTIPLAYER_ChooseTeamSize"));
  SelectEntry(screen->GetList(), 3);
  rig.Press(InputKey::Return);
  Roll();
  EXPECT_TRUE(screen->GetMenu().IsActive());
  EXPECT_FALSE(screen->GetList().IsActive());
  EXPECT_EQ(screen->GetChoice().GetNameIndex(1), 9);
  EXPECT_EQ(screen->GetChoice().GetSize(1), 4);
  EXPECT_EQ(Text("scorebreakdown_Team_2_txt"), S(473));
  EXPECT_EQ(Text("scorebreakdown_Name_2_4_txt"), S(474 + 36 + 3));
  EXPECT_TRUE(rig.FindNode("scorebreakdown_Name_2_4")->IsVisible());
  EXPECT_EQ(Text("subtitle"), rig.Manager().StringByKey("MULTIPLAYER_TeamPlayDesc"));

  // Back in a list cancels: team 1 keeps what it had.
  SelectItem(screen->GetMenu(), TeamPlayScreen::kEditTeam1);
  rig.Press(InputKey::Return);
  Roll();
  SelectEntry(screen->GetList(), 4);
  rig.Press(InputKey::Escape);
  Roll();
  EXPECT_EQ(screen->GetChoice().GetNameIndex(0), 1);
  EXPECT_EQ(screen->GetChoice().GetSize(0), 2);
  EXPECT_TRUE(screen->GetMenu().IsActive());

  // Going on hands both teams to the game.
  SelectItem(screen->GetMenu(), TeamPlayScreen::kGoOn);
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen(Frontend::kTeamRoundScreen));
  ASSERT_NE(Action(), nullptr);
  EXPECT_EQ(Action()->GetGame().GetNameIndex(0), 1);
  EXPECT_EQ(Action()->GetGame().GetNameIndex(1), 9);
  EXPECT_EQ(Action()->GetGame().GetSize(0), 2);
  EXPECT_EQ(Action()->GetGame().GetSize(1), 4);
}

TEST_F(TeamScreens, TeamRoundHoldsEightRoundsAndTheMenuFollowsTheList) {
  Enter(Frontend::kTeamRoundScreen);
  TeamRoundScreen* screen = TeamRound();
  Frontend::LyrvanGenericMenu& menu = screen->GetMenu();
  EXPECT_FALSE(menu.GetItem(TeamRoundScreen::kStart)->IsEnabled()) << "no game without a round";
  EXPECT_TRUE(menu.GetItem(TeamRoundScreen::kAddVersus)->IsEnabled());

  // An empty list cannot take the focus.
  rig.Press(InputKey::Right);
  EXPECT_TRUE(screen->IsMenuFocused());

  const std::vector<TeamRoundType> wanted = {TeamRoundType::Versus, TeamRoundType::Duet, TeamRoundType::Versus,
                                             TeamRoundType::Duet,   TeamRoundType::Duet, TeamRoundType::Versus,
                                             TeamRoundType::Versus, TeamRoundType::Duet};
  for (TeamRoundType type : wanted) {
    SelectItem(menu, type == TeamRoundType::Versus ? TeamRoundScreen::kAddVersus : TeamRoundScreen::kAddDuet);
    rig.Press(InputKey::Return);
  }
  ASSERT_EQ(screen->GetRounds().GetTypes(), wanted);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(screen->GetList().GetEntries()[static_cast<size_t>(i)],
              S(wanted[static_cast<size_t>(i)] == TeamRoundType::Duet ? 36 : 37));
  // Full: the add items are off and the highlight has moved on to the start.
  for (int item : {0, 1, 2}) EXPECT_FALSE(menu.GetItem(item)->IsEnabled()) << item;
  EXPECT_EQ(menu.GetSelectedIndex(), TeamRoundScreen::kStart);
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("TeamName"));
  ASSERT_NE(Action(), nullptr);
  EXPECT_EQ(Action()->GetGame().GetRoundCount(), 8);
}

TEST_F(TeamScreens, TeamRoundBackRemovesTheLastRoundBeforeItLeaves) {
  Enter("TeamPlay");
  rig.Manager().GetScreenManager().GetCurrentScreen()->ChangeScreen(Frontend::kTeamRoundScreen);
  ASSERT_TRUE(rig.RunUntilScreen(Frontend::kTeamRoundScreen));
  TeamRoundScreen* screen = TeamRound();
  Frontend::LyrvanGenericMenu& menu = screen->GetMenu();
  GameSeed(5);
  SelectItem(menu, TeamRoundScreen::kAddRandom);
  for (int i = 0; i < 8; ++i) rig.Press(InputKey::Return);
  ASSERT_EQ(screen->GetRounds().GetCount(), 8);
  // Random rounds: both kinds come up, each shown with its own kind's text.
  const std::vector<TeamRoundType> types = screen->GetRounds().GetTypes();
  EXPECT_NE(std::count(types.begin(), types.end(), TeamRoundType::Duet), 0);
  EXPECT_NE(std::count(types.begin(), types.end(), TeamRoundType::Versus), 0);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(screen->GetRounds().GetRound(i).text, S(types[static_cast<size_t>(i)] == TeamRoundType::Duet ? 36 : 37));

  // Escape is Back and Start at once: Back wins, the last round goes.
  const size_t sounds = rig.Sounds().size();
  rig.Press(InputKey::Escape);
  EXPECT_EQ(screen->GetRounds().GetCount(), 7);
  EXPECT_EQ(rig.CurrentScreen(), Frontend::kTeamRoundScreen);
  EXPECT_NE(std::find(rig.Sounds().begin() + long(sounds), rig.Sounds().end(), Frontend::SoundEvent::GigRemove),
            rig.Sounds().end());
  // Room again: the add items come back.
  for (int item : {0, 1, 2}) EXPECT_TRUE(menu.GetItem(item)->IsEnabled()) << item;

  // Accept on a round of the list removes that round.
  const std::vector<TeamRoundType> before = screen->GetRounds().GetTypes();
  rig.Press(InputKey::Right);
  ASSERT_FALSE(screen->IsMenuFocused());
  const int removed = ListEntry(screen->GetList());
  rig.Press(InputKey::Return);
  std::vector<TeamRoundType> after = before;
  after.erase(after.begin() + removed);
  EXPECT_EQ(screen->GetRounds().GetTypes(), after);
  EXPECT_EQ(screen->GetList().GetEntries().size(), 6u);

  // Back empties the list round by round, then leaves for the team choice.
  for (int i = 0; i < 6; ++i) rig.Press(InputKey::Escape);
  EXPECT_TRUE(screen->GetRounds().IsEmpty());
  EXPECT_TRUE(screen->IsMenuFocused()) << "an empty list gives the focus back";
  EXPECT_FALSE(menu.GetItem(TeamRoundScreen::kStart)->IsEnabled());
  rig.Press(InputKey::Escape);
  EXPECT_TRUE(rig.RunUntilScreen(Frontend::kTeamPlayScreen));
}

}  // namespace
