/*
 * Runs the process from start to finish. It installs the shell, sets the folder, clock, random
 * seed and processor count, and registers the main loop. It then runs the start-up steps in order,
 * recording each success in StartedSteps. A failed step posts the fatal exit code as the quit
 * request. Shut-down then undoes only the recorded steps, in reverse: game first, window last.
 */
#include "app/program.h"

#include <cstdio>
#include <ctime>

#include "app/fatal_messages.h"
#include "app/game_rand.h"
#include "app/main_loop.h"
#include "app/shell.h"
#include "platform/quit_signal.h"

// Finds its own entry by pid, then looks for any other non-zombie entry with the same executable
// name; for example, two entries named "lyrvan" with pids 10 and 11, seen from pid 10, give true.
bool IsAnotherInstanceRunning(const std::vector<platform::ProcessEntry>& processes, int selfPid) {
  const platform::ProcessEntry* self = nullptr;
  for (const platform::ProcessEntry& p : processes)
    if (p.pid == selfPid) self = &p;
  if (!self || self->exeName.empty()) return false;
  for (const platform::ProcessEntry& p : processes)
    if (p.pid != selfPid && !p.zombie && p.exeName == self->exeName) return true;
  return false;
}

std::string ProgramFolderOf(const std::string& executablePath) {
  size_t slash = executablePath.find_last_of('/');
  if (slash == std::string::npos) return "";
  // A slash at index 0 keeps the root, so "/lyrvan" gives "/" rather than "".
  return slash == 0 ? "/" : executablePath.substr(0, slash);
}

namespace {

// Which start-up steps succeeded; shut-down undoes exactly these.
struct StartedSteps {
  bool window = false;
  bool soundDevice = false;
  bool endpointNotifications = false;
  bool video = false;
  bool game = false;
};

bool CheckSingleInstance(const ProgramEnvironment& env) {
  if (!IsAnotherInstanceRunning(platform::ListProcesses(env.procRoot), env.selfPid)) return true;
  ShowFatalErrorMessage(FatalText(FatalMessage::AnotherInstance, UserLanguage()));
  return false;
}

// NoDevice and Busy show a fatal message, which also posts the fatal quit; Failed only prints,
// leaving the quit to RunProgram.
bool CreateSoundDevice(platform::ShellPlatform& shell) {
  switch (shell.OpenSoundDevice()) {
    case platform::SoundDeviceResult::Ok:
      return true;
    case platform::SoundDeviceResult::NoDevice:
      ShowFatalErrorMessage(FatalText(FatalMessage::NoSoundDevice, UserLanguage()));
      return false;
    case platform::SoundDeviceResult::Busy:
      ShowFatalErrorMessage(FatalText(FatalMessage::SoundDeviceBusy, UserLanguage()));
      return false;
    case platform::SoundDeviceResult::Failed:
      break;
  }
  std::printf("The sound device could not be opened\n");
  return false;
}

// Start-up steps up to the game; false ends start-up early.
bool StartUp(const ProgramEnvironment& env, StartedSteps& started) {
  platform::ShellPlatform& shell = *env.shell;
  ShellClient& client = *env.client;
  if (!CheckSingleInstance(env)) return false;
  started.window = shell.CreateGameWindow(kGameWindowTitle, kInitialWindowWidth, kInitialWindowHeight);
  if (!started.window) return false;
  started.soundDevice = CreateSoundDevice(shell);
  if (!started.soundDevice) return false;
  client.RegisterEndpointNotifications();
  // Registration reports no result, so this step always counts as started once reached.
  started.endpointNotifications = true;
  started.video = client.InitVideo();
  if (!started.video) return false;
  shell.ShowSystemCursor(false);
  shell.ShowGameWindow();
  client.SetInputWindow();
  return true;
}

void ShutDown(const ProgramEnvironment& env, const StartedSteps& started) {
  platform::ShellPlatform& shell = *env.shell;
  ShellClient& client = *env.client;
  // With the video thread hung, the game's shutdown is skipped, as is closing the sound device
  // below.
  if (started.game && !IsVideoThreadHung()) client.GameShutdown();
  SetGameInitialised(false);
  if (started.video) client.ShutdownVideo();
  if (started.endpointNotifications) client.UnregisterEndpointNotifications();
  if (started.soundDevice && !IsVideoThreadHung()) shell.CloseSoundDevice();
  if (started.window) shell.DestroyGameWindow();
}

}  // namespace

int RunProgram(const ProgramEnvironment& env) {
  SetShellPlatform(env.shell);
  if (!env.programFolder.empty()) platform::SetCurrentFolder(env.programFolder);
  env.clock->Init();  // before any thread starts
  GameSeed(static_cast<uint32_t>(std::time(nullptr)));
  SetShellProcessorCount(platform::GetProcessorCount());

  MainLoop loop(*env.shell, *env.client, *env.clock, *env.sleeper);
  loop.HoldFrameRate(env.heldFrameRate);
  SetCurrentMainLoop(&loop);  // file loads during start-up pump events
  StartedSteps started;
  if (StartUp(env, started)) {
    env.client->GameInit();
    started.game = true;
    SetGameInitialised(true);
    env.client->LoadWhiteTexture();
  } else {
    // Every way out of start-up ends the program, with or without a message,
    // and reports the failure in its exit status.
    PostQuitMessage(kFatalExitCode);
  }
  // Without the loop, the exit code is the one already posted, or 0 when nothing was posted.
  int exitCode = env.runMainLoop ? loop.Run() : QuitExitCode();
  platform::MarkShutdownBegun();
  SetCurrentMainLoop(nullptr);
  ShutDown(env, started);
  return exitCode;
}
