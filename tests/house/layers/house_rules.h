// The house rules over the source tree: which library each file belongs to,
// what that library links, and the directions no include may take.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace house {

struct Library {
  std::string name;
  std::string folder;             // below src/; covers its subfolders unless another library claims them
  std::vector<std::string> deps;  // our libraries it links directly
};

struct Direction {
  std::string from;  // folder
  std::string to;    // folder or file
};

class HouseRules {
 public:
  HouseRules(std::vector<Library> libraries, std::vector<Direction> directions);

  // The library of a path below src/: the one with the longest folder holding it; null for none.
  const Library* OwnerOf(const std::string& path) const;
  // Every library the named one links, directly or through others.
  std::vector<std::string> LinkedBy(const std::string& name) const;
  // Why a file may not include a header (both below src/), or "" when it may.
  std::string Check(const std::string& file, const std::string& header) const;
  // Libraries that link what a direction between two folders forbids them to
  // reach (the scoring library linking the drawing one, say), one line each.
  std::vector<std::string> CheckLinks() const;

 private:
  std::vector<Library> libraries_;
  std::vector<Direction> directions_;
};

// "name folder dep1,dep2" lines, as the build records them.
std::vector<Library> ParseLibraries(const std::string& text);
// "from to" lines; blank lines and lines starting with '#' are skipped.
std::vector<Direction> ParseDirections(const std::string& text);
struct Include {
  std::string header;  // as written between the quotes or the angle brackets
  bool angled = false;
  bool operator==(const Include& other) const { return header == other.header && angled == other.angled; }
};
// The includes of a source file's text, quoted and angled, in order: an angled
// include of one of our headers reaches a room as surely as a quoted one.
std::vector<Include> SourceIncludes(const std::string& text);
// Where an include lands, looked up as the compiler does: a quoted one beside
// the including file first, then below src/; an angled one below src/ only.
// Paths are below src/ ("../" where one leaves it); exists says whether such a
// path is a file. "" when found nowhere (a system or generated header).
std::string ResolveInclude(const std::string& file, const Include& include,
                           const std::function<bool(const std::string&)>& exists);
// path is folder itself or lies below it.
bool IsUnder(const std::string& path, const std::string& folder);

}  // namespace house
