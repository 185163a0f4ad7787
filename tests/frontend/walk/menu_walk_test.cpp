// The whole frontend through the rig: every item of every menu leads to its
// screen, and Back from there comes home to the menu; every registered name is
// served by a real class.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "frontend/flow/menu_screens.h"
#include "frontend/frontend_manager.h"
#include "frontend/message_box.h"
#include "frontend/registry/screen_table.h"
#include "frontend/screen_manager.h"
#include "support/frontend_rig.h"

namespace {

using platform::InputKey;
using testing_support::FrontendRig;

const char* const kMenus[] = {"MainMenu", "QuickPlay", "SinglePlayer", "Multiplayer", "Personalise", "Options"};
constexpr int kFramesToArrive = 400;  // a song select's slow fade, a video's first frames

TEST(MenuWalk, EveryItemOfEveryMenuReachesItsScreenAndComesBack) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  ASSERT_TRUE(rig.Settle());
  int walked = 0;
  for (const char* name : kMenus) {
    rig.Manager().GetScreenManager().GoToScreen(name);
    ASSERT_TRUE(rig.RunUntilScreen(name)) << name;
    auto* menu = dynamic_cast<Frontend::LyrvanGenericMenuScreen*>(rig.Manager().GetScreenManager().GetCurrentScreen());
    ASSERT_NE(menu, nullptr) << name;
    const std::vector<Frontend::MenuEntry> entries = menu->GetEntries();
    ASSERT_FALSE(entries.empty()) << name;
    for (int item = 0; item < static_cast<int>(entries.size()); ++item) {
      const std::string target = entries[item].target;
      SCOPED_TRACE(std::string(name) + " item " + std::to_string(item + 1) + " -> " + target);
      if (rig.CurrentScreen() != name) {
        rig.Manager().GetScreenManager().GoToScreen(name);
        ASSERT_TRUE(rig.RunUntilScreen(name));
      }
      ASSERT_TRUE(rig.Settle());
      rig.Frame();  // the personalise menu takes no input in its first active frame
      Frontend::LyrvanGenericMenu& items = menu->GetMenu();
      for (int i = 0; i <= items.GetItemCount() && items.GetSelectedIndex() != item; ++i) rig.Press(InputKey::Down);
      ASSERT_EQ(items.GetSelectedIndex(), item) << "the item cannot be chosen";
      const size_t from = rig.Trace().size();
      rig.Press(InputKey::Return);
      ASSERT_TRUE(rig.RunUntilScreen(target, kFramesToArrive) || rig.Visited(target, from))
          << "stuck on " << rig.CurrentScreen();
      // Home again: Back (answering "no" to any box the way home asks).
      for (int tries = 0; tries < 4 && rig.CurrentScreen() != name; ++tries) {
        if (rig.ShowingBox()) {
          rig.AnswerBox(rig.ShowingBox()->GetButtonCount() - 1);
        } else {
          rig.Press(InputKey::Escape);
        }
        rig.RunUntilScreen(name, kFramesToArrive);
      }
      EXPECT_EQ(rig.CurrentScreen(), name) << "Back did not lead home from " << target;
      ++walked;
    }
  }
  EXPECT_GE(walked, 20);
}

// Names whose classes are still being written elsewhere: the stand-in may
// serve these, and no other name.
const std::set<std::string> kAwaited = {
    "AcademyIntro", "GigModeSingle", "SongSelectSolo", "SongSelectChallengeOnYourOwn", "GigModeMulti",
    "SongSelectDuet", "SongSelectVersus", "TeamPlay", "TeamRound", "TeamScoreBreakDown", "TeamSongSelectDuet",
    "TeamSongSelectVersus", "TeamName", "TeamRunTot", "TeamWin", "TeamPlayLogic", "HighScores", "ScoreTables",
    "BarrelSelect", "FinalScoreBreakdown", "GigModeScoreBreakdown", "SongCompletedScreen"};

// Every name of the table is served by its own class, none by the stand-in,
// and names are unique across the table and what registers after it.
TEST(Registry, EveryNameIsServedByARealClass) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  Frontend::ScreenManager& screens = rig.Manager().GetScreenManager();
  std::set<std::string> names;
  std::vector<std::string> stubs;
  for (int i = 0; i < screens.GetScreenCount(); ++i) {
    const Frontend::Screen* screen = screens.GetScreen(i);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(names.insert(screen->GetName()).second) << "twice: " << screen->GetName();
    if (std::string(typeid(*screen).name()).find("StubScreen") != std::string::npos) stubs.push_back(screen->GetName());
  }
  for (const Frontend::ScreenTableEntry& entry : Frontend::GetScreenTable())
    EXPECT_TRUE(names.count(entry.name)) << entry.name;
  for (const std::string& stub : stubs) EXPECT_TRUE(kAwaited.count(stub)) << stub << " is served by the stand-in";
  ASSERT_NE(screens.GetPendingScreen(), nullptr);
  EXPECT_EQ(screens.GetPendingScreen()->GetName(), Frontend::kFirstScreenName);
}

}  // namespace
