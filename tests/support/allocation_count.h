// Heap allocations counted per thread and over all threads, for tests that
// hold a steady frame to no allocation and benchmarks that count a frame's.
// Linking lyrvan_test_allocation_count replaces the program's operator new
// with one that counts and takes its blocks from malloc.
//
// It can also keep the call stack of each allocation, to say where a frame's
// allocations come from: only on threads that ask for it, only while keeping
// is on, and the first kMaxAllocationStacks of them.
#pragma once

#include <cstdint>

namespace testing_support {

// Calls of any operator new made so far on the calling thread.
uint64_t AllocationsOnThisThread();
// Calls of any operator new made so far on every thread.
uint64_t AllocationsOnAllThreads();

constexpr int kAllocationStackDepth = 24;  // frames kept of each stack
constexpr int kMaxAllocationStacks = 16384;

struct AllocationStack {
  void* frames[kAllocationStackDepth];
  int depth;
};

// The calling thread's allocations are kept while keeping is on. Loads the
// unwinder first, so its own allocations are not among them.
void KeepAllocationStacksOfThisThread();
// Turns keeping on or off; what was kept stays until ClearAllocationStacks.
void KeepAllocationStacks(bool keep);
void ClearAllocationStacks();
// The stacks kept so far, oldest first (at most kMaxAllocationStacks).
int KeptAllocationStackCount();
const AllocationStack& KeptAllocationStack(int index);

}  // namespace testing_support
