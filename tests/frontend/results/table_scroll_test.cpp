/*
 * Tests the results table's row scrolling, column wrapping and name-character stepping.
 * TableScroll moves one row on Press and then repeats while Hold is fed frame times, with steps
 * that come faster the longer the key is held. Row steps are clamped to the table's ranks. The
 * name stepper walks character indices up and down, skipping blocks of unpickable indices and
 * wrapping at both ends.
 */
#include "frontend/results/table_scroll.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/results/name_characters.h"

using namespace Frontend;

namespace {

constexpr int kRanks = 25;
constexpr float kFrame = 1.0f / 64.0f;  // exact in binary, so step frames are exact

// Holding Down from rank 1: the frames (counted from the press) at which a
// repeated step lands.
TEST(TableScroll, HoldingRepeatsFasterAfterTheFourthAndEighthStep) {
  TableScroll scroll;
  scroll.Reset();
  // The press moves at once and starts the repeat timing; the held frames below then add the
  // repeated steps.
  scroll.Press(+1, kRanks);
  ASSERT_EQ(scroll.GetRow(), 1);
  std::vector<int> stepFrames;
  for (int frame = 1; frame <= 150; ++frame)
    if (scroll.Hold(+1, kFrame, kRanks).moved) stepFrames.push_back(frame);
  // 0.25 s = 16 frames four times, then 0.125 s = 8 frames four times, then
  // 0.0625 s = 4 frames.
  const std::vector<int> expected = {16,  32,  48,  64,  72,  80,  88,  96,  100, 104, 108,
                                     112, 116, 120, 124, 128, 132, 136, 140, 144, 148};
  EXPECT_EQ(stepFrames, expected);
  // The press plus 21 repeats reaches row 22, still below the last row, 24, so no step was
  // clamped.
  EXPECT_EQ(scroll.GetRow(), 1 + int(expected.size()));
}

TEST(TableScroll, APressRestartsTheRepeat) {
  TableScroll scroll;
  scroll.Reset();
  // Whatever rate this earlier hold built up, the press below must bring the first repeat back to
  // 16 frames.
  for (int frame = 0; frame < 100; ++frame) scroll.Hold(+1, kFrame, kRanks);
  scroll.Press(-1, kRanks);
  int frames = 0;
  while (!scroll.Hold(-1, kFrame, kRanks).moved) ++frames;
  EXPECT_EQ(frames + 1, 16);
}

TEST(TableScroll, StepsClampAndSoundOnlyStrictlyInside) {
  struct Case {
    int from, direction, to;
    bool sound;
  };
  // Rows run from 0 to 24. A step reports moved even when clamped, and it only sounds when it
  // lands strictly between the first and last rows.
  const Case cases[] = {
      {0, -1, 0, false},  {0, +1, 1, true},    {1, -1, 0, false},
      {22, +1, 23, true}, {23, +1, 24, false}, {24, +1, 24, false},
  };
  for (const Case& c : cases) {
    TableScroll scroll;
    scroll.Reset();
    for (int i = 0; i < c.from; ++i) scroll.Press(+1, kRanks);
    const TableScroll::Step step = scroll.Press(c.direction, kRanks);
    EXPECT_TRUE(step.moved);
    EXPECT_EQ(scroll.GetRow(), c.to) << c.from << " " << c.direction;
    EXPECT_EQ(step.sound, c.sound) << c.from << " " << c.direction;
  }
}

TEST(TableScroll, ColumnsWrapOverFour) {
  const int prev[] = {3, 0, 1, 2};
  const int next[] = {1, 2, 3, 0};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(PreviousTableColumn(c), prev[c]);
    EXPECT_EQ(NextTableColumn(c), next[c]);
  }
}

TEST(NameStepper, UpAndDownSkipTheBlocksAndWrap) {
  struct Case {
    int index;
    bool first;
    int up, down;
  };
  // Only the first position excludes index 0, the space, so there Down from 1 wraps to the last
  // pickable index and Up from it returns to 1.
  const Case cases[] = {
      {1, true, 2, 702},                               // "A" down in the first position wraps, never to a space
      {1, false, 2, 0},                                // elsewhere it reaches the space
      {0, false, 1, 702},     {702, true, 1, 701},     // up past the last pickable
      {702, false, 0, 701},   {318, false, 441, 317},  // into 319-440
      {441, false, 442, 318}, {446, false, 471, 445},  // into 447-470
      {471, false, 472, 446}, {474, false, 607, 473},  // into 475-606
      {607, false, 608, 474},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepNameCharacterUp(c.index, c.first), c.up) << c.index << (c.first ? " first" : "");
    EXPECT_EQ(StepNameCharacterDown(c.index, c.first), c.down) << c.index << (c.first ? " first" : "");
  }
  EXPECT_EQ(NameCharacter(kLastPickableNameCharacter), char32_t(0x045F));
}

TEST(NameStepper, AFullTurnVisitsOnlyPickableCharactersOnce) {
  // Counts visits per index; a full turn from 1 with first set must visit every pickable index
  // once and the space never.
  std::vector<int> seen(kLastPickableNameCharacter + 1, 0);
  int index = 1;
  do {
    ++seen[size_t(index)];
    index = StepNameCharacterUp(index, true);
  } while (index != 1);
  for (int i = 0; i <= kLastPickableNameCharacter; ++i) {
    const bool skipped = i == 0 || (i >= 319 && i <= 440) || (i >= 447 && i <= 470) || (i >= 475 && i <= 606);
    EXPECT_EQ(seen[size_t(i)], skipped ? 0 : 1) << i;
  }
}

}  // namespace
