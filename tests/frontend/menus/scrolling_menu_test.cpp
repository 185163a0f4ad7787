/*
 * Tests ScrollingGenericMenu, which shows a longer list of string entries through kRows fixed rows
 * plus an up and a down arrow item. The fixture builds the scene from a script, updates it once
 * and binds a fresh menu to it. Each test then sets entries and drives the menu by direct calls.
 * It checks the menu's row texts, its first visible entry and selection, and the matching Text
 * nodes in the scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/scrolling_menu.h"
#include "scene/component.h"
#include "scene/factory.h"
#include "scene/scene.h"

namespace {

using Frontend::ScrollingGenericMenu;

// Four row sprites, each with a Text node, two arrow sprites and four highlight groups, all named
// after the menu name "List" that SetUp passes in.
const char kScrollScene[] = R"(
  for i = 1, 4 do
    CreateSprite{name = 'List_Scroll_Button_' .. i, pos = {x = 600, y = 100 * i}, size = {x = 400, y = 80}}
    CreateText{name = 'List_Scroll_Text_' .. i}
  end
  CreateSprite{name = 'List_Scroll_Down', pos = {x = 1100, y = 400}, size = {x = 60, y = 60}}
  CreateSprite{name = 'List_Scroll_Up', pos = {x = 1100, y = 100}, size = {x = 60, y = 60}}
  CreateNodeGroup{name = 'List_Scroll_HLButton_P1'}
  CreateNodeGroup{name = 'List_Scroll_HLButton_P2'}
  CreateNodeGroup{name = 'List_Scroll_HLButton_Up'}
  CreateNodeGroup{name = 'List_Scroll_HLButton_Dn'}
)";

// Entry i reads "entry i", so a shown row's text tells which list index it holds.
std::vector<std::string> Entries(int count) {
  std::vector<std::string> entries;
  for (int i = 0; i < count; ++i) entries.push_back("entry " + std::to_string(i));
  return entries;
}

class ScrollingMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      glScene::Factory factory(&scene);
      // The empty string is the success result; any other text fails SetUp at once.
      ASSERT_EQ(factory.RunString(kScrollScene), "");
    }
    scene.Update(0.0f);
    // A default world has no pad, pointer or sound hooks, so these tests move the menu only
    // through its own methods.
    menu = std::make_unique<ScrollingGenericMenu>("List", Frontend::GenericMenuWorld{});
    menu->SetScene(&scene);
    menu->Reset(false);
  }
  // Shown reads the menu's rows, while NodeText reads the scene's Text node, so using both checks
  // that the two agree.
  std::vector<std::string> Shown() const {
    std::vector<std::string> rows;
    for (int r = 0; r < ScrollingGenericMenu::kRows; ++r) rows.push_back(menu->GetRowText(r));
    return rows;
  }
  std::string NodeText(int row) {
    return scene.FindComponentAs<glScene::Text>("List_Scroll_Text_" + std::to_string(row + 1))->GetText();
  }
  // Choice callbacks take a plain function and a context pointer; the context is this fixture,
  // cast back to append the chosen row.
  static void Record(void* context, int row) { static_cast<ScrollingMenuTest*>(context)->chosen.push_back(row); }

  glScene::Scene scene;
  std::unique_ptr<ScrollingGenericMenu> menu;
  std::vector<int> chosen;
};

TEST_F(ScrollingMenuTest, DownFourTimesFromTheTopScrollsOneEntryWithTheSelectionOnTheLastRow) {
  menu->SetItems(Entries(10));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"entry 0", "entry 1", "entry 2", "entry 3"}));
  // Three steps reach row 3; the fourth scrolls, first visible 0 to 1, leaving the selection on
  // row 3, which now shows entry 4.
  for (int i = 0; i < 4; ++i) menu->MoveSelection(+1);
  EXPECT_EQ(menu->GetFirstVisible(), 1);
  EXPECT_EQ(menu->GetSelectedIndex(), 3);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"entry 1", "entry 2", "entry 3", "entry 4"}));
  EXPECT_EQ(NodeText(3), "entry 4");
  // Up from the first row scrolls back; it never goes above the first entry.
  for (int i = 0; i < 6; ++i) menu->MoveSelection(-1);
  EXPECT_EQ(menu->GetFirstVisible(), 0);
  EXPECT_EQ(menu->GetSelectedIndex(), 0);
}

TEST_F(ScrollingMenuTest, ShortListsLeaveRowsEmptyDisabledAndTheArrowsOff) {
  struct Case {
    int count;
    bool arrows;
    int lastEnabledRow;
  } cases[] = {{0, false, -1}, {2, false, 1}, {4, false, 3}, {5, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    menu->SetItems(Entries(c.count));
    for (int r = 0; r < ScrollingGenericMenu::kRows; ++r) {
      EXPECT_EQ(menu->GetItem(r)->IsEnabled(), r <= c.lastEnabledRow) << r;
      if (r > c.lastEnabledRow) {
        EXPECT_EQ(NodeText(r), "");
      }
    }
    EXPECT_EQ(menu->GetItem(ScrollingGenericMenu::kDownArrow)->IsEnabled(), c.arrows);
    EXPECT_EQ(menu->GetItem(ScrollingGenericMenu::kUpArrow)->IsEnabled(), c.arrows);
    // Down stops at the last entry of a short list.
    for (int i = 0; i < 6; ++i) menu->MoveSelection(+1);
    EXPECT_EQ(menu->GetSelectedIndex(), std::max(c.lastEnabledRow, 0));
  }
}

TEST_F(ScrollingMenuTest, RemovingTheLastEntryUnderTheSelectionSelectsTheOneBefore) {
  menu->SetItems(Entries(3));
  menu->MoveSelection(+1);
  menu->MoveSelection(+1);
  ASSERT_EQ(menu->GetSelectedIndex(), 2);
  menu->RemoveEntry(2, false);
  EXPECT_EQ(menu->GetSelectedIndex(), 1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"entry 0", "entry 1", "", ""}));
}

TEST_F(ScrollingMenuTest, EntriesAreAddedUpToTheCapacity) {
  menu->SetItems({});
  for (int i = 0; i < 10; ++i) menu->AddEntry("added " + std::to_string(i));
  // Ten additions stop at the capacity, and the view ends scrolled so its last row holds the last
  // entry.
  EXPECT_EQ(menu->GetEntries().size(), size_t(ScrollingGenericMenu::kDefaultCapacity));
  EXPECT_EQ(menu->GetFirstVisible(), ScrollingGenericMenu::kDefaultCapacity - ScrollingGenericMenu::kRows);
}

TEST_F(ScrollingMenuTest, ChoosingARowCallsBackAndChoosingAnArrowScrolls) {
  menu->SetItems(Entries(6));
  menu->SetChoiceCallback(&ScrollingMenuTest::Record, this);
  menu->MoveSelection(+1);
  menu->Choose();
  EXPECT_EQ(chosen, std::vector<int>{1});
  menu->MoveHighlightTo(ScrollingGenericMenu::kDownArrow);
  EXPECT_TRUE(scene.FindComponentAs<glScene::Node>("List_Scroll_HLButton_Dn")->IsVisible());
  EXPECT_FALSE(scene.FindComponentAs<glScene::Node>("List_Scroll_HLButton_P1")->IsVisible());
  menu->Choose();
  menu->Choose();
  menu->Choose();  // already at the end
  // With 6 entries the first visible entry goes 0, 1, 2 and stops at 6 - 4 = 2; the arrows scroll
  // without calling back, so chosen keeps only row 1.
  EXPECT_EQ(menu->GetFirstVisible(), 2);
  menu->MoveSelection(+1);  // the arrow stays chosen
  EXPECT_EQ(menu->GetSelectedIndex(), ScrollingGenericMenu::kDownArrow);
  menu->MoveHighlightTo(ScrollingGenericMenu::kUpArrow);
  menu->Choose();
  EXPECT_EQ(menu->GetFirstVisible(), 1);
  EXPECT_EQ(chosen, std::vector<int>{1});
}

}  // namespace
