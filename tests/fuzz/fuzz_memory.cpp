/*
 * Counts the bytes the process holds through the sanitizer's allocation hooks, installed during
 * static initialisation when the build has AddressSanitizer. OnAllocate adds each block to a live
 * total, raises the peak and, while a watch is armed, aborts once the live total exceeds the
 * watch's start by more than its limit. OnRelease subtracts the size the sanitizer reports for the
 * freed block. A MemoryWatch resets start and peak to the current live total and arms the check;
 * Growth reads peak minus start. All of this is global state, so each new watch overwrites the
 * previous one, and any watch's destructor disarms the check.
 */
#include "fuzz_memory.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro; Clang announces it through __has_feature below.
#define LYRVAN_FUZZ_COUNTS_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LYRVAN_FUZZ_COUNTS_MEMORY 1
#endif
#endif

#ifdef LYRVAN_FUZZ_COUNTS_MEMORY
// The sanitizer runtime's allocator interface (sanitizer/allocator_interface.h,
// which not every compiler installs; GCC's and Clang's runtimes both have it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* block);
}
#endif

namespace fuzz {
namespace {

std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};
std::atomic<int64_t> g_start{0};
std::atomic<int64_t> g_abortAbove{0};
std::atomic<bool> g_watching{false};
// Kept in a fixed array so the hook can print it without touching a std::string while inside the
// allocator.
char g_input[512] = "";  // the input watched, for the abort message

#ifdef LYRVAN_FUZZ_COUNTS_MEMORY
void WriteText(const char* text) { (void)!write(2, text, std::strlen(text)); }

void OnAllocate(const volatile void*, size_t size) {
  const int64_t bytes = static_cast<int64_t>(size);
  // fetch_add returns the total before this block, so adding bytes gives the total that includes
  // it.
  const int64_t now = g_live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  int64_t peak = g_peak.load(std::memory_order_relaxed);
  // On failure compare_exchange_weak reloads peak, so the loop ends once this total is stored or
  // another thread has stored a higher one.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {}
  if (g_watching.load(std::memory_order_relaxed) &&
      now - g_start.load(std::memory_order_relaxed) > g_abortAbove.load(std::memory_order_relaxed)) {
    // Disarmed before reporting, so an allocation made while reporting and aborting does not start
    // the report again.
    g_watching = false;
    // Inside the allocator: plain writes only, no formatted output.
    char megabytes[32];
    // Digits are written backwards from the end of the buffer: a limit of 1 << 30 gives 1024,
    // stored as '4', '2', '0', '1', and printed from megabytes + at.
    const int64_t limit = g_abortAbove.load() >> 20;
    int at = sizeof megabytes - 1;
    megabytes[at] = '\0';
    int64_t value = limit;
    do {
      megabytes[--at] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0 && at > 0);
    WriteText("\n==memory== one input made the reader hold more than ");
    WriteText(megabytes + at);
    WriteText(" MB: ");
    WriteText(g_input);
    WriteText("\n");
    std::abort();
  }
}

void OnRelease(const volatile void* block) {
  if (!block) return;
  // The free hook gets only the pointer, so the size comes from the sanitizer.
  const size_t size = __sanitizer_get_allocated_size(block);
  g_live.fetch_sub(static_cast<int64_t>(size), std::memory_order_relaxed);
}

// Installed before main runs, so g_live also counts blocks taken before any watch; a nonzero
// return is taken as installed.
const bool kHooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnRelease) != 0;
#else
const bool kHooksInstalled = false;
#endif

}  // namespace

bool CountsMemory() { return kHooksInstalled; }

MemoryWatch::MemoryWatch(const std::string& input, int64_t abortAbove) {
  // snprintf cuts a longer name to 511 characters and always ends the array with a null.
  std::snprintf(g_input, sizeof g_input, "%s", input.c_str());
  const int64_t now = g_live.load();
  // Start and peak are set before g_watching is set, so the hook never compares against the
  // previous watch's start.
  g_start = now;
  g_peak = now;
  g_abortAbove = abortAbove;
  g_watching = true;
}

MemoryWatch::~MemoryWatch() { g_watching = false; }

// Peak was reset to the start by the constructor, so this is the most held above the start since
// the watch began.
int64_t MemoryWatch::Growth() const { return g_peak.load() - g_start.load(); }

}  // namespace fuzz
