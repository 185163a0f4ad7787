// TableScroll: the highlighted row of a high-score table and its key repeat.
// A press steps once and restarts the repeat; holding steps every 0.25 s,
// twice as fast from the 4th repeated step and twice again from the 8th.
// Also the stepping of a name character through the pickable part of the
// name table, and the column change of the table.
//
// No scene. Main thread only.
#pragma once

namespace Frontend {

constexpr float kScrollRepeatBase = 0.25f;  // seconds at interval 1.0
constexpr int kScrollFirstSpeedUp = 4;      // repeated steps
constexpr int kScrollSecondSpeedUp = 8;
constexpr int kLastPickableNameCharacter = 702;  // U+045F

class TableScroll {
 public:
  struct Step {
    bool moved = false;  // a step was made (even when clamped at an end)
    bool sound = false;  // the row it left off at is strictly inside the table
  };

  void Reset() {
    row_ = 0;
    ResetRepeat();
  }
  int GetRow() const { return row_; }
  // Highlights a row (clamped to the table) without a step or its sound.
  void SetRow(int row, int rankCount);
  // direction -1 up, +1 down.
  Step Press(int direction, int rankCount);
  Step Hold(int direction, float dt, int rankCount);

 private:
  Step Move(int direction, int rankCount);
  void ResetRepeat() {
    accumulated_ = 0.0f;
    steps_ = 0;
    interval_ = 1.0f;
  }

  int row_ = 0;
  float accumulated_ = 0.0f;
  int steps_ = 0;
  float interval_ = 1.0f;
};

// The first of `visible` rows that shows `row` where stepping the highlight
// settles: one row above it, the window kept inside the table.
int FirstVisibleRowFor(int row, int rankCount, int visible);

// The difficulty column before and after a column, wrapping over the four.
int PreviousTableColumn(int column);
int NextTableColumn(int column);

// A name character stepped up or down among the pickable indices (0..702,
// leaving out the blocks 319-440, 447-470 and 475-606). The first position
// never steps to a space.
int StepNameCharacterUp(int index, bool firstPosition);
int StepNameCharacterDown(int index, bool firstPosition);

}  // namespace Frontend
