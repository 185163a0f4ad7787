// Every new and delete of the program goes through the guarded allocator.
//
// The over-aligned forms (align_val_t) stay with the standard library: they
// allocate and free with their own calls and never meet these blocks.
#include <cstddef>
#include <new>

#include "app/memory.h"

namespace {

void* AllocateOrThrow(std::size_t size) {
  for (;;) {
    void* user = TheAllocator().Allocate(size);
    if (user != nullptr) return user;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return AllocateOrThrow(size);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }

void operator delete(void* user) noexcept { TheAllocator().Release(user); }
void operator delete[](void* user) noexcept { TheAllocator().Release(user); }
void operator delete(void* user, std::size_t) noexcept { TheAllocator().Release(user); }
void operator delete[](void* user, std::size_t) noexcept { TheAllocator().Release(user); }
void operator delete(void* user, const std::nothrow_t&) noexcept { TheAllocator().Release(user); }
void operator delete[](void* user, const std::nothrow_t&) noexcept { TheAllocator().Release(user); }
