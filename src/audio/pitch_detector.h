// Pitch detection on a magnitude spectrum: a peak picker that favours the
// fundamental over its harmonics, and an onset detector that, for a moment after
// a sung onset, makes the detector report the target note's own frequency.
#pragma once

#include "audio/audio_source.h"

namespace Audio {

// Onset detection on the raw microphone block: an onset is a loud block after
// more than 0.3 s of quiet; it opens a 0.1 s hold. The hold covers whole blocks
// only, so the blocks it reports for never add up to more than its 0.1 s.
class AttackDetector {
 public:
  static constexpr float kLoudMeanSquare = 0.0025f;
  static constexpr float kQuietBeforeOnset = 0.3f;  // seconds
  static constexpr float kHoldTime = 0.1f;          // seconds

  // The source is not owned.
  explicit AttackDetector(AudioSource* source) : source_(source) {}
  virtual ~AttackDetector() = default;
  virtual void Update(float dt);

  // The block of the last Update lies within the hold.
  bool IsHolding() const { return holding_; }

 private:
  AudioSource* source_;
  float quietTime_ = 0.0f;
  float hold_ = 0.0f;
  bool holding_ = false;
};

}  // namespace Audio

// An abstract pitch detector.
class PDA {
 public:
  virtual ~PDA() = default;
  virtual void SetHoldPitch(float hz) = 0;
  // Analyses the current spectrum; dt is the frame delta (seconds).
  virtual void Process(float dt) = 0;
  virtual float GetPitch() = 0;  // Hz
};

namespace Audio {

class NewMic;

class SuperSimplePDA : public PDA {
 public:
  static constexpr float kBinToHzDivisor = 0.09287982f;  // 256 / 2756.25 Hz

  // The spectrum (bins floats) belongs to the caller and must outlive the
  // detector; the microphone is not owned.
  SuperSimplePDA(NewMic* mic, const float* spectrum, unsigned bins, float binDivisor);

  void SetHoldPitch(float hz) override { holdPitch_ = hz; }
  void Process(float dt) override;
  float GetPitch() override;

 private:
  const float* spectrum_;
  unsigned bins_;
  float divisor_;
  float detected_ = 0.0f;
  MicAdaptor adaptor_;
  AttackDetector attack_;
  float holdPitch_ = -1.0f;
};

}  // namespace Audio
