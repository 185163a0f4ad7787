/*
 * Decides whether a path, with every link followed, lies inside one of a fixed set of folders. The
 * constructor resolves each folder once, and Check resolves the path on every call. A path must
 * therefore exist to be admitted.
 */
#include "data/folder_fence.h"

#include <filesystem>
#include <system_error>

namespace jynDisk {
namespace {

namespace fs = std::filesystem;

bool LiesInside(const std::string& path, const std::string& folder) {
  // A root of "/" survives the trailing-slash trim, and every absolute path lies inside it.
  if (folder == "/") return true;
  if (path.compare(0, folder.size(), folder) != 0) return false;
  // For example, "/game/data" admits "/game/data" and "/game/data/x" but not "/game/database".
  return path.size() == folder.size() || path[folder.size()] == '/';
}

}  // namespace

FolderFence::FolderFence(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    std::error_code ec;
    // A folder not made yet is resolved as far as it exists, so its files are
    // admitted once it is.
    const fs::path real = fs::weakly_canonical(fs::path(folder), ec);
    if (ec || !real.is_absolute()) continue;
    std::string kept = real.string();
    while (kept.size() > 1 && kept.back() == '/') kept.pop_back();
    if (!kept.empty()) folders_.push_back(kept);
  }
}

FolderFence::Admission FolderFence::Check(const std::string& path) const {
  Admission admission;
  std::error_code ec;
  const std::string real = fs::canonical(fs::path(path), ec).string();
  // canonical fails on a missing path or a dangling link, which leaves the default kMissing.
  if (ec || real.empty()) return admission;
  for (const std::string& folder : folders_) {
    if (LiesInside(real, folder)) {
      admission.verdict = Verdict::kInside;
      admission.real = real;
      return admission;
    }
  }
  admission.verdict = Verdict::kOutside;
  return admission;
}

}  // namespace jynDisk
