#include "audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "audio/new_mic.h"

namespace Audio {

float SparseMeanSquare(const float* samples, unsigned count) {
  float sum = 0.0f;
  unsigned n = 0;
  for (unsigned i = 0; i < count; i += 8) {
    sum += samples[i] * samples[i];
    ++n;
  }
  return n ? sum / static_cast<float>(n) : 0.0f;
}

// --- MicAdaptor ---------------------------------------------------------------

NewMic* MicAdaptor::Mic() const {
  if (index_ == -1) return mic_;
  NewMicFactory* factory = GetMicFactory();
  return factory ? factory->GetMic(index_) : nullptr;
}

unsigned MicAdaptor::GetNumSamples() {
  NewMic* mic = Mic();
  return mic ? mic->GetNumSamples() : 0;
}

const float* MicAdaptor::GetSamples() {
  NewMic* mic = Mic();
  return mic ? mic->GetSamples() : nullptr;
}

// --- AudioFilterSource --------------------------------------------------------

void AudioFilterSource::Update(float dt) {
  if (input_) input_->Update(dt);
}

unsigned AudioFilterSource::GetNumSamples() { return input_ ? input_->GetNumSamples() : 0; }

const float* AudioFilterSource::GetSamples() { return input_ ? input_->GetSamples() : nullptr; }

// --- PitchUpSource ------------------------------------------------------------

PitchUpSource::PitchUpSource(AudioSource* input, unsigned capacity, float step)
    : AudioFilterSource(input), step_(step), capacity_(capacity), output_(capacity, 0.0f), phase_(step) {}

namespace {
// Whole numbers of samples below this are exact in single precision.
constexpr float kExactWholeSamples = 16777216.0f;  // 2^24
}  // namespace

void PitchUpSource::Update(float dt) {
  AudioFilterSource::Update(dt);
  const unsigned n = Input() ? Input()->GetNumSamples() : 0;
  const float* in = n ? Input()->GetSamples() : nullptr;
  unsigned out = 0;
  unsigned i = 0;
  // A step that is not positive would never advance the input; treat it as 1.
  const float step = step_ > 0.0f ? step_ : 1.0f;
  float phase = phase_;
  if (step == std::floor(step) && phase == std::floor(phase) && step < kExactWholeSamples &&
      std::fabs(phase) < kExactWholeSamples) {
    // Whole steps from a whole phase (the game's steps of 16 and 1): every
    // subtraction is exact, so the walk is whole-number striding.
    const int64_t stride = static_cast<int64_t>(step);
    int64_t whole = static_cast<int64_t>(phase);
    int64_t at = 0;
    for (;;) {
      if (whole > 0) {
        at += whole;
        whole = 0;
      }
      if (at >= static_cast<int64_t>(n) || out >= capacity_ || !in) break;
      output_[out++] = in[at];
      whole += stride;
    }
    phase_ = static_cast<float>(whole);
    count_ = out;
    return;
  }
  for (;;) {
    // The phase is used up one input sample at a time. All whole samples but
    // the last subtract exactly, so they are taken in one go; the last one is
    // subtracted as it always was, which keeps its rounding and so the output
    // bit for bit.
    if (phase > 0.0f) {
      const float whole = std::ceil(phase) - 1.0f;
      i += static_cast<unsigned>(whole) + 1;
      phase = (phase - whole) - 1.0f;
    }
    if (i >= n || out >= capacity_ || !in) break;
    output_[out++] = in[i];
    phase += step;
  }
  phase_ = phase;
  count_ = out;
}

// --- AccumulatingSource -------------------------------------------------------

AccumulatingSource::AccumulatingSource(AudioSource* input, unsigned length)
    : AudioFilterSource(input), length_(length), window_(length, 0.0f) {}

void AccumulatingSource::Update(float dt) {
  AudioFilterSource::Update(dt);
  unsigned k = Input() ? Input()->GetNumSamples() : 0;
  if (k == 0) return;
  const float* in = Input()->GetSamples();
  total_ += k;
  // An input longer than the window leaves only its newest samples.
  if (k >= length_) {
    std::memcpy(window_.data(), in + (k - length_), length_ * sizeof(float));
    return;
  }
  std::memmove(window_.data(), window_.data() + k, (length_ - k) * sizeof(float));
  std::memcpy(window_.data() + (length_ - k), in, k * sizeof(float));
}

// --- AutoGainSource -----------------------------------------------------------

AutoGainSource::AutoGainSource(AudioSource* input, unsigned capacity)
    : AudioFilterSource(input), output_(capacity, 0.0f), capacity_(capacity) {}

void AutoGainSource::Update(float dt) {
  AudioFilterSource::Update(dt);
  const unsigned available = Input() ? Input()->GetNumSamples() : 0;
  const unsigned count = std::min(capacity_, available);
  if (count == 0) {
    count_ = 0;
    return;
  }
  const float* in = Input()->GetSamples();
  float sum = 0.0f;
  for (unsigned i = 0; i < count; ++i) {
    float x = in[i] * gain_;
    x = std::clamp(x, -1.0f, 1.0f);
    output_[i] = x;
    sum += x * x;
  }
  count_ = count;
  meanSquare_ = sum / static_cast<float>(count);

  const float ms = SparseMeanSquare(output_.data(), count);
  if (ms >= kQuietMeanSquare) {
    quietTimer_ = 0.0f;
  } else if (quietTimer_ < kQuietDelay) {
    quietTimer_ += dt;
  }
  if (quietTimer_ >= kQuietDelay) gain_ = std::min(gain_ + dt, kMaxGain);
  if (ms > 0.0f) gain_ = std::max(gain_ * kFallFactor, 1.0f);
}

}  // namespace Audio
