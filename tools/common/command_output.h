// A shell command's standard output, for the tools, tests and benchmarks that
// drive the real game from outside (xdotool, pgrep, the load average).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

// What the command printed, without its trailing newlines and spaces; empty
// when it could not be started.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// The X window id of the game started as `pid` (another copy may run on the
// same display); empty until its window is up.
inline std::string GameWindowOf(pid_t pid) {
  return CommandOutput("xdotool search --pid " + std::to_string(pid) +
                       " --name '^Brisel Lyrvan$' 2>/dev/null | head -1");
}
