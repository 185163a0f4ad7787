#include "render/cursor.h"

#include <utility>

#include "app/input.h"
#include "app/pad.h"

Cursor::Cursor(std::unique_ptr<EntityRenderer> normal, std::unique_ptr<EntityRenderer> alternate, float width,
               float height)
    : normal_(std::move(normal), width, height, false), alternate_(std::move(alternate), width, height, false) {}

void Cursor::Update() { UpdateFrom(GetPad(padIndex_)); }

void Cursor::UpdateFrom(const Pad* pad) {
  moved_ = false;
  if (!pad) return;
  moved_ = pad->HasCursorMoved();
  // Follows every change of the pad's pointer, a move or not: the pointer
  // first seen, or a window that changed size under it, moves the image too.
  const bool changed = pad->GetCursorX() != taken_[0] || pad->GetCursorY() != taken_[1];
  if (dirty_) {
    dirty_ = false;
  } else if (!changed) {
    return;
  }
  taken_[0] = pad->GetCursorX();
  taken_[1] = pad->GetCursorY();
  x_ = pad->GetCursorX() * scaleX_ + offsetX_;
  y_ = pad->GetCursorY() * scaleY_;
  // The image's top-left corner sits on the pointer.
  normal_.SetPosition(x_, y_, 0.0f);
  alternate_.SetPosition(x_, y_, 0.0f);
}

void Cursor::ForceUpdate() {
  dirty_ = true;
  Update();
}

void Cursor::Draw() {
  if (hidden_) return;
  if (normalSelected_) {
    normal_.Draw();
  } else {
    alternate_.Draw();
  }
}
