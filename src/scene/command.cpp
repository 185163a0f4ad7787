#include "scene/command.h"

#include "scene/component.h"
#include "scene/time_curve.h"

namespace glScene {

// --- DurationCommand ----------------------------------------------------------

void DurationCommand::Start() {
  Command::Start();
  elapsed_ = 0.0f;
}

void DurationCommand::Update(float dt) {
  elapsed_ += dt;
  if (elapsed_ < 0.0f) elapsed_ = 0.0f;
  if (elapsed_ > duration_) elapsed_ = duration_;
}

void DurationCommand::Stop() {
  Command::Stop();
  elapsed_ = duration_;
}

bool DurationCommand::IsFinished() const { return elapsed_ >= duration_ || elapsed_ < 0.0f; }

float DurationCommand::CurveAt(float t) const { return curve_ ? curve_->Evaluate(t) : t; }

bool DurationCommand::AdvanceStep(float dt, float* step) {
  // A duration not above 0 has no progress to speak of (0 / 0): its node is
  // left alone whichever path updates it.
  if (duration_ <= 0.0f) {
    DurationCommand::Update(dt);
    return false;
  }
  const float t0 = elapsed_ / duration_;
  DurationCommand::Update(dt);
  const float t1 = elapsed_ / duration_;
  *step = CurveAt(t1) - CurveAt(t0);
  return node_ != nullptr;
}

namespace {
float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
}  // namespace

// --- Translation, RotateCommand, ScaleCommand, Fade ---------------------------

void Translation::Update(float dt) {
  // Progress is clamped to 0..1 for moves: elapsed can be below 0 only
  // before a start, but a clamp keeps a stray value from throwing the node.
  if (GetDuration() <= 0.0f) {
    DurationCommand::Update(dt);
    return;
  }
  const float t0 = Clamp01(GetElapsed() / GetDuration());
  DurationCommand::Update(dt);
  const float t1 = Clamp01(GetElapsed() / GetDuration());
  Node* node = GetNode();
  if (!node) return;
  const TimeCurve* curve = GetCurve();
  const float step = curve ? curve->Evaluate(t1) - curve->Evaluate(t0) : t1 - t0;
  const Vector3& p = node->GetPosition();
  node->SetPosition(p.x + offset_.x * step, p.y + offset_.y * step, p.z + offset_.z * step);
}

void RotateCommand::Update(float dt) {
  float step = 0.0f;
  if (!AdvanceStep(dt, &step)) return;
  GetNode()->SetRotation(GetNode()->GetRotation() + angle_ * step);
}

void ScaleCommand::Update(float dt) {
  float step = 0.0f;
  if (!AdvanceStep(dt, &step)) return;
  const Vector3& s = GetNode()->GetScale();
  GetNode()->SetScale(s.x + change_.x * step, s.y + change_.y * step, s.z + change_.z * step);
}

void Fade::Start() {
  DurationCommand::Start();
  change_ = GetNode() ? targetAlpha_ - GetNode()->GetColorChannel(kChannelAlpha) : 0.0f;
}

void Fade::Update(float dt) {
  float step = 0.0f;
  if (!AdvanceStep(dt, &step)) return;
  Node* node = GetNode();
  node->SetColorChannel(kChannelAlpha, node->GetColorChannel(kChannelAlpha) + change_ * step);
}

// --- SetNode, SetVisibility, Sleep, Wait --------------------------------------

void SetNode::Start() {
  if (!node_) return;
  if (flags_ & kPosition) node_->SetPosition(position_);
  if (flags_ & kRotation) node_->SetRotation(rotation_);
  if (flags_ & kScale) node_->SetScale(scale_);
}

void SetVisibility::Start() {
  Command::Start();
  if (node_) node_->SetVisible(visible_);
}

void Sleep::Start() {
  Command::Start();
  remaining_ = duration_;
}

void Sleep::Update(float dt) {
  if (remaining_ > 0.0f) remaining_ -= dt;
}

namespace {
// Changes whenever any wait is pointed at another command, so the ends the
// waits have found are found again. Scenes live on the main thread only.
uint32_t& WaitLinksVersion() {
  static uint32_t version = 1;
  return version;
}
}  // namespace

void Wait::SetCommand(Command* command) {
  command_ = command;
  uint32_t& version = WaitLinksVersion();
  if (++version == 0) version = 1;
}

bool Wait::IsFinished() const {
  const Command* end = End();
  return !end || end->IsFinished();
}

// A wait for another wait waits for the command at the end of the chain. The
// chain is walked rather than recursed, so a long one cannot exhaust the
// stack, and once: every wait on the way keeps the end it leads to, so a
// script of many chained waits costs a step per wait and frame instead of a
// walk of the whole chain. Waits that wait for one another in a ring (a wait
// for itself included) have nothing to wait for; the ring is found by a
// second walk at half speed.
const Command* Wait::End() const {
  const uint32_t version = WaitLinksVersion();
  if (endVersion_ == version) return end_;
  const Command* end = nullptr;
  const Wait* slow = this;
  const Wait* fast = this;
  for (bool found = false; !found;) {
    for (int step = 0; step < 2 && !found; ++step) {
      const Command* next = fast->command_;
      const Wait* wait = dynamic_cast<const Wait*>(next);
      if (!next || !wait) {
        end = next;
        found = true;
      } else if (wait->endVersion_ == version) {
        end = wait->end_;
        found = true;
      } else {
        fast = wait;
      }
    }
    if (found) break;
    slow = static_cast<const Wait*>(slow->command_);
    if (slow == fast) break;  // a ring: nothing to wait for
  }
  for (const Wait* wait = this; wait && wait->endVersion_ != version;) {
    wait->end_ = end;
    wait->endVersion_ = version;
    wait = dynamic_cast<const Wait*>(wait->command_);
  }
  return end;
}

// --- Script -------------------------------------------------------------------

void Script::StartPending() {
  while (cursor_ < commands_.size()) {
    if (cursor_ > 0) {
      const Command* before = commands_[cursor_ - 1];
      if (before->IsBlocking() && !before->IsFinished()) return;
    }
    commands_[cursor_]->Start();
    ++cursor_;
  }
}

void Script::Start() {
  Command::Start();
  cursor_ = 0;
  StartPending();
}

void Script::Update(float dt) {
  if (IsFinished()) return;
  StartPending();
  for (size_t i = 0; i < cursor_; ++i)
    if (commands_[i]->IsRunning()) commands_[i]->Update(dt);
  for (size_t i = 0; i < cursor_; ++i)
    if (commands_[i]->IsRunning() && commands_[i]->IsFinished()) commands_[i]->Stop();
}

bool Script::IsFinished() const {
  if (cursor_ < commands_.size()) return false;
  for (const Command* c : commands_)
    if (c->IsRunning()) return false;
  return true;
}

void Script::Stop() {
  for (size_t i = 0; i < cursor_; ++i)
    if (commands_[i]->IsRunning()) commands_[i]->Stop();
  Command::Stop();
}

}  // namespace glScene
