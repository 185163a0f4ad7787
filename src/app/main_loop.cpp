/*
 * Drives the game from the window's event queue. Run repeats FrameTick, and each tick does one of
 * these: handles one waiting event, looks after an inactive window or a lost device, or runs one
 * update and render and then paces it. RunLoadTick and RunMessageTick let code deep inside a load
 * or a wait reach the same loop through g_currentLoop, but only on the thread that registered it.
 * HandleEvent and FrameTick share active_, minimised_, inFrame_ and frontendRunning_. While
 * frontendRunning_ is false, the next active frame recreates the video textures and suppresses
 * input before resuming the front end.
 */
#include "app/main_loop.h"

#include <thread>

#include "app/shell.h"
#include "platform/quit_signal.h"

namespace {

constexpr uint32_t kSingleProcessorTargetMs = 28;
constexpr uint32_t kWindowedTargetMs = 16;
constexpr uint32_t kLongestSleepingTargetMs = 33;
constexpr uint32_t kAssumedRefreshHz = 60;  // a full-screen mode always has a rate; guard 0 anyway

MainLoop* g_currentLoop = nullptr;
std::thread::id g_loopThread;

// The last code point of a UTF-8 string, as UTF-8; "" when there is none.
std::string LastCodePoint(const std::string& text) {
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte of the last code point.
  // For "aé" (61 C3 A9) start stops at 1 and the result is C3 A9. A string made only of
  // continuation bytes comes back whole.
  size_t start = text.size();
  while (start > 0) {
    --start;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
  }
  return text.substr(start);
}

}  // namespace

// Two processors in full screen at 75 Hz give 1000 / 75 = 13 ms, and 144 Hz gives 6 ms. A reported
// rate of 0 falls back to 60 Hz, which is 16 ms.
uint32_t FrameTargetMs(uint32_t processorCount, bool fullscreen, uint32_t refreshRate) {
  if (processorCount < 2) return kSingleProcessorTargetMs;
  if (!fullscreen) return kWindowedTargetMs;
  return 1000u / (refreshRate ? refreshRate : kAssumedRefreshHz);
}

uint32_t FrameSleepMs(uint32_t targetMs, uint32_t elapsedMs) {
  if (targetMs > kLongestSleepingTargetMs) return 0;
  // Target 16 with 10 elapsed sleeps 6. With 20 elapsed it sleeps 0, rather than wrapping the
  // unsigned difference.
  return elapsedMs < targetMs ? targetMs - elapsedMs : 0;
}

MainLoop::MainLoop(platform::ShellPlatform& shell, ShellClient& client, ProgramClock& clock, platform::Sleeper& sleeper)
    : shell_(shell), client_(client), clock_(clock), sleeper_(sleeper) {}

// inFrame_ stops a load tick started inside GameUpdate or GameRender from starting a second,
// nested frame.
bool MainLoop::CanRunFrame() const { return IsGameInitialised() && !inFrame_; }

void MainLoop::RunFrame() {
  inFrame_ = true;
  client_.GameUpdate();
  client_.GameRender();
  inFrame_ = false;
}

