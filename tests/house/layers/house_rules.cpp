/*
 * Checks a source tree's include rules. Each library owns a folder and lists the libraries it
 * links. Each direction forbids files under one folder from including headers under another. Check
 * judges one include: directions come first, then the owning libraries of both ends, then whether
 * the includer links the header's library directly or through other libraries. An empty string
 * means the include is allowed. The Parse and SourceIncludes functions turn text into these
 * inputs, and ResolveInclude turns an include into a path.
 */
#include "house_rules.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace house {

// A path is under a folder when it equals the folder or continues it with a '/'. So "game/x.h" is
// under "game" but "gameplay/x.h" is not, and an empty folder matches nothing.
bool IsUnder(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  return path == folder ||
         (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

HouseRules::HouseRules(std::vector<Library> libraries, std::vector<Direction> directions)
    : libraries_(std::move(libraries)), directions_(std::move(directions)) {}

// The longest matching folder wins, so with libraries at "game" and "game/settings",
// "game/settings/a.h" belongs to the second. On equal lengths the first listed is kept.
const Library* HouseRules::OwnerOf(const std::string& path) const {
  const Library* owner = nullptr;
  for (const Library& library : libraries_) {
    if (IsUnder(path, library.folder) && (!owner || library.folder.size() > owner->folder.size())) owner = &library;
  }
  return owner;
}

// Gathers every library reachable through deps, walking a stack. Each name is added and expanded
// once, so cycles end. The start name appears only if a cycle leads back to it, and every library
// entry with a matching name contributes its deps.
std::vector<std::string> HouseRules::LinkedBy(const std::string& name) const {
  std::vector<std::string> linked;
  std::vector<std::string> pending = {name};
  while (!pending.empty()) {
    const std::string next = pending.back();
    pending.pop_back();
    for (const Library& library : libraries_) {
      if (library.name != next) continue;
      for (const std::string& dep : library.deps) {
        if (std::find(linked.begin(), linked.end(), dep) != linked.end()) continue;
        linked.push_back(dep);
        pending.push_back(dep);
      }
    }
  }
  return linked;
}

// Directions are checked before ownership, so a forbidden include is reported even between files
// of one library.
std::string HouseRules::Check(const std::string& file, const std::string& header) const {
  for (const Direction& d : directions_) {
    if (IsUnder(file, d.from) && IsUnder(header, d.to)) return "breaks the direction \"" + d.from + " " + d.to + "\"";
  }
  const Library* from = OwnerOf(file);
  if (!from) return "belongs to no library";
  const Library* to = OwnerOf(header);
  if (!to) return "includes a file of no library";
  if (to == from) return "";
  const std::vector<std::string> linked = LinkedBy(from->name);
  if (std::find(linked.begin(), linked.end(), to->name) == linked.end())
    return "includes " + to->folder + "/ but " + from->name + " does not link " + to->name;
  return "";
}

// Only directions whose two ends are exactly library folders are checked. Each one is a fault when
// the from-library reaches the to-library through its links.
std::vector<std::string> HouseRules::CheckLinks() const {
  std::vector<std::string> faults;
  for (const Direction& d : directions_) {
    const Library* from = nullptr;
    const Library* to = nullptr;
    for (const Library& library : libraries_) {
      if (library.folder == d.from) from = &library;
      if (library.folder == d.to) to = &library;
    }
    if (!from || !to) continue;  // a file, or a folder still to come
    const std::vector<std::string> linked = LinkedBy(from->name);
    if (std::find(linked.begin(), linked.end(), to->name) != linked.end())
      faults.push_back(from->name + " links " + to->name + " against the direction \"" + d.from + " " + d.to + "\"");
  }
  return faults;
}

// Each line reads "name folder dep1,dep2". Lines with fewer than two words are skipped, and empty
// entries such as the middle of "a,,b" are dropped.
std::vector<Library> ParseLibraries(const std::string& text) {
  std::vector<Library> libraries;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    Library library;
    std::string deps;
    if (!(fields >> library.name >> library.folder)) continue;
    fields >> deps;
    std::istringstream list(deps);
    std::string dep;
    while (std::getline(list, dep, ',')) {
      if (!dep.empty()) library.deps.push_back(dep);
    }
    libraries.push_back(library);
  }
  return libraries;
}

std::vector<Direction> ParseDirections(const std::string& text) {
  std::vector<Direction> directions;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    Direction d;
    // A first word starting with '#' marks a comment line, and a line with only one word is
    // dropped.
    if (!(fields >> d.from) || d.from[0] == '#') continue;
    if (fields >> d.to) directions.push_back(d);
  }
  return directions;
}

// Spaces may sit before and after '#'. A line is skipped when the name after it is not opened by
// '"' or '<' or is never closed.
std::vector<Include> SourceIncludes(const std::string& text) {
  std::vector<Include> includes;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') continue;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) continue;
    const size_t open = line.find_first_not_of(" \t", at + 7);
    if (open == std::string::npos || (line[open] != '"' && line[open] != '<')) continue;
    const bool angled = line[open] == '<';
    const size_t close = line.find(angled ? '>' : '"', open + 1);
    if (close != std::string::npos) includes.push_back({line.substr(open + 1, close - open - 1), angled});
  }
  return includes;
}

// A quoted include is first tried beside the including file: "game/a.cpp" with "../b.h" normalises
// to "b.h". Then every include is tried from the root. An empty string means neither path exists.
std::string ResolveInclude(const std::string& file, const Include& include,
                           const std::function<bool(const std::string&)>& exists) {
  namespace fs = std::filesystem;
  if (!include.angled) {
    const std::string beside = (fs::path(file).parent_path() / include.header).lexically_normal().generic_string();
    if (exists(beside)) return beside;
  }
  const std::string below = fs::path(include.header).lexically_normal().generic_string();
  if (exists(below)) return below;
  return "";
}

}  // namespace house
