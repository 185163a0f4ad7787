/*
 * Implements menu movement. NavigationStep turns one frame's keys into -1, 0 or +1, with one
 * KeyRepeat for each direction. StepToEnabled turns that step into a wrapped index that skips
 * disabled items. Select stores the index and moves the highlight. AppearSounds counts the clicks
 * that fall due as a menu appears.
 */
#include "frontend/menu.h"

#include <algorithm>

namespace Frontend {

bool KeyRepeat::Held(float dt) {
  // The timer is tested before dt is added, so a key repeats on the first frame after more than
  // 0.5 s has been counted, then after each further 0.05 s.
  const float delay = repeating_ ? kNextDelay : kFirstDelay;
  if (timer_ > delay) {
    timer_ = 0.0f;
    repeating_ = true;
    return true;
  }
  timer_ += dt;
  return false;
}

void Menu::ResetRepeat() {
  previousKey_.Reset();
  nextKey_.Reset();
}

void Menu::Select(int index) {
  selected_ = index;
  for (int i = 0; i < GetItemCount(); ++i) items_[static_cast<size_t>(i)]->SetHighlighted(i == index);
}

void Menu::AddItem(std::unique_ptr<MenuItem> item) {
  if (item) items_.push_back(std::move(item));
}

MenuItem* Menu::GetItem(int index) const {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

int Menu::GetSelectedIndex() const { return selected_ >= 0 && selected_ < GetItemCount() ? selected_ : 0; }

int Menu::StepToEnabled(int from, int step) const {
  const int count = GetItemCount();
  if (count == 0) return from;
  // A from of -1 (nothing selected) is clamped to 0 first, so a first step of +1 lands on item 1.
  int index = std::clamp(from, 0, count - 1);
  // One full turn at most: a menu whose items are all disabled keeps its place.
  for (int tries = 0; tries < count; ++tries) {
    index += step;
    if (index < 0) index = count - 1;
    if (index >= count) index = 0;
    if (items_[static_cast<size_t>(index)]->IsEnabled()) return index;
  }
  return from;
}

int Menu::NavigationStep(const MenuKeys& keys, float dt) {
  int step = 0;
  // Previous is tested before next, so with both keys down only previous moves; wheel up
  // (positive) moves back.
  if (keys.previousPressed || keys.wheel >= 1) {
    step = -1;
  } else if (keys.previousHeld) {
    if (previousKey_.Held(dt)) step = -1;
  } else if (keys.nextPressed || keys.wheel < 0) {
    step = +1;
  } else if (keys.nextHeld) {
    if (nextKey_.Held(dt)) step = +1;
  }
  ReleaseKeys(keys);
  return step;
}

void Menu::ReleaseKeys(const MenuKeys& keys) {
  if (!keys.previousHeld) previousKey_.Released();
  if (!keys.nextHeld) nextKey_.Released();
}

void AppearSounds::Reset(bool played) {
  timer_ = 0.0f;
  std::fill(std::begin(played_), std::end(played_), played);
}

int AppearSounds::Advance(float dt, int itemCount) {
  timer_ += dt;
  int due = 0;
  // Only five clicks are kept: a longer menu stays silent past its fifth item.
  const int count = std::min(itemCount, kMaxItems);
  for (int i = 0; i < count; ++i) {
    // Item i falls due once the timer passes i x 0.1 s; e.g. a first frame of 0.25 s makes items
    // 0, 1 and 2 due at once.
    if (static_cast<float>(i) * kStep < timer_ && !played_[i]) {
      played_[i] = true;
      ++due;
    }
  }
  return due;
}

}  // namespace Frontend
