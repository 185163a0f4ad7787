// The guarded allocator behind every new and delete of the program.
//
// Each allocation is one raw block laid out as
//   header (32 bytes: guard, block size, serial, zeros)
//   marker 0xBA, then pad bytes 0xAB up to the next multiple of 32
//   user area (zero-filled, 32-byte aligned; the request plus slack)
//   trailer (32 bytes: guard, block size, serial, zeros)
// Release checks both guards, reports "Corrupt memory at %p\n" on stdout, fills
// the whole block with the word 0x64656164 and frees it.
//
// The counters are shared by all threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr uint32_t kMemoryGuardWord = 0xCAFEBABE;
constexpr uint32_t kFreedMemoryWord = 0x64656164;  // reads "dead" as bytes
constexpr uint8_t kMemoryMarkerByte = 0xBA;
constexpr uint8_t kMemoryPadByte = 0xAB;
constexpr size_t kMemoryAlignment = 32;  // bytes, of every user pointer
constexpr size_t kMemoryGuardSize = 32;  // bytes of the header and of the trailer
// The largest request whose block size still fits the header's 32-bit size word.
constexpr size_t kMaxGuardedRequest = 0xFFFFFF80u;

// Where the raw blocks come from. The program takes zeroed blocks from calloc,
// which spares the zero fill of large blocks whose pages come zeroed anyway.
struct RawMemory {
  void* (*allocate)(size_t bytes);
  void (*release)(void* block);
  bool zeroed = false;  // allocate returns zero-filled blocks
};

class GuardedAllocator {
 public:
  explicit constexpr GuardedAllocator(RawMemory raw) : raw_(raw) {}
  GuardedAllocator(const GuardedAllocator&) = delete;
  GuardedAllocator& operator=(const GuardedAllocator&) = delete;

  // The raw block size for a request: roundup32(size + 32) + 64; 0 when the
  // request is above kMaxGuardedRequest.
  static constexpr size_t BlockSizeFor(size_t size) {
    if (size > kMaxGuardedRequest) return 0;
    return ((size + 32 + 31) & ~size_t{31}) + 2 * kMemoryGuardSize;
  }

  // Zero-filled user memory aligned to 32; null when the request is too large
  // or the raw allocation fails.
  void* Allocate(size_t size);
  // Null does nothing. A block whose header cannot be trusted is reported and
  // left allocated rather than freed at a guessed address.
  void Release(void* user);
  // The guard check of Release without releasing; false when it reported.
  bool Check(const void* user) const;

  uint32_t AllocatedBytes() const { return allocatedBytes_.load(std::memory_order_relaxed); }
  uint32_t LiveBlocks() const { return liveBlocks_.load(std::memory_order_relaxed); }
  // Allocations made so far; the next block gets this serial number.
  uint32_t Serial() const { return serial_.load(std::memory_order_relaxed); }

 private:
  // The block start of a user pointer, or null after reporting a bad block.
  uint8_t* FindBlock(const void* user) const;

  RawMemory raw_;
  std::atomic<uint32_t> liveBlocks_{0};
  std::atomic<uint32_t> serial_{0};
  std::atomic<uint32_t> allocatedBytes_{0};
};

// The allocator behind the program's new and delete. Usable before any static
// constructor runs.
GuardedAllocator& TheAllocator();

// The sum of the block sizes of the live blocks of the program's allocator.
uint32_t GetAllocatedBytes();
// Runs the release guard check on a live block of the program's allocator.
void CheckMemoryBlock(const void* user);
