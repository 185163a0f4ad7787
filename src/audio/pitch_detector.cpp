/*
 * Tracks a pitch from a magnitude spectrum and an onset hold from the raw microphone block.
 * SuperSimplePDA::Process picks the strongest peak, refines it between neighbouring bins, divides
 * the position by the bin divisor, then advances its AttackDetector by the same dt. GetPitch
 * returns the hold pitch while that detector holds.
 */
#include "audio/pitch_detector.h"

namespace Audio {

void AttackDetector::Update(float dt) {
  const unsigned n = source_ ? source_->GetNumSamples() : 0;
  const float* samples = n ? source_->GetSamples() : nullptr;
  const bool loud = samples && SparseMeanSquare(samples, n) > kLoudMeanSquare;
  const float previousQuiet = quietTime_;
  if (loud) {
    quietTime_ = 0.0f;
  } else {
    quietTime_ += dt;
  }
  if (previousQuiet > kQuietBeforeOnset && loud) hold_ = kHoldTime;
  // Rounding must not cost the last block that fits the hold exactly.
  constexpr float kRoundingSeconds = 1e-5f;
  // Example with 0.03 s blocks: the hold reads 0.1, 0.07 and 0.04 on three holding blocks. At 0.01
  // it is below dt, so the hold ends and resets to zero.
  holding_ = hold_ > 0.0f && hold_ + kRoundingSeconds >= dt;
  hold_ = holding_ ? hold_ - dt : 0.0f;
}

SuperSimplePDA::SuperSimplePDA(NewMic* mic, const float* spectrum, unsigned bins, float binDivisor)
    : spectrum_(spectrum), bins_(bins), divisor_(binDivisor), adaptor_(mic), attack_(&adaptor_) {}

void SuperSimplePDA::Process(float dt) {
  const float* s = spectrum_;
  if (s && bins_ >= 3) {
    unsigned best = 0;
    float bestValue = 0.0f;
    for (unsigned i = 0; i < bins_; ++i) {
      const float v = s[i];
      // A stronger peak well above the current best in frequency must be
      // clearly stronger to win: the fundamental beats its harmonics.
      if (v > bestValue && (static_cast<float>(i) <= 1.1f * static_cast<float>(best) || v >= 1.2f * bestValue)) {
        best = i;
        bestValue = v;
      }
    }
    unsigned k = best;
    if (k < 1) k = 1;
    if (k > bins_ - 2) k = bins_ - 2;
    unsigned base;
    float num, den;
    if (s[k + 1] >= s[k - 1]) {
      base = k;
      num = s[k + 1];
      den = s[k] + s[k + 1];
    } else {
      base = k - 1;
      num = s[k];
      den = s[k - 1] + s[k];
    }
    // Weights toward the higher neighbour: s[k]=3 and s[k+1]=1 give k + 0.25. A near-zero pair, as
    // in a silent spectrum, adds no fraction.
    const float frac = den < 1.1920929e-7f ? 0.0f : num / den;
    const float position = static_cast<float>(base) + frac;
    detected_ = position / divisor_;
  }
  attack_.Update(dt);
}

float SuperSimplePDA::GetPitch() { return attack_.IsHolding() ? holdPitch_ : detected_; }

}  // namespace Audio
