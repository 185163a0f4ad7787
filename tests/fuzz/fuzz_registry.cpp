/*
 * Holds the registered fuzz targets in a function-local static vector, so RegisterTarget works
 * from any file's static initialiser whatever the initialisation order. FindTarget scans in
 * registration order and returns the first target whose name matches, or null.
 */
#include "fuzz_target.h"

namespace fuzz {
namespace {

std::vector<Target>& Table() {
  static std::vector<Target> table;
  return table;
}

}  // namespace

bool RegisterTarget(const char* name, TargetFunction function) {
  Table().push_back(Target{name, function});
  return true;
}

const std::vector<Target>& Targets() { return Table(); }

TargetFunction FindTarget(const std::string& name) {
  for (const Target& target : Table()) {
    if (name == target.name) return target.function;
  }
  return nullptr;
}

}  // namespace fuzz
