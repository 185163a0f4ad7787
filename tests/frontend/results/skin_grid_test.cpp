#include "frontend/results/skin_grid.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Frontend;

namespace {

std::vector<int> ShownSkins(const SkinGrid& grid) {
  std::vector<int> shown;
  for (int slot = 0; slot < kSkinGridSlots; ++slot) shown.push_back(grid.SkinAtSlot(slot));
  return shown;
}

std::vector<int> Range(int first, int count) {
  std::vector<int> slots(kSkinGridSlots, -1);
  for (int i = 0; i < count; ++i) slots[i] = first + i;
  return slots;
}

// Entering the screen with a given skin loaded: where the grid starts, what
// it shows and how the arrows look.
TEST(SkinGrid, EnteringPlacesTheLoadedSkin) {
  struct Case {
    int count, loaded;
    int selected, first;
    int shownCount;  // buttons visible, counted from the first
    bool arrows, upLit, downLit;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 1, false, false, false},
      // Five skins: one row that is also the last; the grid stays at 0.
      {5, 0, 0, 0, 5, false, false, false},
      {5, 4, 4, 0, 5, false, false, false},
      {6, 0, 0, 0, 6, false, false, false},
      {6, 4, 4, 0, 6, false, false, false},
      {6, 5, 5, 0, 6, false, false, false},
      {7, 6, 6, 0, 7, false, false, false},
      {10, 7, 7, 0, 10, false, false, false},
      {11, 10, 10, 5, 6, true, true, false},
      {16, 0, 0, 0, 10, true, false, true},
      {16, 7, 7, 5, 10, true, true, true},
      {16, 12, 12, 10, 6, true, true, false},
      {16, 15, 15, 10, 6, true, true, false},
      {20, 19, 19, 10, 10, true, true, false},
      // A loaded skin that is not among the skins counts as the first.
      {16, -1, 0, 0, 10, true, false, true},
      {6, 6, 0, 0, 6, false, false, false},
      {5, 40, 0, 0, 5, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " skins, loaded " << c.loaded);
    SkinGrid grid;
    grid.Enter(c.count, c.loaded);
    EXPECT_EQ(grid.GetSelected(), c.selected);
    EXPECT_EQ(grid.GetFirstVisible(), c.first);
    EXPECT_EQ(ShownSkins(grid), Range(c.first, c.shownCount));
    EXPECT_EQ(grid.SelectedSlot(), c.selected - c.first);
    EXPECT_EQ(grid.ArrowsShown(), c.arrows);
    EXPECT_EQ(grid.UpArrowLit(), c.upLit);
    EXPECT_EQ(grid.DownArrowLit(), c.downLit);
    EXPECT_EQ(grid.UpArrowColour(), c.upLit ? kSkinArrowLitColour : kSkinArrowDimmedColour);
    EXPECT_EQ(grid.DownArrowColour(), c.downLit ? kSkinArrowLitColour : kSkinArrowDimmedColour);
  }
}

TEST(SkinGrid, NoSkinsShowsNothingAndIgnoresInput) {
  SkinGrid grid;
  grid.Enter(0, 0);
  EXPECT_EQ(ShownSkins(grid), Range(0, 0));
  EXPECT_EQ(grid.SelectedSlot(), -1);
  SkinGridKeys keys;
  keys.right = true;
  keys.down = true;
  const SkinGrid::Step step = grid.Navigate(keys);
  EXPECT_FALSE(step.sound);
  EXPECT_FALSE(step.changed);
  EXPECT_FALSE(grid.Point(0).changed);
  EXPECT_EQ(grid.GetSelected(), 0);
}

enum Key { kLeft, kRight, kUp, kDown, kWheelTowards, kWheelAway, kUpAndRight, kDownAndRight };

SkinGridKeys Keys(Key key) {
  SkinGridKeys keys;
  switch (key) {
    case kLeft:
      keys.left = true;
      break;
    case kRight:
      keys.right = true;
      break;
    case kUp:
      keys.up = true;
      break;
    case kDown:
      keys.down = true;
      break;
    case kWheelTowards:
      keys.wheel = +1;
      break;
    case kWheelAway:
      keys.wheel = -1;
      break;
    case kUpAndRight:
      keys.up = keys.right = true;
      break;
    case kDownAndRight:
      keys.down = keys.right = true;
      break;
  }
  return keys;
}

