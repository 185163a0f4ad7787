// FolderFence: the folders the game opens files in, checked by where a path
// leads rather than by how it is spelled.
#pragma once

#include <string>
#include <vector>

namespace jynDisk {

// A name can stay inside a folder and still lead out of it through a link
// (a "Config.lua" linked to a system file, a "textures" folder linked
// elsewhere). The fence follows every link of a path and admits it only when
// what it reaches lies inside one of its folders. The folders are taken as
// they really are too, so a game installed through a link, or a per-user
// folder on a linked disk, admits its own files.
class FolderFence {
 public:
  explicit FolderFence(const std::vector<std::string>& folders);

  enum class Verdict {
    kInside,   // resolves inside a folder
    kOutside,  // exists, but resolves elsewhere
    kMissing,  // does not resolve (missing, or a dangling link)
  };
  struct Admission {
    Verdict verdict = Verdict::kMissing;
    std::string real;  // the path with every link followed; set when inside
  };
  // Checking then opening leaves a moment in which a link could be swapped;
  // the files guarded here are the user's own data, not a privilege boundary,
  // so the short race is accepted.
  Admission Check(const std::string& path) const;
  // Check(path).real: "" unless it resolves inside.
  std::string Admit(const std::string& path) const { return Check(path).real; }

 private:
  std::vector<std::string> folders_;  // real paths, no trailing "/" (except "/" itself)
};

}  // namespace jynDisk
