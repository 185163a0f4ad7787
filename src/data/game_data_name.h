// IsGameDataName: the one rule every file source applies to a data file's
// name. Inline, so the sources (the archive, loose files) and the file layer
// that picks among them each hold it without calling into one another.
#pragma once

#include <string>

namespace jynDisk {

// True when a data file's name stays inside the game's folder: no NUL byte,
// not absolute (no leading "/" or "\"), and no ".." among its parts ("/"
// and "\" both separate). Names come from the game's own data (scripts,
// catalogues, layouts), so every source refuses any other name: a skin or a
// catalogue cannot reach a file elsewhere on the machine. The game's per-user
// files (saves, settings) are not data files and never come through here.
inline bool IsGameDataName(const std::string& name) {
  if (name.find('\0') != std::string::npos) return false;
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace jynDisk
