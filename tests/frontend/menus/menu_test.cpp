#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frontend/menu.h"

namespace {

using Frontend::Menu;
using Frontend::MenuItem;
using Frontend::MenuKeys;

// A menu of count items; the listed ones disabled.
std::unique_ptr<Menu> MakeMenu(int count, std::vector<int> disabled = {}) {
  auto menu = std::make_unique<Menu>("Test");
  for (int i = 0; i < count; ++i) menu->AddItem(std::make_unique<MenuItem>());
  for (int i : disabled) menu->GetItem(i)->SetEnabled(false);
  return menu;
}

TEST(MenuMovement, StepsSkipDisabledItemsAndWrapAtBothEnds) {
  struct Case {
    int count;
    std::vector<int> disabled;
    int from;
    int step;
    int to;
  } cases[] = {
      {5, {2}, 1, +1, 3},              // over the disabled item
      {5, {2}, 0, -1, 4},              // wraps below the first
      {5, {2}, 4, +1, 0},              // wraps above the last
      {5, {2}, 3, -1, 1},              // over it upwards
      {5, {0, 4}, 3, +1, 1},           // wraps and skips at both ends
      {5, {0, 1, 2, 3, 4}, 2, +1, 2},  // every item disabled: one turn, then stays
      {5, {0, 1, 3, 4}, 2, -1, 2},     // the only enabled item: stays
      {1, {}, 0, +1, 0},
      {0, {}, 0, +1, 0},  // no items at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " items from " << c.from << " step " << c.step);
    auto menu = MakeMenu(c.count, c.disabled);
    EXPECT_EQ(menu->StepToEnabled(c.from, c.step), c.to);
  }
}

TEST(MenuMovement, SelectHighlightsOnlyTheChosenItem) {
  auto menu = MakeMenu(3);
  EXPECT_EQ(menu->GetSelectedIndex(), 0);  // nothing selected reads as 0
  menu->Select(2);
  EXPECT_EQ(menu->GetSelectedIndex(), 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(menu->GetItem(i)->IsHighlighted(), i == 2);
  EXPECT_EQ(menu->GetItem(3), nullptr);
  EXPECT_EQ(menu->GetItem(-1), nullptr);
}

// Frames of 1/60 s with Down pressed in the first, then held: the frames (from
// 0) in which the menu moves.
std::vector<int> MovesWhileHeld(Menu& menu, int frames, float dt) {
  std::vector<int> moves;
  for (int f = 0; f < frames; ++f) {
    MenuKeys keys;
    keys.nextPressed = f == 0;
    keys.nextHeld = true;
    if (menu.NavigationStep(keys, dt) == +1) moves.push_back(f);
  }
  return moves;
}

TEST(MenuMovement, HeldKeyRepeatsAfterHalfASecondThenEveryTwentiethAndReleaseRestartsTheDelay) {
  constexpr float kDt = 1.0f / 64.0f;  // exact in binary, so "exceeds" is unambiguous
  auto menu = MakeMenu(5);
  // The press moves; then the timer must exceed 0.5 s (33 frames of 1/64 s
  // added, the move in the frame after), and after that 0.05 s (4 frames).
  const std::vector<int> expected = {0, 34, 39, 44, 49};
  EXPECT_EQ(MovesWhileHeld(*menu, 50, kDt), expected);
  menu->NavigationStep(MenuKeys{}, kDt);  // released for a frame
  EXPECT_EQ(MovesWhileHeld(*menu, 50, kDt), expected);
  // A press of the other key in between also restarts this key's delay.
  MovesWhileHeld(*menu, 40, kDt);
  MenuKeys up;
  up.previousPressed = up.previousHeld = true;
  EXPECT_EQ(menu->NavigationStep(up, kDt), -1);
  EXPECT_EQ(MovesWhileHeld(*menu, 50, kDt), expected);
}

TEST(MenuMovement, PressesAndWheelNotchesMoveAtOnce) {
  struct Case {
    MenuKeys keys;
    int step;
  } cases[] = {
      {{.previousPressed = true, .previousHeld = true}, -1},
      {{.nextPressed = true, .nextHeld = true}, +1},
      {{.wheel = 1}, -1},  // one notch up: the previous item
      {{.wheel = 3}, -1},  // several notches still move one item
      {{.wheel = -1}, +1},
      {{}, 0},
      // Both pressed: the previous key wins.
      {{.previousPressed = true, .previousHeld = true, .nextPressed = true, .nextHeld = true}, -1},
  };
  for (const Case& c : cases) {
    auto menu = MakeMenu(3);
    EXPECT_EQ(menu->NavigationStep(c.keys, 1.0f / 60.0f), c.step);
  }
}

TEST(AppearSounds, OneClickPerItemEveryTenthOfASecondForAtMostFiveItems) {
  struct Case {
    int items;
    bool silentReset;
    std::vector<int> clicksPerFrame;  // frames of 1/16 s: the timer passes 0.1 s steps unambiguously
  } cases[] = {
      {3, false, {1, 1, 0, 1, 0, 0, 0, 0}},
      {6, false, {1, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0}},  // a sixth item never clicks
      {3, true, {0, 0, 0, 0, 0, 0}},
      {0, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    Frontend::AppearSounds sounds;
    sounds.Reset(c.silentReset);
    std::vector<int> clicks;
    for (size_t f = 0; f < c.clicksPerFrame.size(); ++f) clicks.push_back(sounds.Advance(1.0f / 16.0f, c.items));
    EXPECT_EQ(clicks, c.clicksPerFrame);
  }
}

}  // namespace
