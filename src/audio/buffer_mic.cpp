#include "audio/buffer_mic.h"

namespace Audio {

void BufferMic::SetBlock(const float* samples, unsigned count) {
  block_.assign(samples, samples + count);
}

void BufferMic::SetBlockS16(const int16_t* samples, unsigned count) {
  block_.resize(count);
  for (unsigned i = 0; i < count; ++i) block_[i] = samples[i] * 3.0517578e-5f;
}

}  // namespace Audio
