// The whole frontend through the rig: every item of every menu leads to its
// screen, and Back from there comes home to the menu; every name is registered
// once.
#include <gtest/gtest.h>

#include <set>
#include <string>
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

// Every name of the table is registered with its own class (a name without one
// is not registered at all), names are unique across the table and the
// screens registered after it, and the logo comes first.
TEST(Registry, EveryNameIsRegisteredOnceAndTheLogoComesFirst) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  Frontend::ScreenManager& screens = rig.Manager().GetScreenManager();
  std::set<std::string> names;
  for (int i = 0; i < screens.GetScreenCount(); ++i) {
    const Frontend::Screen* screen = screens.GetScreen(i);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(names.insert(screen->GetName()).second) << "twice: " << screen->GetName();
  }
  for (const Frontend::ScreenTableEntry& entry : Frontend::GetScreenTable())
    EXPECT_TRUE(names.count(entry.name)) << entry.name;
  EXPECT_GT(names.size(), Frontend::GetScreenTable().size()) << "the academy registers after the table";
  ASSERT_NE(screens.GetPendingScreen(), nullptr);
  EXPECT_EQ(screens.GetPendingScreen()->GetName(), Frontend::kFirstScreenName);
}

}  // namespace
