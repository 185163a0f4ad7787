// The main loop's frame tick, the window's event handling and frame pacing.
//
// One tick either dispatches one waiting event, or looks after an inactive
// window or a lost device, or runs one frame and sleeps to hold the frame rate.
// A frame runs only once the game is initialised and never inside another
// frame: file loads call RunLoadTick, which then only pumps one event.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "app/clock.h"
#include "app/shell_client.h"
#include "platform/clock.h"
#include "platform/shell.h"

// Frame-time target in milliseconds: 28 on one processor, 1000 / refresh in full
// screen, 16 in a window.
uint32_t FrameTargetMs(uint32_t processorCount, bool fullscreen, uint32_t refreshRate);
// How long a frame that took elapsedMs sleeps; a target above 33 ms never sleeps.
uint32_t FrameSleepMs(uint32_t targetMs, uint32_t elapsedMs);

class MainLoop {
 public:
  // None of these is owned; all must outlive the loop.
  MainLoop(platform::ShellPlatform& shell, ShellClient& client, ProgramClock& clock, platform::Sleeper& sleeper);

  // One tick; true when the tick took the quit message.
  bool FrameTick(bool runFrame);
  // A tick for a loop that waits inside a frame: dispatches one waiting event,
  // or sleeps one frame target (500 ms while the window is inactive).
  void WaitTick();
  // The window procedure: acts on one event.
  void HandleEvent(const platform::ShellEvent& event);
  // Ticks until the quit message is taken, posting it first whenever the quit
  // request is set. Returns the quit message's exit code.
  int Run();

  // Holds the game at this many frames a second whatever the window mode: each
  // frame starts one period after the one before, or at once after a frame
  // that overran (a test's slow machine on a fast one). 0 restores the usual
  // pacing.
  void HoldFrameRate(double framesPerSecond);

  bool IsActive() const { return active_; }
  bool IsFrontendRunning() const { return frontendRunning_; }

  static constexpr uint32_t kInactiveSleepMs = 500;
  static constexpr float kReactivationInputSuppression = 1.0f;  // seconds

 private:
  bool CanRunFrame() const;
  void RunFrame();
  void Pace(uint32_t frameStartUs);
  void PaceHeld(uint32_t frameStartUs);

  platform::ShellPlatform& shell_;
  ShellClient& client_;
  ProgramClock& clock_;
  platform::Sleeper& sleeper_;
  bool active_ = true;
  bool frontendRunning_ = true;
  bool minimised_ = false;
  bool inFrame_ = false;
  uint32_t heldPeriodUs_ = 0;  // 0: not held
  bool heldScheduled_ = false;
  uint32_t heldNextUs_ = 0;  // when the next held frame starts
};

// The loop file loads tick; null outside the program's main loop. Not owned.
void SetCurrentMainLoop(MainLoop* loop);
// Called by every file open: pumps one event and, when the game is initialised
// and no frame is running, runs a frame. Does nothing off the main thread.
void RunLoadTick();
// One tick that only dispatches an event or waits, never runs a game frame (the
// video system's wait for a missing file). Sleeps a frame target instead when
// there is no loop or this is not the main thread.
void RunMessageTick();
// The window may run frames (true outside the main loop).
bool IsMainWindowActive();
