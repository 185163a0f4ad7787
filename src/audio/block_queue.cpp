/*
 * Keeps blocks in two rings. samples_ holds the data, wrapping modulo its size, and lengths_ holds
 * each block's length, so the oldest block starts at firstSample_ and spans lengths_[firstBlock_]
 * samples. Push, Pop and DropOldest keep sampleCount_ equal to the sum of the queued lengths.
 */
#include "audio/block_queue.h"

#include <algorithm>
#include <cstring>

namespace Audio {

BlockQueue::BlockQueue(uint32_t samples, uint32_t blocks)
    : samples_(std::max<uint32_t>(samples, 1), 0.0f), lengths_(std::max<uint32_t>(blocks, 1), 0) {}

void BlockQueue::DropOldest() {
  const uint32_t length = lengths_[firstBlock_];
  firstSample_ = (firstSample_ + length) % SampleCapacity();
  sampleCount_ -= length;
  firstBlock_ = (firstBlock_ + 1) % static_cast<uint32_t>(lengths_.size());
  --blockCount_;
}

void BlockQueue::Push(const float* samples, uint32_t count) {
  if (count == 0 || samples == nullptr) return;
  const uint32_t room = SampleCapacity();
  if (count > room) {
    samples += count - room;
    count = room;
  }
  while (blockCount_ > 0 && (blockCount_ == lengths_.size() || sampleCount_ + count > room)) DropOldest();
  const uint32_t at = (firstSample_ + sampleCount_) % room;
  const uint32_t first = std::min(count, room - at);
  std::memcpy(&samples_[at], samples, first * sizeof(float));
  // The second copy writes the part that wraps to index 0; when nothing wraps it copies zero
  // bytes.
  std::memcpy(&samples_[0], samples + first, (count - first) * sizeof(float));
  lengths_[(firstBlock_ + blockCount_) % lengths_.size()] = count;
  ++blockCount_;
  sampleCount_ += count;
}

bool BlockQueue::Pop(float* out, uint32_t* count) {
  if (blockCount_ == 0) return false;
  const uint32_t room = SampleCapacity();
  const uint32_t length = lengths_[firstBlock_];
  const uint32_t first = std::min(length, room - firstSample_);
  std::memcpy(out, &samples_[firstSample_], first * sizeof(float));
  std::memcpy(out + first, &samples_[0], (length - first) * sizeof(float));
  *count = length;
  DropOldest();
  return true;
}

void BlockQueue::Clear() {
  firstSample_ = sampleCount_ = 0;
  firstBlock_ = blockCount_ = 0;
}

}  // namespace Audio
