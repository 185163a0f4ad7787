// Linux stand-ins for the process services: /proc for the module name and the
// process list, sched_getaffinity for the processor count, the XDG folders for
// the per-user application data.
#include "platform/system.h"

#include <dirent.h>
#include <limits.h>
#include <malloc.h>
#include <pwd.h>
#include <sched.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace platform {
namespace {

std::string ReadLink(const std::string& path) {
  char buffer[PATH_MAX];
  ssize_t n = readlink(path.c_str(), buffer, sizeof(buffer) - 1);
  if (n <= 0) return "";
  return std::string(buffer, static_cast<size_t>(n));
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A running program whose file was replaced or removed on disk (an update,
// a rebuild) shows its old path followed by " (deleted)"; it is still that
// program.
std::string WithoutDeletedMark(const std::string& link) {
  static const std::string kMark = " (deleted)";
  if (link.size() > kMark.size() && link.compare(link.size() - kMark.size(), kMark.size(), kMark) == 0)
    return link.substr(0, link.size() - kMark.size());
  return link;
}

bool IsAllDigits(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

// State letter of /proc/<pid>/stat: the first field after the ")" closing comm.
char ReadProcessState(const std::string& statPath) {
  std::ifstream in(statPath);
  std::string line;
  if (!std::getline(in, line)) return '?';
  size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return '?';
  return line[close + 2];
}

}  // namespace

std::string GetExecutablePath() { return ReadLink("/proc/self/exe"); }

bool SetCurrentFolder(const std::string& path) { return chdir(path.c_str()) == 0; }

int64_t GetThreadCpuMicroseconds() {
  constexpr int64_t kMicrosecondsPerSecond = 1000000;
  constexpr int64_t kNanosecondsPerMicrosecond = 1000;
  timespec now{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0 && clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
  return int64_t{now.tv_sec} * kMicrosecondsPerSecond + now.tv_nsec / kNanosecondsPerMicrosecond;
}

uint32_t GetProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<uint32_t>(count);
  }
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<uint32_t>(online) : 1u;
}

std::string GetUserLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "";
}

std::string GetUserDataBase() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  std::string base;
  if (home && home[0] == '/') {
    base = home;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
    base = pw->pw_dir;
  } else {
    return "";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/.local/share";
}

bool MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) return true;
  struct stat st {};
  return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<ProcessEntry> ListProcesses(const std::string& procRoot) {
  std::vector<ProcessEntry> list;
  DIR* dir = opendir(procRoot.c_str());
  if (!dir) return list;
  while (const dirent* entry = readdir(dir)) {
    if (!IsAllDigits(entry->d_name)) continue;
    std::string folder = procRoot + "/" + entry->d_name;
    ProcessEntry process;
    process.pid = std::atoi(entry->d_name);
    process.exeName = BaseName(WithoutDeletedMark(ReadLink(folder + "/exe")));
    if (process.exeName.empty()) {
      std::ifstream comm(folder + "/comm");
      std::getline(comm, process.exeName);
    }
    process.zombie = ReadProcessState(folder + "/stat") == 'Z';
    list.push_back(std::move(process));
  }
  closedir(dir);
  return list;
}

int GetCurrentProcessId() { return static_cast<int>(getpid()); }

bool ConfigureHeap() {
  // glibc raises its threshold for mapping a block on its own to the size of
  // each such block freed (up to 32 MB), so after the first pictures decoded
  // for upload, every later picture, video buffer and file read came from the
  // heap and its pages stayed the process's after it was freed: the game held
  // its loading peak for good (14 MB of a song's 140). A fixed threshold keeps
  // glibc's own default and stops that rise.
  return mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes)) == 1;
}

void GiveBackFreeHeap() { malloc_trim(0); }

}  // namespace platform
