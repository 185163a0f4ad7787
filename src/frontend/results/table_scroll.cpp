/*
 * Keeps the highlighted high-score row clamped to the table and times held-key repeats with an
 * interval that is halved at two step counts. Free functions place the visible window, wrap the
 * four columns and step name characters around gaps in the table.
 */
#include "frontend/results/table_scroll.h"

#include <algorithm>

namespace Frontend {

namespace {
struct Gap {
  int first, last;
};
// Blocks of the table that the arrows skip.
constexpr Gap kGaps[] = {{319, 440}, {447, 470}, {475, 606}};
}  // namespace

TableScroll::Step TableScroll::Move(int direction, int rankCount) {
  Step step;
  step.moved = true;
  row_ = std::clamp(row_ + direction, 0, std::max(rankCount - 1, 0));
  // Example with 10 ranks: row 8 plus one gives 9, the last row, so there is no sound. With no
  // ranks the row stays 0.
  step.sound = row_ > 0 && row_ < rankCount - 1;
  return step;
}

void TableScroll::SetRow(int row, int rankCount) {
  row_ = std::clamp(row, 0, std::max(rankCount - 1, 0));
  ResetRepeat();
}

TableScroll::Step TableScroll::Press(int direction, int rankCount) {
  ResetRepeat();
  return Move(direction, rankCount);
}

TableScroll::Step TableScroll::Hold(int direction, float dt, int rankCount) {
  accumulated_ += dt;
  // Thresholds are 0.25 s, then 0.125 s after the 4th step and 0.0625 s after the 8th. Time past a
  // threshold is dropped.
  if (accumulated_ < kScrollRepeatBase * interval_) return {};
  accumulated_ = 0.0f;
  ++steps_;
  if (steps_ == kScrollFirstSpeedUp || steps_ == kScrollSecondSpeedUp) interval_ *= 0.5f;
  return Move(direction, rankCount);
}

int FirstVisibleRowFor(int row, int rankCount, int visible) {
  // Example: row 5 of 20 ranks with 10 visible starts the window at 4. Row 19 starts it at 10, so
  // the window stays full.
  return std::clamp(row - 1, 0, std::max(rankCount - visible, 0));
}

int PreviousTableColumn(int column) { return (column - 1) & 3; }
int NextTableColumn(int column) { return (column + 1) & 3; }

int StepNameCharacterUp(int index, bool firstPosition) {
  ++index;
  for (const Gap& g : kGaps)
    if (index >= g.first && index <= g.last) index = g.last + 1;
  if (index > kLastPickableNameCharacter) index = firstPosition ? 1 : 0;
  return index;
}

int StepNameCharacterDown(int index, bool firstPosition) {
  --index;
  for (const Gap& g : kGaps)
    if (index >= g.first && index <= g.last) index = g.first - 1;
  if (index < 0 || (index == 0 && firstPosition)) index = kLastPickableNameCharacter;
  return index;
}

}  // namespace Frontend
