// Timed scene commands and the scripts that run them in order.
//
// A command is idle until started; while running it is updated once a frame,
// by the script that holds it or by the scene's runner, which stops it once it
// reports finished. Moves, rotations, scalings and fades add the step of their
// curve between the previous and the new progress to the node's current
// value, so commands on one node add up and changes screen code makes in
// between stay in effect.
//
// A script starts its commands in list order within a frame until it reaches
// one that blocks (a sleep, a wait, or a nested script with commands still to
// start) and has not finished; everything after it waits.
//
// Commands are owned by their scene; scripts and waits only refer to them, and
// so do commands to their node and curve.
//
// Main thread only.
#pragma once

#include <cstdint>

#include <cstddef>
#include <string>
#include <vector>

#include "app/maths.h"

namespace glScene {

class Node;
class TimeCurve;

class Command {
 public:
  explicit Command(std::string name = {}) : name_(std::move(name)) {}
  virtual ~Command() = default;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  virtual void Start() { running_ = true; }
  // dt in seconds.
  virtual void Update(float /*dt*/) {}
  virtual void Stop() { running_ = false; }
  virtual bool IsBlocking() const = 0;
  virtual bool IsFinished() const = 0;
  virtual bool IsRunning() const { return running_; }

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
  bool running_ = false;
};

// A command that runs for a duration on a node, its progress shaped by a curve.
class DurationCommand : public Command {
 public:
  explicit DurationCommand(std::string name = {}) : Command(std::move(name)) {}

  void Start() override;
  // Advances the elapsed time, clamped to 0..duration.
  void Update(float dt) override;
  void Stop() override;
  bool IsBlocking() const override { return false; }
  // Once the elapsed time reaches the duration (at once for a duration not
  // above 0), and while never started.
  bool IsFinished() const override;

  float GetDuration() const { return duration_; }
  void SetDuration(float seconds) { duration_ = seconds; }
  float GetElapsed() const { return elapsed_; }
  // Borrowed; null changes nothing.
  void SetNode(Node* node) { node_ = node; }
  Node* GetNode() const { return node_; }
  // Borrowed; null runs linearly.
  void SetCurve(const TimeCurve* curve) { curve_ = curve; }
  const TimeCurve* GetCurve() const { return curve_; }

 protected:
  // Advances the time and gives the curve's step over it; false (and no
  // step) when there is no node or the duration is not above 0, so such a
  // command leaves every node as it is.
  bool AdvanceStep(float dt, float* step);

 private:
  float CurveAt(float t) const;

  float duration_ = -1.0f;
  Node* node_ = nullptr;
  float elapsed_ = -1.0f;
  const TimeCurve* curve_ = nullptr;
};

// Moves the node by the offset over the duration.
class Translation : public DurationCommand {
 public:
  explicit Translation(std::string name = {}) : DurationCommand(std::move(name)) {}
  void Update(float dt) override;
  void SetOffset(const Vector3& offset) { offset_ = offset; }
  const Vector3& GetOffset() const { return offset_; }

 private:
  Vector3 offset_{0.0f, 0.0f, 0.0f};
};

// Turns the node by the angle (degrees) over the duration.
class RotateCommand : public DurationCommand {
 public:
  explicit RotateCommand(std::string name = {}) : DurationCommand(std::move(name)) {}
  void Update(float dt) override;
  void SetAngle(float degrees) { angle_ = degrees; }
  float GetAngle() const { return angle_; }

 private:
  float angle_ = 0.0f;
};

// Adds the change to the node's scale over the duration.
class ScaleCommand : public DurationCommand {
 public:
  explicit ScaleCommand(std::string name = {}) : DurationCommand(std::move(name)) {}
  void Update(float dt) override;
  void SetChange(const Vector3& change) { change_ = change; }
  const Vector3& GetChange() const { return change_; }

