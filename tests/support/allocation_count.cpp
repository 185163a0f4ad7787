#include "support/allocation_count.h"

#include <cstdlib>
#include <new>

namespace {

thread_local uint64_t tl_allocations = 0;

void* Count(std::size_t size) noexcept {
  ++tl_allocations;
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

namespace testing_support {

uint64_t AllocationsOnThisThread() { return tl_allocations; }

}  // namespace testing_support

void* operator new(std::size_t size) {
  if (void* p = Count(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Count(size)) return p;
  throw std::bad_alloc();
}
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
