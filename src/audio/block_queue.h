// A first-in first-out queue of sample blocks of any length, in storage made
// once: the capture thread pushes every block it converts, the main thread
// takes them one at a time, oldest first. When the room runs out the oldest
// blocks go (a reader that stopped taking loses the past, never the present).
//
// Not locked: the owner keeps both ends under one lock.
#pragma once

#include <cstdint>
#include <vector>

namespace Audio {

class BlockQueue {
 public:
  // Room for `samples` samples in at most `blocks` blocks.
  BlockQueue(uint32_t samples, uint32_t blocks);

  // Appends a copy of the block. One longer than the whole room keeps its
  // newest samples. An empty block is not queued.
  void Push(const float* samples, uint32_t count);
  // Copies the oldest block into out (room for its length) and drops it;
  // false when none waits.
  bool Pop(float* out, uint32_t* count);
  void Clear();

  uint32_t BlockCount() const { return blockCount_; }
  uint32_t SampleCount() const { return sampleCount_; }
  // The longest block it can hold (what a Pop may write).
  uint32_t SampleCapacity() const { return static_cast<uint32_t>(samples_.size()); }

 private:
  void DropOldest();

  std::vector<float> samples_;     // a ring
  std::vector<uint32_t> lengths_;  // a ring of the blocks' lengths
  uint32_t firstSample_ = 0;       // where the oldest block starts
  uint32_t sampleCount_ = 0;
  uint32_t firstBlock_ = 0;
  uint32_t blockCount_ = 0;
};

}  // namespace Audio
