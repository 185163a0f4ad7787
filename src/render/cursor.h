// The on-screen cursor: a normal and an alternate image that follow the mouse
// pointer of the active pad across the visible part of the layout space.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "render/renderer2d.h"
#include "render/screen_entity.h"

class Pad;

class Cursor {
 public:
  // Adopts both renderers; both images have the same size.
  Cursor(std::unique_ptr<EntityRenderer> normal, std::unique_ptr<EntityRenderer> alternate, float width, float height);

  // Moves to the pointer when the cursor is dirty or the pointer moved.
  void Update();
  // The same against a given pad (null does nothing).
  void UpdateFrom(const Pad* pad);
  // Marks the cursor dirty, then updates: it goes to the pointer even unmoved.
  void ForceUpdate();
  void Draw();

  struct Position {
    float x, y, z;
  };
  Position GetPosition() const { return {x_, y_, 0.0f}; }
  float GetX() const { return x_; }
  float GetY() const { return y_; }
  // The pointer moved at the last update (a forced move does not count).
  bool HasMoved() const { return moved_; }

  // The layout mapping of the pointer (set with the screen projection):
  // 1707 x 960 at 0 on a wide back buffer, 1280 x 960 at 213.5 otherwise.
  void SetScale(float x, float y) {
    scaleX_ = x;
    scaleY_ = y;
  }
  void SetOffsetX(float x) { offsetX_ = x; }
  void SetHidden(bool hidden) { hidden_ = hidden; }
  bool IsHidden() const { return hidden_; }
  // True draws the normal image, false the alternate one.
  void SetAlternate(bool normalSelected) { normalSelected_ = normalSelected; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }

  ScreenEntity& Normal() { return normal_; }
  ScreenEntity& Alternate() { return alternate_; }

 private:
  ScreenEntity normal_;
  ScreenEntity alternate_;
  float scaleX_ = kLayoutWidth;
  float scaleY_ = kLayoutHeight;
  float offsetX_ = 0.0f;
  int32_t padIndex_ = -1;  // -1: the first connected pad
  bool enabled_ = true;
  float x_ = 0.0f, y_ = 0.0f;
  float taken_[2] = {0.0f, 0.0f};  // the pad's pointer the position was last made from
  bool hidden_ = false;
  bool normalSelected_ = true;
  bool dirty_ = true;
  bool moved_ = false;
};
