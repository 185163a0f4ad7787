/*
 * Runs the microphone capture loop. A high-priority thread calls RunCaptureThreadTurn repeatedly;
 * each turn polls both microphone devices, updates the monitors, then sleeps out the rest of
 * kCapturePeriodMicros. A busy flag under a named lock lets other code keep a pass from polling
 * while it works on the devices, and a thread-local flag tells code whether it runs inside a pass.
 * Atomics drive start and stop, and stop waits for the thread to end.
 */
#include "audio/capture_thread.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/clock.h"
#include "app/mutex.h"
#include "app/thread.h"
#include "audio/mic_device.h"
#include "audio/mic_factory.h"
#include "audio/mic_monitor.h"
#include "audio/named_lock.h"

namespace Audio {

namespace {

using Guard = std::lock_guard<NamedLock>;

NamedLock& BusyLock() {
  // The lock is allocated and never deleted here, so it stays usable during static destruction.
  static NamedLock* lock = new NamedLock("microphone_capture_mutex");
  return *lock;
}

bool g_busy = false;  // under BusyLock

thread_local bool t_inCapturePass = false;

struct PassScope {
  PassScope() { t_inCapturePass = true; }
  ~PassScope() { t_inCapturePass = false; }
};

Thread g_captureThread;
std::atomic<bool> g_captureRunning{false};
std::atomic<bool> g_captureStop{false};

uint32_t ProgramMicros() { return GetMicroseconds(); }
void SleepMicros(uint32_t micros) { std::this_thread::sleep_for(std::chrono::microseconds(micros)); }

void CaptureThreadEntry(void*) {
  const CaptureClock clock{&ProgramMicros, &SleepMicros};
  while (!g_captureStop.load()) RunCaptureThreadTurn(clock);
}

}  // namespace

bool TryTakeCaptureBusy() {
  Guard lock(BusyLock());
  if (g_busy) return false;
  g_busy = true;
  return true;
}

void TakeCaptureBusy() {
  while (!TryTakeCaptureBusy()) std::this_thread::yield();
}

void ReleaseCaptureBusy() {
  Guard lock(BusyLock());
  g_busy = false;
}

bool IsInCapturePass() { return t_inCapturePass; }

void RunCapturePass() {
  // Marks the pass for IsInCapturePass even when the busy flag is held elsewhere.
  PassScope scope;
  // When another holder has the flag, polling is skipped for this pass rather than waited for; the
  // factory and monitors still update below.
  if (TryTakeCaptureBusy()) {
    const int monitors = GetMicMonitorCount();
    for (int i = 0; i < 2; ++i) {
      if (!GetMicDevice(i).Poll(monitors)) {
        // The first device that fails to poll marks the microphone lost and ends polling for this
        // pass.
        SetMicrophoneLost();
        break;
      }
    }
    ReleaseCaptureBusy();
  }
  if (IsMicMonitoringStarted()) {
    if (NewMicFactory* factory = GetMicFactory()) factory->Update(kCaptureStep);
    UpdateMicMonitors(kCaptureStep);
  }
}

uint32_t CaptureSleepMicros(uint32_t t0, uint32_t now) {
  // Unsigned difference: a pass across the clock's wrap is still a short pass.
  const uint32_t elapsed = MicrosecondsBetween(t0, now);
  // A pass that took as long as the period or longer sleeps 0, so the next pass starts at once.
  return elapsed < kCapturePeriodMicros ? kCapturePeriodMicros - elapsed : 0;
}

void RunCaptureThreadTurn(const CaptureClock& clock) {
  const uint32_t t0 = clock.now();
  RunCapturePass();
  clock.sleepMicros(CaptureSleepMicros(t0, clock.now()));
}

bool StartCaptureThread() {
  if (g_captureRunning.load()) return true;
  g_captureStop.store(false);
  ThreadAttributes attributes;
  std::strncpy(attributes.name, "microphone_thread", sizeof(attributes.name) - 1);
  attributes.priority = kThreadPriorityHigh;
  // Comes after the name and priority are set because it resets only the stack size.
  ThreadAttrInit(&attributes);
  if (ThreadCreate(&g_captureThread, &attributes, &CaptureThreadEntry, nullptr) != 0) {
    std::printf("Failed to start the microphone thread\n");
    return false;
  }
  g_captureRunning.store(true);
  return true;
}

void StopCaptureThread() {
  if (!g_captureRunning.load()) return;
  g_captureStop.store(true);
  // Waits for the entry function to return, which it does after its current turn once it sees the
  // stop flag; MutexDestroy then closes the handle.
  MutexLock(&g_captureThread);
  MutexDestroy(&g_captureThread);
  g_captureRunning.store(false);
}

bool IsCaptureThreadRunning() { return g_captureRunning.load(); }

}  // namespace Audio
