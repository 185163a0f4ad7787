// A looping ring of signed 16-bit samples played into the mixer from its own
// cursor, the way a looping hardware playback buffer plays: whatever the ring
// holds comes out again every lap until it is overwritten. The microphones'
// monitoring writes into one of these per microphone.
//
// Writers (any thread) and the mixer's thread meet under the ring's own lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio_output.h"

namespace platform {

class AudioLoopStream : public AudioStreamSource {
 public:
  AudioLoopStream(uint32_t bytes, uint16_t channels);

  void Render(float* out, uint32_t frames) override;

  uint32_t PlayPosition();
  // Rounded down to a whole frame.
  void SetPlayPosition(uint32_t position);
  // n bytes from offset on, wrapping at the ring's end.
  void Write(uint32_t offset, const uint8_t* data, uint32_t n);
  void Silence();
  void SetPlaying(bool playing);
  void SetGain(float gain);

 private:
  std::mutex mutex_;
  std::vector<uint8_t> ring_;
  uint16_t channels_;
  uint32_t play_ = 0;
  bool playing_ = false;
  float gain_ = 1.0f;
};

}  // namespace platform
