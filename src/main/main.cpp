// Entry point: the program takes no command line.
#include "app/clock.h"
#include "app/program.h"
#include "main/game.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "platform/system.h"

int main() {
  ProgramClock& clock = TheProgramClock();
  clock.Init();  // before anything can start a thread

  Game game;
  ProgramEnvironment env;
  env.shell = &platform::SdlShell();
  env.client = &game;
  env.clock = &clock;
  env.sleeper = &platform::SystemSleeper();
  env.selfPid = platform::GetCurrentProcessId();
  env.programFolder = ProgramFolderOf(platform::GetExecutablePath());
  return RunProgram(env);
}
