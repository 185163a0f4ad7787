// The whole life of the process: start-up in order, the main loop, and
// shut-down of exactly the steps that succeeded, in reverse.
#pragma once

#include <string>
#include <vector>

#include "app/clock.h"
#include "app/shell_client.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "platform/system.h"

// True when another live process runs an executable of the same file name
// (case-sensitive). A list that does not hold the current process gives false.
bool IsAnotherInstanceRunning(const std::vector<platform::ProcessEntry>& processes, int selfPid);

struct ProgramEnvironment {
  // None of these is owned.
  platform::ShellPlatform* shell = nullptr;
  ShellClient* client = nullptr;
  ProgramClock* clock = nullptr;
  platform::Sleeper* sleeper = nullptr;
  std::string procRoot = "/proc";  // where the process list is read
  int selfPid = 0;
  std::string programFolder;   // made the current folder when not empty
  bool runMainLoop = true;     // tests of start-up alone may stop before the loop
  double heldFrameRate = 0.0;  // frames a second a test holds the game at; 0: the usual pacing
};

// Runs start-up, the main loop and shut-down; returns the exit code.
int RunProgram(const ProgramEnvironment& env);

// The program folder of an executable path ("/a/b/lyrvan" -> "/a/b"); "" when
// the path holds no "/".
std::string ProgramFolderOf(const std::string& executablePath);

constexpr const char* kGameWindowTitle = "Brisel Lyrvan";
constexpr int kInitialWindowWidth = 800;   // pixels
constexpr int kInitialWindowHeight = 600;  // pixels