// One press from a starting selection (entered with that skin loaded).
TEST(SkinGrid, NavigationMovesClampsAndScrollsByRows) {
  struct Case {
    int count, from;
    Key key;
    int to, first;
    bool sound, changed;
  };
  const Case cases[] = {
      // Seven skins: Down clamps to the last; from the last row it does nothing.
      {7, 2, kDown, 6, 0, true, true},
      {7, 5, kDown, 5, 0, false, false},
      {7, 6, kRight, 6, 0, true, false},
      {7, 0, kLeft, 0, 0, true, false},
      {7, 0, kUp, 0, 0, false, false},
      {7, 6, kUp, 1, 0, true, true},
      {7, 3, kWheelTowards, 4, 0, true, true},
      {7, 3, kWheelAway, 2, 0, true, true},
      // Up below the second row falls through to the wheel.
      {7, 3, kUp, 3, 0, false, false},
      // One skin: every press is clamped.
      {1, 0, kRight, 0, 0, true, false},
      {1, 0, kDown, 0, 0, false, false},
      // Five skins: a single row.
      {5, 4, kRight, 4, 0, true, false},
      {5, 2, kDown, 2, 0, false, false},
      {5, 2, kLeft, 1, 0, true, true},
      // Six skins: Down from the first row, even past the last skin.
      {6, 0, kDown, 5, 0, true, true},
      {6, 4, kDown, 5, 0, true, true},
      {6, 5, kUp, 0, 0, true, true},
      // Sixteen skins: scrolling by a row at either edge of the shown rows.
      {16, 9, kDown, 14, 5, true, true},
      {16, 9, kRight, 10, 5, true, true},
      {16, 5, kUp, 0, 0, true, true},
      {16, 10, kLeft, 9, 5, true, true},
      {16, 14, kDown, 15, 10, true, true},
      {16, 15, kDown, 15, 10, false, false},
      {16, 15, kRight, 15, 10, true, false},
      // Two presses in one frame move six places; the grid follows.
      {16, 9, kDownAndRight, 15, 10, true, true},
      {16, 10, kUpAndRight, 6, 5, true, true},
      {16, 4, kDownAndRight, 10, 5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " skins from " << c.from << " key " << c.key);
    SkinGrid grid;
    grid.Enter(c.count, c.from);
    const SkinGrid::Step step = grid.Navigate(Keys(c.key));
    EXPECT_EQ(grid.GetSelected(), c.to);
    EXPECT_EQ(grid.GetFirstVisible(), c.first);
    EXPECT_EQ(step.sound, c.sound);
    EXPECT_EQ(step.changed, c.changed);
    // The selection is always on a shown button.
    EXPECT_EQ(grid.SkinAtSlot(grid.SelectedSlot()), c.to);
  }
}

TEST(SkinGrid, WalkingDownAndUpThroughSixteenSkins) {
  SkinGrid grid;
  grid.Enter(16, 0);
  std::vector<int> firsts;
  SkinGridKeys down;
  down.down = true;
  for (int i = 0; i < 4; ++i) {
    grid.Navigate(down);
    firsts.push_back(grid.GetFirstVisible());
  }
  EXPECT_EQ(grid.GetSelected(), 15);
  EXPECT_EQ(firsts, (std::vector<int>{0, 5, 10, 10}));
  EXPECT_TRUE(grid.UpArrowLit());
  EXPECT_FALSE(grid.DownArrowLit());
  SkinGridKeys up;
  up.up = true;
  for (int i = 0; i < 3; ++i) grid.Navigate(up);
  EXPECT_EQ(grid.GetSelected(), 0);
  EXPECT_EQ(grid.GetFirstVisible(), 0);
  EXPECT_FALSE(grid.UpArrowLit());
  EXPECT_TRUE(grid.DownArrowLit());
}

TEST(SkinGrid, PointingSelectsOnlyVisibleButtons) {
  struct Case {
    int count, from, slot;
    int to;
    bool sound;
  };
  const Case cases[] = {
      {6, 0, 5, 5, true},   {6, 0, 0, 0, false},   {6, 0, 6, 0, false},    {6, 3, 9, 3, false},    {6, 3, -1, 3, false},
      {6, 3, 10, 3, false}, {16, 15, 0, 10, true}, {16, 15, 5, 15, false}, {16, 15, 6, 15, false}, {1, 0, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " skins from " << c.from << " slot " << c.slot);
    SkinGrid grid;
    grid.Enter(c.count, c.from);
    const int first = grid.GetFirstVisible();
    const SkinGrid::Step step = grid.Point(c.slot);
    EXPECT_EQ(grid.GetSelected(), c.to);
    EXPECT_EQ(step.sound, c.sound);
    EXPECT_EQ(step.changed, c.sound);
    EXPECT_EQ(grid.GetFirstVisible(), first);  // pointing never scrolls
  }
}

}  // namespace
