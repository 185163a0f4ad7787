/*
 * Serves fuzz inputs as files from memory. MemoryFiles installs itself as the disk layer's input
 * source when constructed, then answers Open, Read, Size, Tell and Skip from strings stored by
 * path, keeping one current file and a read position. Paths that were never added can be served
 * from a list of fuzz parts instead. Stage files are read from disk once and cached, and
 * SplitParts cuts one fuzz input into those parts.
 */
#include "fuzz_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fuzz {
namespace {

// Ignores both arguments and returns whatever source is installed, so every open lands on the
// MemoryFiles in place.
jynDisk::InputSource* ServeInstalled(const std::string&, const std::string&) { return jynDisk::GetInstalledSource(); }

}  // namespace

MemoryFiles::MemoryFiles() {
  jynDisk::InstallInputSource(this);
  // Opens go straight to these files: no frame tick, no busy icon.
  jynDisk::SetInputSourceFactory(ServeInstalled);
}

MemoryFiles::~MemoryFiles() {
  // Uninstalls only if no other source has replaced this one since, so a newer MemoryFiles stays
  // installed.
  if (jynDisk::GetInstalledSource() == this) jynDisk::InstallInputSource(nullptr);
}

void MemoryFiles::Add(const std::string& path, const uint8_t* data, size_t size) {
  files_[path].assign(reinterpret_cast<const char*>(data), size);
}

void MemoryFiles::Add(const std::string& path, const std::string& text) { files_[path] = text; }

void MemoryFiles::AddStageFile(const std::string& path) { files_[path] = StageFile(path); }

void MemoryFiles::ServeOthers(std::vector<std::string> parts) { others_ = std::move(parts); }

// An exact path wins. Otherwise a game data name maps to one part chosen by the hash of its path,
// so the same path gets the same part within a run.
const std::string* MemoryFiles::Find(const std::string& path) const {
  auto it = files_.find(path);
  if (it != files_.end()) return &it->second;
  if (others_.empty() || !jynDisk::IsGameDataName(path)) return nullptr;
  return &others_[std::hash<std::string>()(path) % others_.size()];
}

bool MemoryFiles::Exists(const std::string& path) { return Find(path) != nullptr; }

bool MemoryFiles::Open(const std::string& path) {
  current_ = Find(path);
  position_ = 0;
  return current_ != nullptr;
}

void MemoryFiles::Close() { current_ = nullptr; }

// Size() is what remains past position_, so a read stops at the end: a 10-byte file at position 8
// with n = 5 copies 2 bytes.
uint32_t MemoryFiles::Read(void* buffer, uint32_t n) {
  if (!current_) return 0;
  const uint32_t count = std::min<uint32_t>(n, Size());
  std::memcpy(buffer, current_->data() + position_, count);
  position_ += count;
  return count;
}

// Returns the bytes left to read, not the file's total size.
uint32_t MemoryFiles::Size() { return current_ ? static_cast<uint32_t>(current_->size()) - position_ : 0; }

uint32_t MemoryFiles::Tell() { return position_; }

void MemoryFiles::Skip(int32_t n) {
  if (!current_) return;
  const int64_t target = static_cast<int64_t>(position_) + n;
  // Clamped to the file's bounds: skipping -5 from position 3 lands at 0.
  position_ = static_cast<uint32_t>(std::clamp<int64_t>(target, 0, static_cast<int64_t>(current_->size())));
}

const std::string& StageFile(const std::string& path) {
  // Returned references stay valid because map entries don't move; a file that cannot be opened is
  // cached as an empty string.
  static std::map<std::string, std::string> cache;
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  std::ifstream in(std::string(LYRVAN_STAGE_DIR) + "/" + path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return cache.emplace(path, std::move(bytes)).first->second;
}

std::vector<std::string> StageFilesBelow(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path stage(LYRVAN_STAGE_DIR);
  std::vector<std::string> names;
  std::error_code ec;
  // An error stops the listing with whatever was found so far. Paths are relative to the stage
  // with forward slashes and are sorted for a stable order.
  for (fs::recursive_directory_iterator it(stage / folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) names.push_back(fs::relative(it->path(), stage).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> SplitParts(const uint8_t* data, size_t size, size_t maxParts) {
  std::vector<std::string> parts;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t separatorLength = std::strlen(kPartSeparator);
  size_t start = 0;
  // Makes at most maxParts - 1 cuts, so the last part keeps any further separators. There is
  // always at least one part, even when maxParts is 0: with maxParts 2 and two separators, the
  // result is the first piece and then the rest.
  while (parts.size() + 1 < maxParts) {
    const size_t at = text.find(kPartSeparator, start);
    if (at == std::string::npos) break;
    parts.push_back(text.substr(start, at - start));
    start = at + separatorLength;
  }
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace fuzz
