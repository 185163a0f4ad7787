// A microphone without a device, fed sample blocks by its owner: what the tests,
// the scoring harness and the pitch tool drive the pitch chain with.
//
//   Audio::BufferMicFactory mics;        // two buffer microphones
//   Audio::SetMicFactory(&mics);
//   PitchAnalyser analyser(0);           // reads mics.Mic(0)
//   mics.Mic(0).SetBlock(samples, 735);  // each frame: the next block
//   analyser.UpdateWithDelta(targetHz, 1.0f / 60.0f);
//
// SetBlock hands over one block for the next frame (and makes it readable at
// once); QueueBlock lines blocks up as a capture thread publishes them, so one
// frame can bring several, or none.
//
// Single-threaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "audio/new_mic.h"

namespace Audio {

class BufferMic : public NewMic {
 public:
  // The only block waiting, and the block given until the next one is taken:
  // a copy of these samples (floats, -1..1).
  void SetBlock(const float* samples, unsigned count);
  // The same from signed 16-bit samples (scaled by 1/32768 as the device does).
  void SetBlockS16(const int16_t* samples, unsigned count);
  // An empty block: nothing heard.
  void ClearBlock() { SetBlock(nullptr, 0); }
  // One more block waiting behind the others.
  void QueueBlock(const float* samples, unsigned count);

  void Update(float) override {}
  unsigned GetNumSamples() override { return static_cast<unsigned>(block_.size()); }
  const float* GetSamples() override { return block_.data(); }
  bool TakeNextBlock() override;
  void SetMonitoring(bool on) override { monitoring_ = on; }
  bool IsMonitoring() override { return monitoring_; }
  int GetSampleRate() override { return 44100; }
  bool IsOpen() override { return open_; }
  void EnsureOpen() override { ++ensureOpenCalls_; }
  void SetVolume(float volume) override { volume_ = volume; }
  float GetVolume() override { return volume_; }

  int EnsureOpenCalls() const { return ensureOpenCalls_; }

 private:
  std::vector<float> block_;
  std::deque<std::vector<float>> waiting_;
  bool open_ = true;
  bool monitoring_ = false;
  float volume_ = 1.0f;
  int ensureOpenCalls_ = 0;
};

class BufferMicFactory : public NewMicFactory {
 public:
  BufferMic& Mic(int index) { return mics_[index & 1]; }

  void Update(float dt) override {
    for (BufferMic& m : mics_) m.Update(dt);
  }
  int GetNumMics() override { return 2; }
  NewMic* GetMic(int index) override { return index == 0 || index == 1 ? &mics_[index] : nullptr; }

 private:
  BufferMic mics_[2];
};

}  // namespace Audio
