// Heap allocations counted per thread, for tests that hold a steady frame to
// no allocation. Linking lyrvan_test_allocation_count replaces the program's
// operator new with one that counts and takes its blocks from malloc.
#pragma once

#include <cstdint>

namespace testing_support {

// Calls of any operator new made so far on the calling thread.
uint64_t AllocationsOnThisThread();

}  // namespace testing_support
