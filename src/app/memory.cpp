#include "app/memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

uint32_t ReadWord(const uint8_t* at) {
  uint32_t word;
  std::memcpy(&word, at, sizeof(word));
  return word;
}

void WriteGuard(uint8_t* at, uint32_t blockSize, uint32_t serial) {
  const uint32_t words[3] = {kMemoryGuardWord, blockSize, serial};
  std::memcpy(at, words, sizeof(words));
}

void ReportCorrupt(const void* at) { std::printf("Corrupt memory at %p\n", at); }

// The pad between marker and user area is 1 to 32 bytes, marker included.
constexpr size_t kMaxMarkerDistance = 32;

// Large blocks come straight from the system already zeroed, and calloc knows
// it; small ones are quicker from malloc's per-thread cache plus a clear.
constexpr size_t kSystemZeroedBlock = 128 * 1024;  // bytes, glibc's mmap threshold

void* AllocateZeroed(size_t bytes) {
  if (bytes >= kSystemZeroedBlock) return std::calloc(1, bytes);
  void* block = std::malloc(bytes);
  if (block != nullptr) std::memset(block, 0, bytes);
  return block;
}

constinit GuardedAllocator g_allocator{RawMemory{&AllocateZeroed, &std::free, true}};

}  // namespace

void* GuardedAllocator::Allocate(size_t size) {
  const size_t blockSize = BlockSizeFor(size);
  if (blockSize == 0) return nullptr;
  uint8_t* block = static_cast<uint8_t*>(raw_.allocate(blockSize));
  if (block == nullptr) return nullptr;
  if (!raw_.zeroed) std::memset(block, 0, blockSize);
  liveBlocks_.fetch_add(1, std::memory_order_relaxed);

  const uint32_t serial = serial_.fetch_add(1, std::memory_order_relaxed);
  WriteGuard(block, static_cast<uint32_t>(blockSize), serial);
  WriteGuard(block + blockSize - kMemoryGuardSize, static_cast<uint32_t>(blockSize), serial);
  allocatedBytes_.fetch_add(static_cast<uint32_t>(blockSize), std::memory_order_relaxed);

  uint8_t* at = block + kMemoryGuardSize;
  *at++ = kMemoryMarkerByte;
  while (reinterpret_cast<uintptr_t>(at) % kMemoryAlignment != 0) *at++ = kMemoryPadByte;
  return at;
}

uint8_t* GuardedAllocator::FindBlock(const void* user) const {
  const uint8_t* at = static_cast<const uint8_t*>(user);
  for (size_t distance = 1; distance <= kMaxMarkerDistance; ++distance) {
    if (at[-static_cast<ptrdiff_t>(distance)] == kMemoryMarkerByte) {
      uint8_t* block = const_cast<uint8_t*>(at - distance - kMemoryGuardSize);
      if (ReadWord(block) != kMemoryGuardWord) {
        ReportCorrupt(block);
        return nullptr;
      }
      // A good guard with a size that cannot frame this user pointer is as bad.
      const uint32_t blockSize = ReadWord(block + 4);
      const size_t userOffset = distance + kMemoryGuardSize;
      if (blockSize % kMemoryAlignment != 0 || blockSize < userOffset + kMemoryGuardSize) {
        ReportCorrupt(block);
        return nullptr;
      }
      return block;
    }
  }
  // No marker where one must be: the pad was overwritten, or the pointer never
  // came from this allocator.
  ReportCorrupt(user);
  return nullptr;
}

bool GuardedAllocator::Check(const void* user) const {
  if (user == nullptr) return true;
  const uint8_t* block = FindBlock(user);
  if (block == nullptr) return false;
  const uint32_t blockSize = ReadWord(block + 4);
  const uint8_t* trailer = block + blockSize - kMemoryGuardSize;
  if (ReadWord(trailer) != kMemoryGuardWord) {
    ReportCorrupt(trailer);
    return false;
  }
  return true;
}

void GuardedAllocator::Release(void* user) {
  if (user == nullptr) return;
  uint8_t* block = FindBlock(user);
  if (block == nullptr) return;  // left allocated: its size and start are not to be trusted
  const uint32_t blockSize = ReadWord(block + 4);
  const uint8_t* trailer = block + blockSize - kMemoryGuardSize;
  if (ReadWord(trailer) != kMemoryGuardWord) ReportCorrupt(trailer);

  allocatedBytes_.fetch_sub(blockSize, std::memory_order_relaxed);
  // Raw blocks are at least word aligned, so the fill can go word by word.
  std::fill_n(reinterpret_cast<uint32_t*>(block), blockSize / 4, kFreedMemoryWord);
  liveBlocks_.fetch_sub(1, std::memory_order_relaxed);
  raw_.release(block);
}

GuardedAllocator& TheAllocator() { return g_allocator; }

uint32_t GetAllocatedBytes() { return g_allocator.AllocatedBytes(); }

void CheckMemoryBlock(const void* user) { g_allocator.Check(user); }
