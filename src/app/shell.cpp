/*
 * Holds the shell's process-wide flags and settings in one record, made on first use, behind
 * getters and setters. It also builds the user data folder, shows fatal errors and records the
 * quit request. ResetShellState restores the defaults but keeps the installed platform.
 */
#include "app/shell.h"

#include <cstdio>

#include "app/fatal_messages.h"
#include "platform/shell.h"
#include "platform/system.h"

namespace {

struct ShellState {
  ConfigSwitches config;
  bool quitRequest = false;
  bool videoThreadHung = false;
  uint32_t processorCount = 1;
  bool controllerZeroAbsent = false;
  bool gameInitialised = false;
  bool quitPosted = false;
  int quitExitCode = 0;
  TypedText typed;
  platform::ShellPlatform* platform = nullptr;
};

ShellState& State() {
  static ShellState state;
  return state;
}

}  // namespace

ConfigSwitches& GetConfigSwitches() { return State().config; }

void RequestQuit() { State().quitRequest = true; }
bool IsQuitRequested() { return State().quitRequest; }
void SetVideoThreadHung() { State().videoThreadHung = true; }
bool IsVideoThreadHung() { return State().videoThreadHung; }
uint32_t GetShellProcessorCount() { return State().processorCount; }
// Zero is taken as 1, so the stored count is never 0.
void SetShellProcessorCount(uint32_t count) { State().processorCount = count ? count : 1; }
bool IsControllerZeroAbsent() { return State().controllerZeroAbsent; }
void SetControllerZeroAbsent(bool absent) { State().controllerZeroAbsent = absent; }
bool IsGameInitialised() { return State().gameInitialised; }
void SetGameInitialised(bool initialised) { State().gameInitialised = initialised; }

std::string GetUserDataFolder() {
  std::string path = platform::GetUserDataBase();
  if (path.empty()) return "";
  // The base itself may not exist yet on a new account.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    platform::MakeFolder(path.substr(0, slash));
  // The loop searches from index 1 to skip a leading slash, so "/home/u/data" first makes "/home",
  // then "/home/u", before the full path here.
  platform::MakeFolder(path);
  path += "/Brisel Interactive Studios";
  platform::MakeFolder(path);
  path += "/Brisel Lyrvan";
  platform::MakeFolder(path);
  return path + "/";
}

void SetShellPlatform(platform::ShellPlatform* platform) { State().platform = platform; }

// Falls back to stdout when no platform is installed or the box fails; either way, the fatal exit
// code is posted.
void ShowFatalErrorMessage(const std::string& text) {
  const char* caption = FatalCaption(UserLanguage());
  platform::ShellPlatform* shell = State().platform;
  if (!shell || !shell->ShowErrorBox(caption, text, true)) {
    std::printf("%s: %s\n", caption, text.c_str());
    std::fflush(stdout);
  }
  PostQuitMessage(kFatalExitCode);
}

// The first code posted wins: posting 3 and then 0 leaves 3.
void PostQuitMessage(int exitCode) {
  if (!State().quitPosted) State().quitExitCode = exitCode;
  State().quitPosted = true;
}
bool IsQuitMessagePosted() { return State().quitPosted; }
int QuitExitCode() { return State().quitExitCode; }

TypedText& GetTypedText() { return State().typed; }

void ResetShellState() {
  platform::ShellPlatform* platform = State().platform;
  State() = ShellState{};
  State().platform = platform;
}
