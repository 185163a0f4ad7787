// The stack of private heaps: one heap per loading phase (built-in font, shared
// skin, skin, one game, a video screen), each destroyed whole when its phase
// pops its level. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kHeapStackLevels = 10;
constexpr size_t kPrivateHeapInitialSize = 0x100000;  // bytes
constexpr size_t kPrivateHeapAlignment = 16;          // bytes, of every allocation

// A growable heap without per-allocation release: zeroed memory is carved from
// chunks of at least the initial size, and everything goes when it is destroyed.
// (Stands in for a Win32 private heap.)
class PrivateHeap {
 public:
  explicit PrivateHeap(size_t initialSize);
  ~PrivateHeap();
  PrivateHeap(const PrivateHeap&) = delete;
  PrivateHeap& operator=(const PrivateHeap&) = delete;

  // Zeroed, 16-byte aligned; null when the memory cannot be had.
  void* AllocZeroed(size_t size);
  size_t ReservedBytes() const { return reserved_; }

 private:
  struct Chunk;
  Chunk* AddChunk(size_t atLeast);

  size_t initialSize_;
  Chunk* chunks_ = nullptr;  // newest first
  size_t reserved_ = 0;
};

// Creates the heap of the current level (level 0 at start-up).
void CreateFirstHeap();
// Opens a new level with a new heap and returns its number (1 to 9); past the
// last level it prints a message and returns 0 without changing anything.
uint32_t PushHeap();
// Zeroed memory from the heap of the current level; it goes with its heap.
// Null when the current level has no heap.
void* HeapAllocZeroed(size_t size);
// Destroys the heaps from the current level down to level inclusive; the level
// becomes level - 1. Level must be 1 to the current level (a value PushHeap
// returned); others are refused with a message.
void PopHeaps(uint32_t level);
// Destroys the heaps of levels 0 to the current level; the level becomes 0.
void DestroyAllHeaps();

uint32_t GetHeapLevel();
bool HeapLevelHasHeap(uint32_t level);
