// The libFuzzer entry of one program: the target named at build time, each
// input read under a memory watch (fuzz_memory.h): an input that makes the
// reader hold more than LYRVAN_FUZZ_MEMORY_MB (default 256) more than before
// stops the run as a finding, however the memory is taken.
#include <cstdio>
#include <cstdlib>

#include "fuzz_memory.h"
#include "fuzz_target.h"

#ifndef LYRVAN_FUZZ_TARGET_NAME
#error "each fuzz program is built for one target"
#endif

namespace {

constexpr int64_t kDefaultMemoryMegabytes = 256;

int64_t MemoryLimit() {
  const char* text = std::getenv("LYRVAN_FUZZ_MEMORY_MB");
  const long long megabytes = text ? std::atoll(text) : 0;
  return (megabytes > 0 ? megabytes : kDefaultMemoryMegabytes) << 20;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::TargetFunction target = [] {
    fuzz::TargetFunction found = fuzz::FindTarget(LYRVAN_FUZZ_TARGET_NAME);
    if (!found) {
      std::fprintf(stderr, "no fuzz target named %s\n", LYRVAN_FUZZ_TARGET_NAME);
      std::abort();
    }
    return found;
  }();
  static const int64_t limit = MemoryLimit();
  fuzz::MemoryWatch watch(LYRVAN_FUZZ_TARGET_NAME, limit);
  target(data, size);
  return 0;
}
