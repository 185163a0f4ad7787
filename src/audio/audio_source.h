// Chains of sample sources. Each source owns the source it reads, so deleting the
// head of a chain deletes the whole chain. A source's samples stay valid until
// its next Update. Buffers are allocated once, at construction.
#pragma once

#include <memory>
#include <vector>

namespace Audio {

class NewMic;

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual void Update(float dt) = 0;
  virtual unsigned GetNumSamples() = 0;
  virtual const float* GetSamples() = 0;
};

// A microphone as a source: its latest capture block (44100 Hz). Bound either to a
// microphone (not owned; null gives 0 samples) or to a factory index, looked up on
// every call.
class MicAdaptor : public AudioSource {
 public:
  explicit MicAdaptor(NewMic* mic) : mic_(mic), index_(-1) {}
  explicit MicAdaptor(int index) : mic_(nullptr), index_(index) {}

  void Update(float) override {}
  unsigned GetNumSamples() override;
  const float* GetSamples() override;

 private:
  NewMic* Mic() const;
  NewMic* mic_;
  int index_;
};

// Reads one input source, which it owns.
class AudioFilterSource : public AudioSource {
 public:
  explicit AudioFilterSource(AudioSource* input) : input_(input) {}
  void Update(float dt) override;
  unsigned GetNumSamples() override;
  const float* GetSamples() override;

 protected:
  AudioSource* Input() const { return input_.get(); }

 private:
  std::unique_ptr<AudioSource> input_;
};

// Decimator: keeps one input sample every `step` input samples (no filtering).
// The phase carries across blocks, the input position does not, so every block
// after the first starts with its own sample 0.
class PitchUpSource : public AudioFilterSource {
 public:
  PitchUpSource(AudioSource* input, unsigned capacity, float step);
  void Update(float dt) override;
  unsigned GetNumSamples() override { return count_; }
  const float* GetSamples() override { return output_.data(); }

 private:
  float step_;  // input samples per output sample
  unsigned capacity_;
  unsigned count_ = 0;
  std::vector<float> output_;
  float phase_;
};

// Sliding window of the last N input samples, oldest first; always N samples.
class AccumulatingSource : public AudioFilterSource {
 public:
  AccumulatingSource(AudioSource* input, unsigned length);
  void Update(float dt) override;
  unsigned GetNumSamples() override { return length_; }
  const float* GetSamples() override { return window_.data(); }
  unsigned TotalReceived() const { return total_; }

 private:
  unsigned length_;
  std::vector<float> window_;
  unsigned total_ = 0;
};

// Automatic gain: raises the gain (1.0 per second, up to 10) while the signal
// stays quiet and pulls it back (x0.9 per update, down to 1.0) whenever it is not
// silent; the output is clamped to -1..1.
class AutoGainSource : public AudioFilterSource {
 public:
  static constexpr float kQuietMeanSquare = 0.1f;
  static constexpr float kQuietDelay = 0.01f;  // seconds
  static constexpr float kMaxGain = 10.0f;
  static constexpr float kFallFactor = 0.9f;

  AutoGainSource(AudioSource* input, unsigned capacity);
  void Update(float dt) override;
  unsigned GetNumSamples() override { return count_; }
  const float* GetSamples() override { return output_.data(); }

  float GetGain() const { return gain_; }
  float GetQuietTimer() const { return quietTimer_; }
  // Mean square of the last non-empty output block (the level meter).
  float GetMeanSquare() const { return meanSquare_; }

 private:
  std::vector<float> output_;
  unsigned capacity_;
  unsigned count_ = 0;
  float quietTimer_ = 0.0f;
  float gain_ = 1.0f;
  float meanSquare_ = 0.0f;
};

// Mean of the squares of every 8th sample (0, 8, 16, ...); 0 for an empty block.
float SparseMeanSquare(const float* samples, unsigned count);

}  // namespace Audio
