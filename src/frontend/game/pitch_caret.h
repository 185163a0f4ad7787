// PitchCaret: the marker that shows where in the page and at what pitch a
// player sings. It sweeps across 90 % of its back plate over the page, its
// ball follows the sung pitch (folded by octaves towards the active note,
// damped), and a particle trail behind it (a CaretTrail, when one is given)
// follows the ball.
//
// Borrows its back plate and textures; adopts its trail. Main thread only.
#pragma once

#include <memory>

#include "frontend/game/hud_plates.h"
#include "game/game_setup.h"

class ParticleSystem;
struct TextureHandle;

namespace Frontend {

// The particle trail behind a caret: a system of point emitters the caret
// moves every frame, drawn in the caret's lane.
class CaretTrail {
 public:
  virtual ~CaretTrail() = default;
  virtual bool IsEmitting() const = 0;
  virtual void StartEmitters() = 0;
  virtual void StopEmitters() = 0;
  virtual int EmitterCount() const = 0;
  virtual void SetEmitterPosition(int emitter, float x, float y) = 0;
  // Particles outside minX..maxX are kept but not drawn.
  virtual void SetDrawRangeX(float minX, float maxX) = 0;
  virtual void Update(float dt) = 0;
  virtual void Draw() = 0;
};

// A trail over a particle system loaded from a trail script.
class ParticleCaretTrail final : public CaretTrail {
 public:
  static constexpr uint32_t kColour = 0xFFFFFFFFu;
  static constexpr float kStartAlpha = 0.8f;
  // Loads the script through the file layer; a missing or broken one gives a
  // trail that shows nothing.
  explicit ParticleCaretTrail(const char* script);
  ~ParticleCaretTrail() override;
  bool IsEmitting() const override;
  void StartEmitters() override;
  void StopEmitters() override;
  int EmitterCount() const override;
  void SetEmitterPosition(int emitter, float x, float y) override;
  void SetDrawRangeX(float minX, float maxX) override;
  void Update(float dt) override;
  void Draw() override;

 private:
  std::unique_ptr<ParticleSystem> system_;
};

// The trail scripts by difficulty; null for a value that is none of them.
const char* CaretTrailScript(Difficulty difficulty);

class PitchCaret {
 public:
  static constexpr float kCaretWidth = 13.0f;  // layout units
  static constexpr uint32_t kColour = 0xFFFFFFDDu;
  static constexpr float kDefaultLowest = 45.0f;
  static constexpr float kDefaultHighest = 79.0f;
  static constexpr float kMinTrailLaneHeight = 2.0f;

  struct Textures {
    TextureHandle* caret = nullptr;
    TextureHandle* sweep = nullptr;
    TextureHandle* ball = nullptr;
  };

  // lane is the back plate the caret runs in (borrowed).
  void Build(const PlayerLane* lane, const Textures& textures, float sweepWidth, float ballSize);
  void SetTrail(std::unique_ptr<CaretTrail> trail) { trail_ = std::move(trail); }

  void SetPageStart(float seconds) { pageStart_ = seconds; }
  void SetPageDuration(float seconds) { pageDuration_ = seconds; }
  void SetSongTime(float seconds) { songTime_ = seconds; }
  void SetPitch(float midi) { pitch_ = midi; }
  void SetActiveNote(int midi) { activeNote_ = midi; }
  void SetNoteRange(float lowest, float highest) { lowest_ = lowest, highest_ = highest; }
  void SetLenience(float semitones) { lenience_ = semitones; }
  void SetDamping(float damping) { damping_ = damping; }
  void SetAutoplay(bool on) { autoplay_ = on; }

  // The two per-frame updates.
  void UpdateVertical();
  void UpdateHorizontal(float dt);  // dt: the frame delta, for the trail
  void DrawCaret() const;           // the sweep and the caret line
  void DrawBall() const;
  void DrawTrail() const;

  float GetX() const;  // where the caret is in the page
  float GetY() const { return currentY_; }
  float GetTargetY() const { return targetY_; }

 private:
  const PlayerLane* lane_ = nullptr;
  Textures textures_;
  float sweepWidth_ = 0.0f, ballSize_ = 0.0f;
  std::unique_ptr<CaretTrail> trail_;
  float pageStart_ = 0.0f, pageDuration_ = 0.0f, songTime_ = 0.0f;
  float pitch_ = 0.0f;
  int activeNote_ = 0;
  float lowest_ = kDefaultLowest, highest_ = kDefaultHighest;
  float lenience_ = 0.0f;
  float damping_ = 1.0f;
  bool autoplay_ = false;
  float currentY_ = 0.0f, targetY_ = 0.0f;
  float previousX_ = 0.0f, previousY_ = 0.0f;
  bool placed_ = false;
};

}  // namespace Frontend
