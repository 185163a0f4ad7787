// One reader of outside data, fed arbitrary bytes.
//
// A file in targets/ defines one or more targets with
// LYRVAN_FUZZ_TARGET(name) { ... body reading data, size ... }. The build
// finds the names in the sources and makes:
//   - with `make fuzz`: one libFuzzer program per target, "fuzz_<name>";
//   - with `make test`: the replay suite, which feeds every file kept in
//     regressions/<name>/ to its target once.
// A target must not keep state from one input to the next, and must leave the
// process as it found it (installed sources, singletons).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using TargetFunction = void (*)(const uint8_t* data, size_t size);

struct Target {
  const char* name;
  TargetFunction function;
};

// Adds a target to the table; returns true so it can run at static
// initialisation.
bool RegisterTarget(const char* name, TargetFunction function);
const std::vector<Target>& Targets();
// Null when no target has the name.
TargetFunction FindTarget(const std::string& name);

}  // namespace fuzz

#define LYRVAN_FUZZ_TARGET(name)                                                                            \
  static void FuzzBody_##name(const uint8_t* data, size_t size);                                            \
  [[maybe_unused]] static const bool kFuzzRegistered_##name = fuzz::RegisterTarget(#name, FuzzBody_##name); \
  static void FuzzBody_##name([[maybe_unused]] const uint8_t* data, [[maybe_unused]] size_t size)
