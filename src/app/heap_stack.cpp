/*
 * Keeps a stack of bump-allocating private heaps. CreateFirstHeap fills level 0, PushHeap opens
 * the next level, HeapAllocZeroed takes from the top level, and PopHeaps frees whole levels from
 * the top down. No block is ever freed on its own.
 */
#include "app/heap_stack.h"

#include <cstdio>
#include <cstdlib>

struct PrivateHeap::Chunk {
  Chunk* next;
  size_t size;  // usable bytes behind the header
  size_t used;
  alignas(kPrivateHeapAlignment) unsigned char data[];
};

PrivateHeap::PrivateHeap(size_t initialSize) : initialSize_(initialSize) { AddChunk(initialSize_); }

PrivateHeap::~PrivateHeap() {
  while (chunks_ != nullptr) {
    Chunk* next = chunks_->next;
    std::free(chunks_);
    chunks_ = next;
  }
}

// The newest chunk becomes the head, and only the head is allocated from, so space left in older
// chunks is never used again.
PrivateHeap::Chunk* PrivateHeap::AddChunk(size_t atLeast) {
  size_t size = atLeast > initialSize_ ? atLeast : initialSize_;
  Chunk* chunk = static_cast<Chunk*>(std::calloc(1, sizeof(Chunk) + size));
  if (chunk == nullptr) return nullptr;
  chunk->size = size;
  chunk->used = 0;
  chunk->next = chunks_;
  chunks_ = chunk;
  reserved_ += size;
  return chunk;
}

void* PrivateHeap::AllocZeroed(size_t size) {
  constexpr size_t kLargest = SIZE_MAX / 2;
  // Capping the size keeps the rounding and sizeof(Chunk) + size from wrapping around.
  if (size > kLargest) return nullptr;
  size_t rounded = (size + kPrivateHeapAlignment - 1) & ~(kPrivateHeapAlignment - 1);
  // A zero-byte request still takes one alignment unit, so each call returns a distinct address.
  if (rounded == 0) rounded = kPrivateHeapAlignment;
  Chunk* chunk = chunks_;
  if (chunk == nullptr || chunk->size - chunk->used < rounded) {
    chunk = AddChunk(rounded);
    if (chunk == nullptr) return nullptr;
  }
  void* memory = chunk->data + chunk->used;
  chunk->used += rounded;
  return memory;  // chunks come zeroed and are never reused
}

namespace {

PrivateHeap* g_heaps[kHeapStackLevels] = {};
uint32_t g_level = 0;

void DestroyLevel(uint32_t level) {
  delete g_heaps[level];
  g_heaps[level] = nullptr;
}

}  // namespace

void CreateFirstHeap() {
  if (g_heaps[g_level] == nullptr) g_heaps[g_level] = new PrivateHeap(kPrivateHeapInitialSize);
}

uint32_t PushHeap() {
  // A full stack returns 0, which PopHeaps refuses, so a failed push cannot lead to popping level
  // 0.
  if (g_level + 1 >= kHeapStackLevels) {
    std::printf("PushHeap: all %u heap levels are in use\n", kHeapStackLevels);
    return 0;
  }
  ++g_level;
  g_heaps[g_level] = new PrivateHeap(kPrivateHeapInitialSize);
  return g_level;
}

void* HeapAllocZeroed(size_t size) {
  PrivateHeap* heap = g_heaps[g_level];
  return heap != nullptr ? heap->AllocZeroed(size) : nullptr;
}

void PopHeaps(uint32_t level) {
  if (level == 0 || level > g_level) {
    std::printf("PopHeaps: level %u is not open (current level %u)\n", level, g_level);
    return;
  }
  // level is at least 1 here, so the unsigned counter stops before wrapping below zero.
  for (uint32_t at = g_level; at >= level; --at) DestroyLevel(at);
  g_level = level - 1;
}

void DestroyAllHeaps() {
  // Level 0 is freed too, so CreateFirstHeap must run again before HeapAllocZeroed returns memory.
  for (uint32_t at = 0; at <= g_level; ++at) DestroyLevel(at);
  g_level = 0;
}

uint32_t GetHeapLevel() { return g_level; }

bool HeapLevelHasHeap(uint32_t level) { return level < kHeapStackLevels && g_heaps[level] != nullptr; }
