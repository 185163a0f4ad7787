#include "data/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/printable_text.h"

namespace {

// Closes the descriptor however the read ends.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

UserFileRead Refuse(const std::string& path, const char* why) {
  std::printf("%s is not read: %s\n", jynDisk::NameInMessage(path).c_str(), why);
  return UserFileRead::kRefused;
}

}  // namespace

UserFileRead ReadUserFile(const std::string& path, const jynDisk::FileKind& kind, std::string& text) {
  text.clear();
  // Without O_NONBLOCK, opening a pipe waits for a writer that never comes.
  // What was opened is then checked, not the name, so nothing can be swapped
  // in between the check and the read.
  const OpenFile file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Fd() < 0) {
    if (errno == ENOENT) return UserFileRead::kMissing;
    return Refuse(path, std::strerror(errno));
  }
  struct stat info;
  if (fstat(file.Fd(), &info) != 0) return Refuse(path, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return Refuse(path, "it is not a plain file (a folder, a device or a pipe)");
  if (info.st_size > static_cast<off_t>(kind.maxBytes)) {
    char why[160];
    std::snprintf(why, sizeof why, "%lld bytes, more than a %s may hold (%u)", static_cast<long long>(info.st_size),
                  kind.name, kind.maxBytes);
    return Refuse(path, why);
  }
  // Bytes a growing file gains after the check are not read.
  text.resize(static_cast<size_t>(info.st_size));
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = read(file.Fd(), &text[got], text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      text.clear();
      return Refuse(path, std::strerror(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  text.resize(got);
  return UserFileRead::kRead;
}
