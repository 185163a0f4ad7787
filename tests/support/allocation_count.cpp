/*
 * Replaces the global operator new and delete so that every allocation is counted, both in a
 * process-wide atomic and in a per-thread counter, before the block is taken from malloc. A thread
 * that has opted in, while keeping is switched on globally, also records its call stack into a
 * fixed array; the slots are handed out by an atomic counter. Clearing only resets that counter,
 * so the stacks recorded afterwards overwrite the array from the start.
 */
#include "support/allocation_count.h"

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_allocations{0};  // every thread's
thread_local uint64_t tl_allocations = 0;

std::atomic<bool> g_keepStacks{false};
testing_support::AllocationStack g_stacks[testing_support::kMaxAllocationStacks];
// This counter is bumped even once the array is full, which is why KeptAllocationStackCount clamps
// it with min.
std::atomic<int> g_stackCount{0};
thread_local bool tl_keepsStacks = false;
thread_local bool tl_inBacktrace = false;  // the unwinder may allocate

void* Count(std::size_t size) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++tl_allocations;
  if (tl_keepsStacks && !tl_inBacktrace && g_keepStacks.load(std::memory_order_relaxed)) {
    tl_inBacktrace = true;
    // fetch_add gives each recording thread its own slot; when the index is past the array, the
    // stack is not stored but the count still grows.
    const int slot = g_stackCount.fetch_add(1, std::memory_order_relaxed);
    if (slot < testing_support::kMaxAllocationStacks)
      g_stacks[slot].depth = backtrace(g_stacks[slot].frames, testing_support::kAllocationStackDepth);
    tl_inBacktrace = false;
  }
  // A zero-size request asks malloc for one byte, because operator new must return a non-null
  // pointer even for size 0; a null from malloc becomes bad_alloc in the throwing forms.
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

namespace testing_support {

uint64_t AllocationsOnThisThread() { return tl_allocations; }
uint64_t AllocationsOnAllThreads() { return g_allocations.load(); }

void KeepAllocationStacksOfThisThread() {
  void* warm[4];
  // This throwaway backtrace makes the unwinder set itself up now, so its own allocations happen
  // before this thread starts having its stacks kept.
  backtrace(warm, 4);
  tl_keepsStacks = true;
}

void KeepAllocationStacks(bool keep) { g_keepStacks.store(keep); }
// Only the counter is reset; stacks recorded later overwrite the slots starting again from index
// 0.
void ClearAllocationStacks() { g_stackCount.store(0); }
int KeptAllocationStackCount() { return std::min(g_stackCount.load(), kMaxAllocationStacks); }
// The index should be below KeptAllocationStackCount(); entries beyond it belong to no current
// recording.
const AllocationStack& KeptAllocationStack(int index) { return g_stacks[index]; }

}  // namespace testing_support

void* operator new(std::size_t size) {
  if (void* p = Count(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Count(size)) return p;
  throw std::bad_alloc();
}
// The nothrow forms hand back Count's result directly, so a failed malloc shows up as null instead
// of an exception.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Count(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Count(size); }
// Blocks come from malloc in Count, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