 private:
  Vector3 change_{0.0f, 0.0f, 0.0f};
};

// Brings the node's alpha to the target over the duration; the change is
// taken from the node's alpha when the fade starts.
class Fade : public DurationCommand {
 public:
  explicit Fade(std::string name = {}) : DurationCommand(std::move(name)) {}
  void Start() override;
  void Update(float dt) override;
  void SetTargetAlpha(float alpha) { targetAlpha_ = alpha; }
  float GetTargetAlpha() const { return targetAlpha_; }

 private:
  float targetAlpha_ = 0.0f;
  float change_ = 0.0f;
};

// Sets the flagged parts of the node's transform when started; never runs.
class SetNode : public Command {
 public:
  enum Flags : int { kPosition = 1, kRotation = 2, kScale = 4 };

  explicit SetNode(std::string name = {}) : Command(std::move(name)) {}
  void Start() override;
  bool IsBlocking() const override { return false; }
  bool IsFinished() const override { return true; }

  void SetNodeTarget(Node* node) { node_ = node; }
  int GetFlags() const { return flags_; }
  void SetPosition(const Vector3& position) {
    position_ = position;
    flags_ |= kPosition;
  }
  void SetRotation(float degrees) {
    rotation_ = degrees;
    flags_ |= kRotation;
  }
  void SetScale(const Vector3& scale) {
    scale_ = scale;
    flags_ |= kScale;
  }

 private:
  Node* node_ = nullptr;  // not owned
  int flags_ = 0;
  Vector3 position_{0.0f, 0.0f, 0.0f};
  float rotation_ = 0.0f;
  Vector3 scale_{1.0f, 1.0f, 1.0f};
};

// Shows or hides the node when started.
class SetVisibility : public Command {
 public:
  SetVisibility(std::string name, bool visible) : Command(std::move(name)), visible_(visible) {}
  void Start() override;
  bool IsBlocking() const override { return false; }
  bool IsFinished() const override { return true; }

  void SetNode(Node* node) { node_ = node; }
  Node* GetNode() const { return node_; }
  bool GetVisibility() const { return visible_; }

 private:
  bool visible_;
  Node* node_ = nullptr;  // not owned
};

// Holds its script for the duration.
class Sleep : public Command {
 public:
  explicit Sleep(std::string name = {}) : Command(std::move(name)) {}
  void Start() override;
  void Update(float dt) override;
  bool IsBlocking() const override { return true; }
  bool IsFinished() const override { return remaining_ <= 0.0f; }

  void SetDuration(float seconds) { duration_ = seconds; }
  float GetDuration() const { return duration_; }

 private:
  float duration_ = 0.0f;
  float remaining_ = -1.0f;
};

// Holds its script until another command has finished.
class Wait : public Command {
 public:
  explicit Wait(std::string name = {}) : Command(std::move(name)) {}
  bool IsBlocking() const override { return true; }
  // At once without a command to wait for, or when the waits form a ring.
  bool IsFinished() const override;

  // Borrowed; null for none.
  void SetCommand(Command* command);
  Command* GetCommand() const { return command_; }

 private:
  // The command at the end of this wait's chain of waits (null: nothing to
  // wait for), found once and shared by every wait on the way, until any
  // wait's command changes.
  const Command* End() const;

  Command* command_ = nullptr;
  mutable const Command* end_ = nullptr;
  mutable uint32_t endVersion_ = 0;  // 0: not found yet
};

// Runs a list of commands in order (see the banner).
class Script : public Command {
 public:
  explicit Script(std::string name = {}) : Command(std::move(name)) {}

  // Rewinds to the first command and starts what may start.
  void Start() override;
  void Update(float dt) override;
  void Stop() override;
  // While commands remain to be started.
  bool IsBlocking() const override { return cursor_ < commands_.size(); }
  // Every command started and none running.
  bool IsFinished() const override;

  // Borrows the command (the scene owns it).
  void AddCommand(Command* command) { commands_.push_back(command); }
  const std::vector<Command*>& GetCommands() const { return commands_; }
  // How many commands have been started since the last Start.
  size_t GetCursor() const { return cursor_; }

 private:
  void StartPending();

  std::vector<Command*> commands_;  // not owned
  size_t cursor_ = 0;
};

}  // namespace glScene
