// Reading a tool's input files. Only regular files are read: a folder, a
// device such as /dev/zero or a pipe that nobody writes to would never give a
// whole file (or would never give one at all), and reading one must neither
// hang nor fill the memory. Files larger than the tool can use are refused
// before they are read.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tool_input {

// Reads the whole file at path; false with a one-line reason in *error.
inline bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes,
                            std::string* error) {
  // Non-blocking, so opening a pipe with no writer returns at once; it is
  // refused below like any other file that is not a regular one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const bool folder = S_ISDIR(info.st_mode);
    close(fd);
    *error = path + (folder ? " is a folder, not a file" : " is not a regular file (a device or a pipe)");
    return false;
  }
  if (static_cast<uint64_t>(info.st_size) > maxBytes) {
    close(fd);
    *error = path + " is too large (" + std::to_string(static_cast<uint64_t>(info.st_size)) + " bytes, at most " +
             std::to_string(maxBytes) + ")";
    return false;
  }
  bytes->resize(static_cast<size_t>(info.st_size));
  size_t got = 0;
  while (got < bytes->size()) {
    const ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = "cannot read " + path + ": " + std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;  // shrank while being read: keep what is there
    got += static_cast<size_t>(n);
  }
  close(fd);
  bytes->resize(got);
  return true;
}

// True when path names a regular file (for inputs a library opens itself);
// false with a one-line reason in *error.
inline bool CheckRegularFile(const std::string& path, std::string* error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISREG(info.st_mode)) return true;
  *error = path + (S_ISDIR(info.st_mode) ? " is a folder, not a file" : " is not a regular file (a device or a pipe)");
  return false;
}

// A whole argument as an integer in [low, high]; false otherwise.
inline bool ParseInteger(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < low || value > high) return false;
  *out = value;
  return true;
}

// True when any argument asks for the usage.
inline bool WantsHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

}  // namespace tool_input
