// Things a player's per-user file can turn into: each placed at a path, for
// the readers' tables of cases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

enum class HostileFile {
  kLinkToDevZero,  // a link to a device that never ends
  kFifo,           // a pipe no one writes: opening it for reading waits
  kFolder,
  kSparseGiant,  // a plain file of 3 GB that takes no room on the disk
};

struct HostileFileCase {
  HostileFile kind;
  const char* name;
};

// Every kind, with its name for SCOPED_TRACE.
std::vector<HostileFileCase> HostileFileCases();

// Puts the kind at path (nothing must be there yet); false on failure.
bool PlaceHostileFile(HostileFile kind, const std::string& path);

constexpr uint64_t kSparseGiantBytes = uint64_t{3} << 30;

}  // namespace testing_support
