/*
 * Places each hostile kind at a path through POSIX calls, and lists every kind with a trace name.
 */
#include "support/hostile_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

std::vector<HostileFileCase> HostileFileCases() {
  return {{HostileFile::kLinkToDevZero, "a link to /dev/zero"},
          {HostileFile::kFifo, "a FIFO"},
          {HostileFile::kFolder, "a folder"},
          {HostileFile::kSparseGiant, "a sparse 3 GB file"}};
}

bool PlaceHostileFile(HostileFile kind, const std::string& path) {
  switch (kind) {
    case HostileFile::kLinkToDevZero:
      return symlink("/dev/zero", path.c_str()) == 0;
    case HostileFile::kFifo:
      return mkfifo(path.c_str(), 0600) == 0;
    case HostileFile::kFolder:
      return mkdir(path.c_str(), 0700) == 0;
    case HostileFile::kSparseGiant: {
      // O_EXCL fails when anything already sits at the path, as the header requires.
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
      if (fd < 0) return false;
      // ftruncate extends without writing, so the file reads as 3 GB of zeros yet takes no room.
      const bool sized = ftruncate(fd, static_cast<off_t>(kSparseGiantBytes)) == 0;
      // Closed even when sizing failed; success needs both.
      return close(fd) == 0 && sized;
    }
  }
  return false;
}

}  // namespace testing_support