bool MainLoop::FrameTick(bool runFrame) {
  // SIGTERM or SIGINT closes the game as its window's close button does.
  if (platform::QuitSignalArrived() && !IsQuitMessagePosted()) {
    // The IsQuitMessagePosted test keeps a signal that goes on reporting from posting the quit
    // message again on every tick.
    RequestQuit();
    PostQuitMessage(0);
  }
  // 1. One waiting event, or the quit message once nothing else waits.
  platform::ShellEvent event;
  // Events come first. While any wait, each tick dispatches one and returns without a frame, so
  // the quit message is taken only once the queue is empty.
  if (shell_.PollEvent(&event)) {
    HandleEvent(event);
    return false;
  }
  // True ends Run's loop.
  if (IsQuitMessagePosted()) return true;
  if (!CanRunFrame()) return false;

  // 2. Inactive window.
  if (!active_) {
    bool drew = false;
    // While inactive but shown normally, a full-screen game takes the focus back at once. A
    // windowed one redraws without updating, as long as the device tests Ok.
    if (shell_.IsWindowShownNormally()) {
      if (client_.IsFullscreen()) {
        active_ = true;
        shell_.RaiseGameWindow();
      } else if (client_.TestDevice() == DeviceState::Ok && runFrame) {
        inFrame_ = true;
        client_.GameRender();
        inFrame_ = false;
        drew = true;
      }
    }
    // A paused front end keeps its video textures only when this tick drew. Otherwise they are
    // released, and frontendRunning_ false makes the next active frame recreate them.
    if (frontendRunning_) {
      client_.PauseFrontend();
      if (!drew) {
        client_.ReleaseVideoTextures();
        frontendRunning_ = false;
      }
    }
    sleeper_.Sleep(kInactiveSleepMs);
    return false;
  }

  // 3. Active with a lost device.
  DeviceState device = client_.TestDevice();
  if (device != DeviceState::Ok) {
    // Any lost state but NotReset just waits for the device. NotReset is reset here, and on
    // success the textures come back and input is suppressed for a second before the front end
    // resumes.
    if (device != DeviceState::NotReset) {
      frontendRunning_ = false;
      return false;
    }
    if (!client_.ResetVideoDevice()) return false;
    if (!frontendRunning_) {
      client_.RecreateVideoTextures();
      client_.UpdateFrameTimerIfNewFrame();
      client_.SuppressInput(kReactivationInputSuppression);
      client_.ResumeFrontend();
    }
    frontendRunning_ = true;
    return false;
  }

  // 4. Active: one frame, then pacing. (The system cursor over the title bar is
  // the window manager's own on Linux, so the cursor needs no check here.)
  uint32_t frameStartUs = clock_.GetMicroseconds();
  // This only requests quitting; Run posts the quit message at the start of its next pass.
  if (shell_.IsAltF4Down()) RequestQuit();
  // Textures are recreated before the frame that draws with them, and ResumeFrontend comes only
  // after that frame.
  if (!frontendRunning_) {
    client_.RecreateVideoTextures();
    client_.UpdateFrameTimerIfNewFrame();
    client_.SuppressInput(kReactivationInputSuppression);
  }
  if (runFrame) RunFrame();
  if (!frontendRunning_) {
    client_.ResumeFrontend();
    frontendRunning_ = true;
  }
  Pace(frameStartUs);
  return false;
}

void MainLoop::WaitTick() {
  platform::ShellEvent event;
  if (shell_.PollEvent(&event)) {
    HandleEvent(event);
    return;
  }
  if (!active_) {
    sleeper_.Sleep(kInactiveSleepMs);
    return;
  }
  sleeper_.Sleep(FrameTargetMs(GetShellProcessorCount(), client_.IsFullscreen(), client_.RefreshRate()));
}

void MainLoop::HoldFrameRate(double framesPerSecond) {
  // Rounded to the nearest microsecond: 60 fps gives 16667. Clearing heldScheduled_ makes the next
  // paced frame start a fresh schedule.
  heldPeriodUs_ = framesPerSecond > 0.0 ? static_cast<uint32_t>(1e6 / framesPerSecond + 0.5) : 0;
  heldScheduled_ = false;
}

void MainLoop::PaceHeld(uint32_t frameStartUs) {
  // The first held frame fixes the schedule's origin, and each call moves it one period on. Frames
  // keep to a fixed grid rather than to their own durations.
  if (!heldScheduled_) {
    heldNextUs_ = frameStartUs;
    heldScheduled_ = true;
  }
  heldNextUs_ += heldPeriodUs_;
  const uint32_t now = clock_.GetMicroseconds();
  // Signed: the schedule and the clock are within a few periods of each other.
  const int32_t ahead = static_cast<int32_t>(heldNextUs_ - now);
  // Sleeps whole milliseconds only, so 16667 us ahead sleeps 16 ms, and under 1 ms ahead does not
  // sleep. Behind by less than a period, the next frame starts at once without sleeping.
  if (ahead >= 1000) {
    sleeper_.Sleep(static_cast<uint32_t>(ahead) / 1000u);
  } else if (ahead < 0 && -static_cast<int64_t>(ahead) > static_cast<int64_t>(heldPeriodUs_)) {
    heldNextUs_ = now;  // far behind: no run of short frames to catch up
  }
}

