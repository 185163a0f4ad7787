// The program clock and the frame timer.
//
// GetMicroseconds is a u32 count of microseconds that wraps after about 71.6
// minutes: every user subtracts two readings as unsigned 32-bit values and never
// converts to milliseconds before subtracting. The clock is set up once, as the
// first thing the program does, before any thread starts; InitTimer during game
// start-up then finds it ready.
//
// GetMicroseconds may be called from any thread; the frame timer belongs to the
// main thread.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/clock.h"

// Microseconds between two clock readings, across the wrap.
inline uint32_t MicrosecondsBetween(uint32_t earlier, uint32_t later) { return later - earlier; }

class ProgramClock {
 public:
  // The source must outlive the clock.
  explicit ProgramClock(platform::TimeSource& source);

  // Reads the counter frequency and the start points. Idempotent.
  void Init();
  bool IsInitialised() const { return counterAvailable_; }

  uint32_t GetMicroseconds();

  // Once per frame: the frame delta becomes the time since the previous update.
  uint32_t UpdateFrameTimer();
  // The last frame's delta in seconds, never above 1/30 s.
  float GetFrameDelta() const;

  static constexpr float kMaxFrameDelta = 1.0f / 30.0f;  // seconds

 private:
  platform::TimeSource& source_;
  std::mutex mutex_;  // the leap correction moves the shared start point
  bool counterAvailable_ = false;
  int64_t frequency_ = 0;
  int64_t counterStart_ = 0;
  uint32_t ticksAtStart_ = 0;
  int64_t lastElapsed_ = 0;
  uint32_t lastClock_ = 0;
  float frameDelta_ = 0.0f;
  float totalTime_ = 0.0f;
};

// The process-wide clock over the system time source.
ProgramClock& TheProgramClock();
void InitTimer();
uint32_t GetMicroseconds();
uint32_t UpdateFrameTimer();
float GetFrameDelta();
