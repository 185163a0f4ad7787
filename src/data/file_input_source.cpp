#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data/file_sources.h"
#include "data/printable_text.h"

namespace jynDisk {
namespace {

namespace fs = std::filesystem;

// Positions up to 4 GB are handed to fseek as a long.
static_assert(sizeof(long) >= 8, "fseek needs a 64-bit long");

bool PathExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::path(path), ec);
}

}  // namespace

FileInputSource::FileInputSource(std::string root) : root_(std::move(root)), fence_({root_}) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

FileInputSource::~FileInputSource() { Close(); }

std::string FileInputSource::Resolve(const std::string& path) {
  bool outside = false;
  return Find(path, outside);
}

std::string FileInputSource::Find(const std::string& path, bool& outside) {
  outside = false;
  // Only names inside the root: no "..", no absolute path, no NUL.
  if (!IsGameDataName(path)) return "";
  std::string relative = path;
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  std::string current = root_ + "/" + relative;
  if (!PathExists(current)) {
    // Walk the components, matching each ignoring case where the exact name
    // is missing.
    current = root_;
    size_t start = 0;
    while (start <= relative.size()) {
      size_t end = relative.find('/', start);
      if (end == std::string::npos) end = relative.size();
      std::string part = relative.substr(start, end - start);
      start = end + 1;
      if (part.empty() || part == ".") continue;
      std::string candidate = current + "/" + part;
      if (PathExists(candidate)) {
        current = candidate;
        continue;
      }
      // A folder linked out of the root is not even listed.
      const FolderFence::Verdict folder = fence_.Check(current).verdict;
      if (folder != FolderFence::Verdict::kInside) {
        outside = folder == FolderFence::Verdict::kOutside;
        return "";
      }
      const std::string found = listings_.Find(current, part);
      if (found.empty()) return "";
      current += "/" + found;
    }
  }
  FolderFence::Admission admission = fence_.Check(current);
  outside = admission.verdict == FolderFence::Verdict::kOutside;
  return admission.real;
}

bool FileInputSource::Exists(const std::string& path) { return !Resolve(path).empty(); }

bool FileInputSource::Open(const std::string& path) {
  Close();
  refusalReported_ = false;
  bool outside = false;
  std::string full = Find(path, outside);
  if (outside) {
    // Named, never quoted: the file is not read, so none of it reaches a message.
    printf("%s refused: it leads outside the game's folder\n", NameInMessage(path).c_str());
    refusalReported_ = true;
  }
  if (full.empty()) return false;
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(full), ec)) return false;
  uint64_t size = fs::file_size(fs::path(full), ec);
  if (ec) return false;
  if (size > kMaxFileSize) {
    printf("file too large to read: %s\n", NameInMessage(path).c_str());
    return false;
  }
  file_ = std::fopen(full.c_str(), "rb");
  if (!file_) return false;
  // The buffered source above reads whole blocks; a second buffer only copies.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  size_ = static_cast<uint32_t>(size);
  position_ = 0;
  return true;
}

void FileInputSource::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  size_ = 0;
  position_ = 0;
}

uint32_t FileInputSource::Read(void* buffer, uint32_t n) {
  if (!file_ || n == 0) return 0;
  size_t count = std::fread(buffer, 1, n, file_);
  if (count == 0 && std::ferror(file_)) {
    std::clearerr(file_);
    return 0;
  }
  position_ += static_cast<uint32_t>(count);
  return static_cast<uint32_t>(count);
}

uint32_t FileInputSource::Size() { return position_ < size_ ? size_ - position_ : 0; }

uint32_t FileInputSource::Tell() { return position_; }

void FileInputSource::Skip(int32_t n) {
  if (!file_) return;
  int64_t target = static_cast<int64_t>(position_) + n;
  if (target < 0) target = 0;
  if (target > static_cast<int64_t>(size_)) target = size_;
  if (std::fseek(file_, static_cast<long>(target), SEEK_SET) == 0) position_ = static_cast<uint32_t>(target);
}

}  // namespace jynDisk