void MainLoop::Pace(uint32_t frameStartUs) {
  if (heldPeriodUs_ > 0) {
    PaceHeld(frameStartUs);
    return;
  }
  uint32_t target = FrameTargetMs(GetShellProcessorCount(), client_.IsFullscreen(), client_.RefreshRate());
  // An unsigned difference of microsecond readings: the clock's wrap never makes a long sleep.
  uint32_t elapsedMs = MicrosecondsBetween(frameStartUs, clock_.GetMicroseconds()) / 1000u;
  uint32_t sleepMs = FrameSleepMs(target, elapsedMs);
  if (sleepMs) sleeper_.Sleep(sleepMs);
}

void MainLoop::HandleEvent(const platform::ShellEvent& event) {
  using platform::ShellEventType;
  switch (event.type) {
    case ShellEventType::WindowClose:
      RequestQuit();
      PostQuitMessage(0);
      break;
    case ShellEventType::Minimized:
      active_ = false;
      minimised_ = true;
      break;
    case ShellEventType::Restored:
      active_ = true;
      minimised_ = false;
      shell_.ShowSystemCursor(false);
      break;
    case ShellEventType::FocusGained:
      // Focus coming back to a minimised window does not activate it; only Restored does.
      if (!minimised_) {
        shell_.ShowSystemCursor(false);
        active_ = true;
      }
      break;
    case ShellEventType::FocusLost:
      active_ = false;
      break;
    case ShellEventType::KeyDown:
      // Text arrives separately and never for Enter or Backspace, so nothing
      // needs swallowing here.
      GetTypedText().erasePressed = event.key == platform::ShellKey::Backspace;
      break;
    case ShellEventType::TextInput: {
      // Only the last code point of the event becomes lastCharacter, but the whole text joins the
      // queue while it is open. An empty text changes nothing.
      std::string last = LastCodePoint(event.text);
      if (!last.empty()) {
        GetTypedText().lastCharacter = last;
        GetTypedText().characterTyped = true;
        if (GetTypedText().queueOpen) GetTypedText().queue += event.text;
      }
      break;
    }
    case ShellEventType::AudioDeviceAdded:
    case ShellEventType::AudioDeviceRemoved:
      client_.OnAudioDeviceEvent(event);
      break;
    default:
      break;
  }
}

int MainLoop::Run() {
  // The previous loop is put back on leaving, so a nested Run hands load ticks back to the outer
  // loop when it ends.
  MainLoop* previous = g_currentLoop;
  SetCurrentMainLoop(this);
  for (;;) {
    if (IsQuitRequested()) PostQuitMessage(0);
    if (FrameTick(true)) break;
  }
  SetCurrentMainLoop(previous);
  return QuitExitCode();
}

void SetCurrentMainLoop(MainLoop* loop) {
  g_currentLoop = loop;
  // Records the calling thread, which RunLoadTick and RunMessageTick compare against.
  g_loopThread = std::this_thread::get_id();
}

void RunLoadTick() {
  // Off the loop's thread this returns without pumping any events.
  if (!g_currentLoop || std::this_thread::get_id() != g_loopThread) return;
  g_currentLoop->FrameTick(true);
}

void RunMessageTick() {
  // Without a loop it still waits one windowed frame target, so a caller's wait loop does not
  // spin.
  if (!g_currentLoop || std::this_thread::get_id() != g_loopThread) {
    platform::SleepMilliseconds(kWindowedTargetMs);
    return;
  }
  g_currentLoop->WaitTick();
}

bool IsMainWindowActive() { return !g_currentLoop || g_currentLoop->IsActive(); }
