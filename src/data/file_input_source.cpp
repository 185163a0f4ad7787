#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/file_sources.h"
#include "data/printable_text.h"

namespace jynDisk {
namespace {

namespace fs = std::filesystem;

// Positions up to 4 GB are handed to fseek as a long.
static_assert(sizeof(long) >= 8, "fseek needs a 64-bit long");

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::path(path), ec);
}

}  // namespace

FileInputSource::FileInputSource(std::string root) : root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

FileInputSource::~FileInputSource() { Close(); }

std::string FileInputSource::Resolve(const std::string& path) const {
  // Only names inside the root: no "..", no absolute path, no NUL.
  if (!IsGameDataName(path)) return "";
  std::string relative = path;
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  std::string exact = root_ + "/" + relative;
  if (PathExists(exact)) return exact;

  // Walk the components, matching each ignoring case where the exact name is
  // missing.
  std::string current = root_;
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
    std::error_code ec;
    fs::directory_iterator it(fs::path(current), ec);
    if (ec) return "";
    std::string found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) return "";
      std::string name = it->path().filename().string();
      if (SameIgnoringCase(name, part)) {
        found = name;
        break;
      }
    }
    if (found.empty()) return "";
    current += "/" + found;
  }
  return current;
}

bool FileInputSource::Exists(const std::string& path) { return !Resolve(path).empty(); }

bool FileInputSource::Open(const std::string& path) {
  Close();
  std::string full = Resolve(path);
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
