/*
 * Plays a looping byte ring as stereo floats from its own cursor. Write fills it, and the cursor
 * keeps lapping over whatever is there until Write changes it. The size is at least 4 bytes and
 * the channel count is forced to 1 or 2, so a frame is 2 or 4 bytes.
 */
#include "platform/audio_loop_stream.h"

#include <algorithm>
#include <cstring>

namespace platform {

AudioLoopStream::AudioLoopStream(uint32_t bytes, uint16_t channels)
    : ring_(std::max<uint32_t>(bytes, 4), 0), channels_(channels == 2 ? 2 : 1) {}

void AudioLoopStream::Render(float* out, uint32_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!playing_) return;
  const uint32_t size = static_cast<uint32_t>(ring_.size());
  const uint32_t frameBytes = 2u * channels_;
  const float scale = gain_ / 32768.0f;
  for (uint32_t i = 0; i < frames; ++i) {
    int16_t l, r;
    std::memcpy(&l, &ring_[play_], 2);
    if (channels_ == 2) {
      std::memcpy(&r, &ring_[(play_ + 2) % size], 2);
    } else {
      r = l;
    }
    out[i * 2] = l * scale;
    out[i * 2 + 1] = r * scale;
    play_ += frameBytes;
    // The cursor goes back to 0 when the next whole frame would not fit. In a 10-byte stereo ring
    // it plays at 0, then 4, then back to 0, so bytes 8 and 9 never sound.
    if (play_ + frameBytes > size) play_ = 0;
  }
}

uint32_t AudioLoopStream::PlayPosition() {
  std::lock_guard<std::mutex> lock(mutex_);
  return play_;
}

void AudioLoopStream::SetPlayPosition(uint32_t position) {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint32_t frameBytes = 2u * channels_;
  // The position wraps to the ring and drops to a frame boundary. For a 4000-byte stereo ring,
  // 4103 becomes 103 and then 100.
  play_ = (position % static_cast<uint32_t>(ring_.size())) / frameBytes * frameBytes;
  if (play_ + frameBytes > ring_.size()) play_ = 0;
}

void AudioLoopStream::Write(uint32_t offset, const uint8_t* data, uint32_t n) {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint32_t size = static_cast<uint32_t>(ring_.size());
  offset %= size;
  n = std::min(n, size);
  // The copy is split at the ring's end. With a size of 4000, offset 3900 and n 200, 100 bytes
  // land at 3900 and 100 at 0. An n over the size is cut to the size.
  const uint32_t first = std::min(n, size - offset);
  std::memcpy(&ring_[offset], data, first);
  std::memcpy(&ring_[0], data + first, n - first);
}

void AudioLoopStream::Silence() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::fill(ring_.begin(), ring_.end(), 0);
}

void AudioLoopStream::SetPlaying(bool playing) {
  std::lock_guard<std::mutex> lock(mutex_);
  playing_ = playing;
}

void AudioLoopStream::SetGain(float gain) {
  std::lock_guard<std::mutex> lock(mutex_);
  gain_ = gain > 0.0f ? gain : 0.0f;
}

}  // namespace platform
