#include "frontend/flow/song_wheel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/easing.h"
#include "app/pad.h"
#include "render/matrix_stack.h"

namespace Frontend {

namespace {

constexpr float kFrontTiltDegrees = 90.0f;  // slots face away by this at either end

int Wrap(int index, int count) { return ((index % count) + count) % count; }

}  // namespace

SongBarrel::SongBarrel() { Reset(false); }

void SongBarrel::Reset(bool wideScreen, int frontItem) {
  for (int i = 0; i < kSlotCount; ++i) slots_[i].angle = kSlotSpacing * static_cast<float>(i);
  Fill(frontItem);
  moving_ = false;
  inputThisFrame_ = false;
  owed_ = 0.0f;
  stickMagnitude_ = 0.0f;
  ticked_ = false;
  sinceTick_ = 0.0f;
  Layout();
  wideScreen_ = wideScreen;
}

void SongBarrel::AddItem(TextureHandle* texture, const Song* song) {
  SongBarrelItem item;
  item.index = static_cast<int>(items_.size());
  item.texture = texture;
  item.song = song;
  items_.push_back(item);
}

void SongBarrel::SetItemTexture(int item, TextureHandle* texture) {
  if (item >= 0 && item < GetItemCount()) items_[static_cast<size_t>(item)].texture = texture;
}

void SongBarrel::GetItemsNearView(int ahead, std::vector<int>* out) const {
  out->clear();
  const int n = GetItemCount();
  if (n == 0) return;
  auto add = [out](int item) {
    if (std::find(out->begin(), out->end(), item) == out->end()) out->push_back(item);
  };
  for (const SongBarrelSlot& slot : slots_) {
    if (slot.item < 0 || slot.item >= n) continue;
    // The slots hold neighbouring items; the wheel brings the ones beyond
    // either end slot into view next, whichever way it turns.
    for (int step = -ahead; step <= ahead; ++step) add(Wrap(slot.item + step, n));
  }
}

void SongBarrel::Clear() {
  items_.clear();
  owed_ = 0.0f;
  for (SongBarrelSlot& slot : slots_) slot.item = -1;
}

void SongBarrel::Fill(int frontItem) {
  const int n = GetItemCount();
  for (SongBarrelSlot& slot : slots_) slot.item = -1;
  if (n == 0) return;
  // The three slots behind the front (0, 30, 60 degrees) show the items
  // before the front one, the front and the two after it those that follow.
  for (int i = 0; i < kSlotCount; ++i) slots_[i].item = Wrap(frontItem + i - 3, n);
}

void SongBarrel::Layout() {
  for (SongBarrelSlot& slot : slots_) {
    const float a = slot.angle;
    const float r = GameDegreesToRadians(a + 90.0f);
    slot.x = kRadius * std::cos(r);
    slot.y = kRadius * std::sin(r);
    slot.z = 0.0f;
    float t;  // eased distance from the front, 0 in front, 1 at either end
    if (a > kFrontAngle) {
      t = HermitEase((a - kFrontAngle) / kFrontAngle);
      slot.tiltX = -kFrontTiltDegrees * t;
    } else {
      const float u = SinEase(a / kFrontAngle);
      t = 1.0f - u;
      slot.tiltX = kFrontTiltDegrees * t;
    }
    slot.tiltY = 0.0f;
    slot.tiltZ = 0.0f;
    slot.scale = 1.0f;
    if (t < kScaleFalloff) slot.scale += 1.0f - t / kScaleFalloff;
  }
}

void SongBarrel::Tick(float dt, float speed) {
  sinceTick_ += dt;
  if (speed <= 1.0f) return;
  if (ticked_ && sinceTick_ < kTickInterval) return;
  ticked_ = true;
  sinceTick_ = 0.0f;
  if (tick_) tick_();
}

bool SongBarrel::Turn(float dt, float speed, int direction) {
  return TurnBy(dt * kTurnSpeed * speed, dt, speed, direction);
}

bool SongBarrel::TurnBy(float degrees, float dt, float speed, int direction) {
  const int n = GetItemCount();
  bool refilled = false;
  // A turn the presses asked for counts towards them; one the other way, or
  // past them, leaves the wheel to the held input and its settling.
  if (owed_ != 0.0f) {
    const float left = owed_ - static_cast<float>(direction) * degrees;
    owed_ = (direction > 0) == (owed_ > 0.0f) && left * owed_ > 0.0f ? left : 0.0f;
  }
  // A long frame turns in sub-steps of half a slot, so at most one slot wraps
  // per sub-step and each refill sees its neighbour's item already in place.
  float remaining = degrees;
  while (remaining > 0.0f) {
    const float delta = std::min(remaining, kSlotSpacing * 0.5f);
    remaining -= delta;
    for (int i = 0; i < kSlotCount; ++i) {
      SongBarrelSlot& slot = slots_[i];
      if (direction > 0) {
        slot.angle -= delta;
        if (slot.angle < 0.0f) {
          slot.angle += kWrapAngle;
          const int below = slots_[Wrap(i - 1, kSlotCount)].item;
          slot.item = (n == 0 || below < 0) ? -1 : Wrap(below + 1, n);
          refilled = true;
        }
      } else {
        slot.angle += delta;
        if (slot.angle > kWrapAngle) {
          slot.angle -= kWrapAngle;
          const int above = slots_[Wrap(i + 1, kSlotCount)].item;
          slot.item = (n == 0 || above < 0) ? -1 : Wrap(above - 1, n);
          refilled = true;
        }
      }
    }
  }
  Layout();
  moving_ = true;
  inputThisFrame_ = true;
  Tick(dt, speed);
  return refilled;
}

bool SongBarrel::TurnForward(float dt, float speed) { return Turn(dt, speed, +1); }
bool SongBarrel::TurnBack(float dt, float speed) { return Turn(dt, speed, -1); }

void SongBarrel::Press(int direction) {
  if (direction == 0) return;
  // From rest (or settling) the turn is counted from the slot nearest the
  // front, so the press lands exactly on the slot after it.
  if (owed_ == 0.0f) owed_ = slots_[GetFrontSlot()].angle - kFrontAngle;
  owed_ += direction > 0 ? kSlotSpacing : -kSlotSpacing;
}

void SongBarrel::Step(float dt, const SongBarrelInput& input) {
  const float stick = std::fabs(input.stickY);
  if (input.up) {
    TurnBack(dt, kKeySpeed);
  } else if (input.down) {
    TurnForward(dt, kKeySpeed);
  } else if (stick > kStickDeadZone) {
    const float over = stick - kStickDeadZone;
    stickMagnitude_ = over * over * kStickGain;
    const float speed = stickMagnitude_ * kKeySpeed;
    if (input.stickY < 0.0f) {
      TurnBack(dt, speed);
    } else {
      TurnForward(dt, speed);
    }
  } else if (input.arrowUp) {
    TurnBack(dt, kArrowSpeed);
  } else if (input.arrowDown) {
    TurnForward(dt, kArrowSpeed);
  } else {
    inputThisFrame_ = false;
    stickMagnitude_ = 0.0f;
  }
  // After the held turn: a key tapped within one frame is seen held in it too,
  // and a press counts from where that left the wheel.
  for (int i = 0; i < std::abs(input.presses); ++i) Press(input.presses);
}

void SongBarrel::Update(float dt) {
  if (inputThisFrame_) {
    // A turn arrived this frame; the next frame settles unless another does.
    inputThisFrame_ = false;
    return;
  }
  if (owed_ != 0.0f) {
    // A press not held to its end: the wheel turns on to the song it asked for.
    const int direction = owed_ > 0.0f ? 1 : -1;
    TurnBy(std::min(std::fabs(owed_), dt * kTurnSpeed * kKeySpeed), dt, kKeySpeed, direction);
    inputThisFrame_ = false;
    return;
  }
  sinceTick_ += dt;
  const float a = slots_[GetFrontSlot()].angle;
  if (a > kFrontAngle - kRestTolerance && a < kFrontAngle + kRestTolerance) {
    for (SongBarrelSlot& slot : slots_) slot.angle = std::fabs(slot.angle);
    Layout();
    moving_ = false;
    return;
  }
  // A long frame must not overshoot the front: the step is capped at the
  // whole remaining distance, so a stall never sets the wheel swinging.
  const float step = std::min(dt * kSettleRate, 1.0f);
  for (SongBarrelSlot& slot : slots_) slot.angle += step * (kFrontAngle - a);
  Layout();
  moving_ = true;
}

int SongBarrel::GetFrontItem() const { return BoundItem(); }

int SongBarrel::GetFrontSlot() const {
  int best = 0;
  float bestDistance = std::fabs(slots_[0].angle - kFrontAngle);
  for (int i = 1; i < kSlotCount; ++i) {
    const float distance = std::fabs(slots_[i].angle - kFrontAngle);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

int SongBarrel::BoundItem() const {
  const int front = GetFrontSlot();
  const int item = slots_[front].item;
  const int n = GetItemCount();
  if (owed_ == 0.0f || item < 0 || n == 0) return item;
  // Slots hold neighbouring items, the next song one slot further on: the
  // presses' song lies as many slots from the front one as the turn left.
  const float slots = (kFrontAngle + owed_ - slots_[front].angle) / kSlotSpacing;
  return Wrap(item + static_cast<int>(std::lround(slots)), n);
}

const Song* SongBarrel::GetCurrentSong() const {
  const int item = BoundItem();
  return item >= 0 && item < GetItemCount() ? items_[item].song : nullptr;
}

TextureHandle* SongBarrel::GetCurrentTexture() const {
  const int item = BoundItem();
  return item >= 0 && item < GetItemCount() ? items_[item].texture : nullptr;
}

int SongBarrel::FindItem(int index) const {
  for (int i = 0; i < GetItemCount(); ++i) {
    if (items_[i].index == index) return i;
  }
  return 0;
}

std::array<int, SongBarrel::kSlotCount> SongBarrel::GetDrawOrder() const {
  // A stable insertion sort: std::stable_sort would ask the heap for a buffer
  // every frame.
  std::array<int, kSlotCount> order;
  for (int i = 0; i < kSlotCount; ++i) {
    int at = i;
    for (; at > 0 && slots_[order[at - 1]].x < slots_[i].x; --at) order[at] = order[at - 1];
    order[at] = i;
  }
  return order;
}

std::vector<SongBarrelQuad> SongBarrel::GetDrawQuads() const {
  std::vector<SongBarrelQuad> quads;
  GetDrawQuads(&quads);
  return quads;
}

void SongBarrel::GetDrawQuads(std::vector<SongBarrelQuad>* out) const {
  std::vector<SongBarrelQuad>& quads = *out;
  quads.clear();
  for (int slotIndex : GetDrawOrder()) {
    const SongBarrelSlot& slot = slots_[slotIndex];
    if (slot.item < 0 || slot.item >= GetItemCount()) continue;
    SongBarrelQuad quad;
    quad.slot = slotIndex;
    quad.texture = items_[slot.item].texture;
    quad.y = slot.y;
    quad.z = -kViewDistance - slot.x;
    quad.tiltX = slot.tiltX;
    quad.width = kCoverWidth * slot.scale;
    quad.height = kCoverHeight * slot.scale;
    quads.push_back(quad);
  }
}

SongBarrelViewport SongBarrel::GetViewport(float width, float height) {
  constexpr float kLeft = 0.03f, kTop = 0.125f, kWidth = 0.94f, kHeight = 0.65f;  // of the back buffer
  return SongBarrelViewport{kLeft * width, kTop * height, kWidth * width, kHeight * height};
}

void SongBarrel::SetAnglesForTests(const std::array<float, kSlotCount>& angles) {
  for (int i = 0; i < kSlotCount; ++i) slots_[i].angle = angles[i];
  Layout();
}

namespace {
std::unique_ptr<SongBarrel>& BarrelInstance() {
  static std::unique_ptr<SongBarrel> barrel;
  return barrel;
}
}  // namespace

SongBarrel& GetSongBarrel() {
  if (!BarrelInstance()) BarrelInstance() = std::make_unique<SongBarrel>();
  return *BarrelInstance();
}

void ResetSongBarrelForTests() { BarrelInstance().reset(); }

}  // namespace Frontend
