#include <algorithm>
#include <cstring>
#include <limits>

#include "data/file_sources.h"

namespace jynDisk {

namespace {
constexpr uint32_t kDiscardPiece = 1024;  // bytes thrown away per read while skipping
}

AlignedBufferInputSource::AlignedBufferInputSource(InputSource* inner, uint32_t blockSize, uint32_t alignment)
    : inner_(inner), blockSize_(blockSize), alignment_(alignment), raw_(new uint8_t[blockSize + alignment]) {
  uintptr_t address = reinterpret_cast<uintptr_t>(raw_.get());
  uintptr_t aligned = (address + alignment - 1) / alignment * alignment;
  block_ = raw_.get() + (aligned - address);
}

AlignedBufferInputSource::~AlignedBufferInputSource() = default;

bool AlignedBufferInputSource::Open(const std::string& path) {
  fill_ = 0;
  readPos_ = 0;
  return inner_->Open(path);
}

void AlignedBufferInputSource::Close() {
  fill_ = 0;
  readPos_ = 0;
  inner_->Close();
}

uint32_t AlignedBufferInputSource::Read(void* buffer, uint32_t n) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint32_t copied = 0;
  while (copied < n) {
    uint32_t take = std::min(fill_ - readPos_, n - copied);
    std::memcpy(out + copied, block_ + readPos_, take);
    readPos_ += take;
    copied += take;
    if (copied == n) break;
    // Refill; an exhausted or failing inner source ends the read short rather
    // than spinning.
    uint32_t want = std::min(blockSize_, inner_->Size());
    if (want == 0) break;
    uint32_t got = inner_->Read(block_, want);
    fill_ = got;
    readPos_ = 0;
    if (got == 0) break;
  }
  return copied;
}

uint32_t AlignedBufferInputSource::Size() { return (fill_ - readPos_) + inner_->Size(); }

uint32_t AlignedBufferInputSource::Tell() { return inner_->Tell() - (fill_ - readPos_); }

void AlignedBufferInputSource::Discard(uint32_t n) {
  uint8_t scratch[kDiscardPiece];
  while (n > 0) {
    uint32_t got = Read(scratch, std::min(n, kDiscardPiece));
    if (got == 0) break;
    n -= got;
  }
}

void AlignedBufferInputSource::Skip(int32_t n) {
  if (n >= 0 && static_cast<uint32_t>(n) <= fill_ - readPos_) {
    Discard(static_cast<uint32_t>(n));
    return;
  }
  int64_t target = static_cast<int64_t>(Tell()) + n;
  if (target < 0) target = 0;
  uint32_t r = static_cast<uint32_t>(target % blockSize_);
  int64_t blockStart = target - r;
  // The distance to the block can exceed a signed 32-bit skip when the file is
  // larger than 2 GB (a skip of -2 GB from inside a block); step in pieces the
  // inner source can take, stopping when it no longer moves.
  int64_t distance = blockStart - static_cast<int64_t>(inner_->Tell());
  while (distance != 0) {
    int64_t step =
        std::clamp<int64_t>(distance, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    uint32_t before = inner_->Tell();
    inner_->Skip(static_cast<int32_t>(step));
    if (inner_->Tell() == before) break;
    distance = blockStart - static_cast<int64_t>(inner_->Tell());
  }
  fill_ = 0;
  readPos_ = 0;
  Discard(r);
}

}  // namespace jynDisk
