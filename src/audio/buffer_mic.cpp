/*
 * Holds the block being read and a deque of waiting blocks. SetBlock replaces both, QueueBlock
 * appends to the deque, and TakeNextBlock moves the front waiting block into place.
 */
#include "audio/buffer_mic.h"

namespace Audio {

void BufferMic::SetBlock(const float* samples, unsigned count) {
  if (samples == nullptr) count = 0;
  block_.assign(samples, samples + count);
  waiting_.clear();
  waiting_.push_back(block_);
}

void BufferMic::SetBlockS16(const int16_t* samples, unsigned count) {
  std::vector<float> block(count);
  // The factor is 1/32768, so -32768 becomes -1.0 and 32767 stays just under 1.0.
  for (unsigned i = 0; i < count; ++i) block[i] = samples[i] * 3.0517578e-5f;
  SetBlock(block.data(), count);
}

void BufferMic::QueueBlock(const float* samples, unsigned count) {
  if (samples == nullptr) count = 0;
  waiting_.emplace_back(samples, samples + count);
}

bool BufferMic::TakeNextBlock() {
  if (waiting_.empty()) return false;
  block_ = std::move(waiting_.front());
  waiting_.pop_front();
  return true;
}

}  // namespace Audio
