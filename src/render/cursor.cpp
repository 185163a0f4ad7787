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
  if (dirty_) {
    dirty_ = false;
  } else if (!moved_) {
    return;
  }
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
