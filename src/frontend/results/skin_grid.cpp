#include "frontend/results/skin_grid.h"

#include <algorithm>

namespace Frontend {

int SkinGrid::LastRowSize() const {
  const int rest = count_ % kSkinGridColumns;
  return rest == 0 ? kSkinGridColumns : rest;
}

void SkinGrid::Enter(int skinCount, int loadedIndex) {
  count_ = std::max(skinCount, 0);
  selected_ = (loadedIndex >= 0 && loadedIndex < count_) ? loadedIndex : 0;
  first_ = selected_ - selected_ % kSkinGridColumns;
  // A selection in the last row shows that row at the bottom. With five
  // skins or fewer the single row is both first and last, so the grid stays
  // at 0 rather than looking at skins before the first.
  if (count_ >= kSkinGridColumns && selected_ >= count_ - LastRowSize())
    first_ = std::max(first_ - kSkinGridColumns, 0);
}

int SkinGrid::SkinAtSlot(int slot) const {
  if (slot < 0 || slot >= kSkinGridSlots) return -1;
  const int skin = first_ + slot;
  return skin < count_ ? skin : -1;
}

int SkinGrid::SelectedSlot() const { return count_ == 0 ? -1 : selected_ - first_; }

SkinGrid::Step SkinGrid::Point(int slot) {
  const int skin = SkinAtSlot(slot);
  if (skin < 0) return {};
  return Change(skin, skin != selected_);
}

SkinGrid::Step SkinGrid::Navigate(const SkinGridKeys& keys) {
  if (count_ == 0) return {};
  int wanted = selected_;
  bool sound = false;
  if (keys.right) {
    wanted += 1;
    sound = true;
  } else if (keys.left) {
    wanted -= 1;
    sound = true;
  }
  if (keys.up && wanted >= kSkinGridColumns) {
    wanted -= kSkinGridColumns;
    sound = true;
  } else if (keys.down && wanted < count_ - LastRowSize()) {
    wanted += kSkinGridColumns;
    sound = true;
  } else if (keys.wheel != 0) {
    wanted += keys.wheel > 0 ? 1 : -1;
    sound = true;
  }
  return Change(wanted, sound);
}

SkinGrid::Step SkinGrid::Change(int wanted, bool sound) {
  wanted = std::clamp(wanted, 0, count_ - 1);
  Step step;
  step.sound = sound;
  step.changed = wanted != selected_;
  selected_ = wanted;
  // One row at a time normally; a sideways and a vertical press in the same
  // frame can move six places, so keep scrolling until the selection shows.
  while (selected_ >= first_ + kSkinGridSlots) first_ += kSkinGridColumns;
  while (selected_ < first_) first_ -= kSkinGridColumns;
  return step;
}

}  // namespace Frontend
