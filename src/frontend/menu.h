// Menus: a list of items with one selected, moved by the pad with hold-repeat
// and the mouse wheel, skipping disabled items and wrapping at both ends.
//
// MenuItem is one entry's plain state; Menu owns its items and does the
// movement. The scene-bound menus (highlight nodes, pointer, sounds) build on
// these. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Frontend {

class MenuItem {
 public:
  virtual ~MenuItem() = default;
  virtual void Update(float) {}
  virtual void Render() {}
  virtual void SetPosition(float x, float y) {
    x_ = x;
    y_ = y;
  }
  virtual void SetSize(float width, float height) {
    width_ = width;
    height_ = height;
  }
  virtual void SetScale(float x, float y) {
    scaleX_ = x;
    scaleY_ = y;
  }
  virtual void SetHighlighted(bool on) { highlighted_ = on; }
  virtual void SetEnabled(bool on) { enabled_ = on; }

  bool IsHighlighted() const { return highlighted_; }
  bool IsEnabled() const { return enabled_; }
  float GetX() const { return x_; }
  float GetY() const { return y_; }
  float GetWidth() const { return width_; }
  float GetHeight() const { return height_; }

 protected:
  float x_ = 0.0f, y_ = 0.0f;
  float width_ = 100.0f, height_ = 50.0f;
  float scaleX_ = 1.0f, scaleY_ = 1.0f;
  bool highlighted_ = false;
  bool enabled_ = true;
};

// Times one held key: the first repeat after kFirstDelay, then every kNextDelay.
class KeyRepeat {
 public:
  static constexpr float kFirstDelay = 0.5f;  // seconds
  static constexpr float kNextDelay = 0.05f;  // seconds

  // A frame with the key held (and not newly pressed): true when it repeats.
  bool Held(float dt);
  // A frame without the key held.
  void Released() { Reset(); }
  void Reset() {
    timer_ = 0.0f;
    repeating_ = false;
  }

 private:
  float timer_ = 0.0f;  // seconds since the last move
  bool repeating_ = false;
};

// One frame of what moves a menu: the previous key (Up, or Left for a
// horizontal menu), the next key, and the wheel in notches (up positive).
struct MenuKeys {
  bool previousPressed = false;
  bool previousHeld = false;
  bool nextPressed = false;
  bool nextHeld = false;
  int32_t wheel = 0;
};

class Menu {
 public:
  explicit Menu(std::string name) : name_(std::move(name)) {}
  virtual ~Menu() = default;
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  virtual void Update(float) {}
  virtual void ResetRepeat();
  virtual void Select(int index);

  // Adopts the item.
  void AddItem(std::unique_ptr<MenuItem> item);
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  // Null out of range.
  MenuItem* GetItem(int index) const;
  // 0 when nothing in the list is selected.
  int GetSelectedIndex() const;
  const std::string& GetName() const { return name_; }

  // The index a move of step (+1 or -1) from `from` lands on: the next enabled
  // item, wrapping at both ends. With no other enabled item it stays at from
  // after one full turn.
  int StepToEnabled(int from, int step) const;
  // The move this frame's keys ask for (-1, 0 or +1), with hold-repeat; a
  // press or a wheel notch moves at once, a held key repeats.
  int NavigationStep(const MenuKeys& keys, float dt);
  // A key not held starts its repeat delay afresh.
  void ReleaseKeys(const MenuKeys& keys);

  void SetInputEnabled(bool on) { inputEnabled_ = on; }
  void SetVertical(bool on) { vertical_ = on; }

 protected:
  void SetSelectedIndex(int index) { selected_ = index; }

  std::string name_;
  std::vector<std::unique_ptr<MenuItem>> items_;
  int selected_ = -1;  // -1: none
  bool inputEnabled_ = true;
  bool vertical_ = true;
  KeyRepeat previousKey_;
  KeyRepeat nextKey_;
};

// The click each button makes as the menu appears: item i at i x 0.1 s, for at
// most five items.
class AppearSounds {
 public:
  static constexpr int kMaxItems = 5;
  static constexpr float kStep = 0.1f;  // seconds between items

  // played true: every click counts as heard already (a menu reset silently).
  void Reset(bool played);
  // Advances the timer; returns how many clicks are due this frame.
  int Advance(float dt, int itemCount);

 private:
  float timer_ = 0.0f;  // seconds
  bool played_[kMaxItems] = {};
};

}  // namespace Frontend
