// The capture thread: every 17 ms it polls both capture devices and, while
// monitoring is started, updates the microphones and the monitors with a fixed
// step. Also the busy flag a capture pass and a device refresh share.
//
// The thread is started and stopped from the main thread; the busy flag may be
// taken from any thread.
#pragma once

#include <cstdint>

namespace Audio {

// The busy flag ("microphone_capture_mutex"): a capture pass or a refresh runs.
bool TryTakeCaptureBusy();
void TakeCaptureBusy();  // waits
void ReleaseCaptureBusy();

// One pass of the capture thread: polls both devices (unless a refresh runs),
// then, while monitoring is started, updates the microphones and the monitors
// with the fixed step.
constexpr float kCaptureStep = 0.17f;  // seconds handed to the updates
constexpr uint32_t kCapturePeriodMicros = 17000;
void RunCapturePass();
// True on a thread while it runs a capture pass: a microphone read there sees
// the block being converted rather than the main thread's snapshot.
bool IsInCapturePass();
// How long to sleep after a pass that started at t0 and ended at now (both
// program-clock microseconds; the difference is taken across the wrap).
uint32_t CaptureSleepMicros(uint32_t t0, uint32_t now);
// One turn of the thread's loop on the given clock: a pass, then its sleep.
struct CaptureClock {
  uint32_t (*now)();
  void (*sleepMicros)(uint32_t micros);
};
void RunCaptureThreadTurn(const CaptureClock& clock);
bool StartCaptureThread();
void StopCaptureThread();
bool IsCaptureThreadRunning();

}  // namespace Audio
