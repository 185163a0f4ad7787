// The libFuzzer entry of one program: the target named at build time.
#include <cstdio>
#include <cstdlib>

#include "fuzz_target.h"

#ifndef LYRVAN_FUZZ_TARGET_NAME
#error "each fuzz program is built for one target"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::TargetFunction target = [] {
    fuzz::TargetFunction found = fuzz::FindTarget(LYRVAN_FUZZ_TARGET_NAME);
    if (!found) {
      std::fprintf(stderr, "no fuzz target named %s\n", LYRVAN_FUZZ_TARGET_NAME);
      std::abort();
    }
    return found;
  }();
  target(data, size);
  return 0;
}
