#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/durable_file.h"

namespace platform {

namespace {

struct Faults {
  std::atomic<int> limit{-1};
  std::atomic<int> steps{0};
  std::atomic<bool> dead{false};
  std::mutex mutex;      // guards the injected write failure
  std::string failing;   // the temporary whose writes fail ("": none)
  int failingError = 0;  // the errno they fail with
};

Faults& TheFaults() {
  static Faults faults;
  return faults;
}

// One file-system step: false once the injected kill has happened.
bool Step() {
  Faults& f = TheFaults();
  if (f.dead) return false;
  const int taken = ++f.steps;
  const int limit = f.limit;
  if (limit >= 0 && taken > limit) {
    f.dead = true;
    return false;
  }
  return true;
}

std::string TemporaryOf(const std::string& path) { return path + kTemporaryFileSuffix; }

// Says on stdout which step failed and why, with errno as the failing call
// left it (a full disk, a read-only folder, a folder in the way). A step the
// fault injection stopped says nothing: nothing runs after a kill.
void Report(const char* step, const std::string& path, int error, const char* otherwise = "nothing was written") {
  if (TheFaults().dead) return;
  std::printf("%s %s failed: %s\n", step, path.c_str(), error ? std::strerror(error) : otherwise);
  std::fflush(stdout);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// "a//b" and "a/b" name one file: tests name folders with or without the slash.
std::string SamePathSpelling(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

// The injected write failure for this temporary, 0 when none.
int InjectedWriteError(const std::string& temporary) {
  Faults& f = TheFaults();
  std::lock_guard<std::mutex> lock(f.mutex);
  return !f.failing.empty() && f.failing == SamePathSpelling(temporary) ? f.failingError : 0;
}

bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    errno = 0;
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// The temporary holds exactly the bytes: read back after it reached the disk.
bool ReadsBackAs(const std::string& temporary, const char* bytes, size_t size) {
  const int fd = open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> back(size + 1);
  size_t got = 0;
  bool ok = true;
  for (;;) {
    const ssize_t n = read(fd, back.data() + got, back.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
    if (got == back.size()) break;  // longer than written
  }
  close(fd);
  return ok && got == size && (size == 0 || std::memcmp(back.data(), bytes, size) == 0);
}

void SyncFolder(const std::string& path) {
  if (!Step()) return;
  const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

void DiscardTemporaryFile(const std::string& path) {
  if (!Step()) return;
  unlink(TemporaryOf(path).c_str());
}

bool WriteTemporaryFile(const std::string& path, const void* data, size_t size) {
  const std::string temporary = TemporaryOf(path);
  const char* bytes = static_cast<const char*>(data);
  if (!Step()) return false;
  // The temporary is always a new file of our own: one left behind, or a link
  // planted in its place, is removed (a link, not what it leads to), and the
  // create refuses a link or file that appears in between, so a write never
  // lands outside the folder through it.
  unlink(temporary.c_str());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    Report("Creating", temporary, errno);
    return false;
  }
  bool ok;
  if (Step()) {
    const int injected = InjectedWriteError(temporary);
    if (injected != 0) errno = injected;
    ok = injected == 0 && WriteAll(fd, bytes, size);
    if (!ok) Report("Writing", temporary, errno);
  } else {
    WriteAll(fd, bytes, size / 2);  // killed part-way through the write
    ok = false;
  }
  // EINVAL: a file that cannot be synced (a pipe, a device) has nothing to lose.
  if (ok && Step() && fsync(fd) != 0 && errno != EINVAL) {
    Report("Flushing", temporary, errno);
    ok = false;
  }
  ok = ok && !TheFaults().dead;
  // The descriptor is closed even after an injected kill, as the system would.
  const bool alive = Step();
  const bool closed = close(fd) == 0;
  if (ok && alive && !closed) Report("Closing", temporary, errno);
  ok = ok && closed && alive;
  errno = 0;
  if (ok && Step() && !ReadsBackAs(temporary, bytes, size)) {
    Report("Reading back", temporary, errno, "it differs from what was written");
    ok = false;
  }
  ok = ok && !TheFaults().dead;
  if (!ok) DiscardTemporaryFile(path);
  return ok;
}

bool CommitTemporaryFile(const std::string& path) {
  if (!Step()) return false;
  if (std::rename(TemporaryOf(path).c_str(), path.c_str()) != 0) {
    Report("Renaming", TemporaryOf(path), errno);
    return false;
  }
  SyncFolder(path);
  return true;
}

bool WriteFileDurably(const std::string& path, const void* bytes, size_t size) {
  if (!WriteTemporaryFile(path, bytes, size)) return false;
  if (CommitTemporaryFile(path)) return true;
  DiscardTemporaryFile(path);
  return false;
}

void SetDurableWriteStepLimit(int steps) {
  ResetDurableWriteFaults();
  TheFaults().limit = steps;
}

int DurableWriteSteps() { return TheFaults().steps; }

void ResetDurableWriteFaults() {
  Faults& f = TheFaults();
  f.limit = -1;
  f.steps = 0;
  f.dead = false;
  std::lock_guard<std::mutex> lock(f.mutex);
  f.failing.clear();
  f.failingError = 0;
}

void SetDurableWriteError(const std::string& temporary, int error) {
  Faults& f = TheFaults();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.failing = SamePathSpelling(temporary);
  f.failingError = error;
}

}  // namespace platform
