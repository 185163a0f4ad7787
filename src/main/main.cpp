// Entry point: the program takes no command line.
#include "app/clock.h"
#include "app/main_loop.h"
#include "app/program.h"
#include "data/input_source.h"
#include "main/game.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "render/load_save_icon.h"

int main() {
  ProgramClock& clock = TheProgramClock();
  clock.Init();  // before anything can start a thread

  // The file layer and the busy icon sit below the main loop and reach it
  // only through these.
  jynDisk::SetLoadTickHook(RunLoadTick);
  LoadSaveIcon::Get().SetWindowActiveHook(IsMainWindowActive);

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
