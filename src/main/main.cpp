// Entry point: the program takes no command line.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/clock.h"
#include "app/frame_hitches.h"
#include "app/main_loop.h"
#include "app/program.h"
#include "audio/capture_devices.h"
#include "data/input_source.h"
#include "main/game.h"
#include "platform/capture.h"
#include "platform/clock.h"
#include "platform/quit_signal.h"
#include "platform/render_context.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "render/load_save_icon.h"
#include "render/video_device.h"

namespace {

// LYRVAN_FRAME_RATE holds the game at that many frames a second: a test's slow
// machine on a fast one (scores must not hang on the frame rate). Not for
// players; an unreadable value is said and ignored.
double HeldFrameRateFromEnvironment() {
  const char* text = std::getenv("LYRVAN_FRAME_RATE");
  if (!text || !*text) return 0.0;
  char* end = nullptr;
  const double rate = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(rate >= 1.0 && rate <= 1000.0)) {
    std::printf("LYRVAN_FRAME_RATE=%s is not a frame rate from 1 to 1000; ignored\n", text);
    return 0.0;
  }
  return rate;
}

// LYRVAN_FRAME_HITCHES="songtime:length,..." stalls the song's frames at
// those song times (seconds), so a test can sing through hitches. Not for
// players; an unreadable value is said and ignored.
void FrameHitchesFromEnvironment() {
  const char* text = std::getenv("LYRVAN_FRAME_HITCHES");
  if (!text || !*text) return;
  std::vector<FrameHitches::Hitch> hitches;
  if (!FrameHitches::Parse(text, &hitches)) {
    std::printf("LYRVAN_FRAME_HITCHES=%s is not a list of songtime:length in seconds; ignored\n", text);
    return;
  }
  FrameHitches::Get().Set(std::move(hitches));
}

}  // namespace

int main() {
  platform::ConfigureHeap();  // before anything can start a thread
  ProgramClock& clock = TheProgramClock();
  clock.Init();  // before anything can start a thread
  // Before SDL starts, which then leaves SIGTERM and SIGINT to the game.
  platform::InstallQuitSignals();

  // The back-ends the game runs on, chosen here once; the layers below only
  // borrow them.
  Audio::SetCaptureBackend(&platform::SdlCaptureBackend());
  SetDisplayBackend(&platform::SdlDisplay());

  // The file layer and the busy icon sit below the main loop and reach it
  // only through these.
  jynDisk::SetLoadTickHook(RunLoadTick);
  LoadSaveIcon::Get().SetWindowActiveHook(IsMainWindowActive);

  platform::ShellPlatform& shell = platform::SdlShell();
  Game game(shell);
  ProgramEnvironment env;
  env.shell = &shell;
  env.client = &game;
  env.clock = &clock;
  env.sleeper = &platform::SystemSleeper();
  env.selfPid = platform::GetCurrentProcessId();
  env.programFolder = ProgramFolderOf(platform::GetExecutablePath());
  env.heldFrameRate = HeldFrameRateFromEnvironment();
  FrameHitchesFromEnvironment();
  return RunProgram(env);
}
