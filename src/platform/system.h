// Process-level services: the program's own path, folders, processors, locale,
// the process list used to refuse a second running copy, and the heap's set-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Absolute path of the running executable (UTF-8), "" when it cannot be read.
std::string GetExecutablePath();
bool SetCurrentFolder(const std::string& path);

// Processors this process may run on (affinity-aware), at least 1.
uint32_t GetProcessorCount();

// The user's message locale from LC_ALL, LC_MESSAGES or LANG (first one set and
// not empty), e.g. "pl_PL.UTF-8"; "" when none is set.
std::string GetUserLocale();

// Base of the per-user data folders: $XDG_DATA_HOME when absolute, else
// $HOME/.local/share, else the password database's home + "/.local/share".
// No trailing "/"; "" when no home can be found.
std::string GetUserDataBase();

// Creates one folder (mode 0700); true when it exists afterwards.
bool MakeFolder(const std::string& path);

struct ProcessEntry {
  int pid = 0;
  std::string exeName;  // bare file name of the executable
  bool zombie = false;
};

// Every process visible under procRoot ("/proc" normally). The executable name
// comes from the "exe" link (without the " (deleted)" the link gains when the
// file was replaced on disk), or from "comm" when the link cannot be read.
std::vector<ProcessEntry> ListProcesses(const std::string& procRoot = "/proc");
int GetCurrentProcessId();

// The CPU time the calling thread has used (user and system), in
// microseconds: a bound on a thread's own work that the waits of a busy
// machine do not spend. The steady clock's time when it cannot be read.
int64_t GetThreadCpuMicroseconds();

// Sets up the C library's heap for a game that loads in bursts, before any
// thread starts: every block of kOwnMappingBytes or more is mapped on its own
// and given back to the system when freed. False when the heap is not one
// that takes the setting (a sanitizer's).
constexpr size_t kOwnMappingBytes = size_t{128} << 10;
bool ConfigureHeap();

// Gives the system back the heap's free pages, the smaller blocks' included
// (the heap gives back only what lies free at its top by itself). A few
// milliseconds: for the moment just after a screen has freed much and before
// it makes its own (a song that parked the menus' pictures, before its video).
void GiveBackFreeHeap();

}  // namespace platform
