// Raw time sources under the program clock, and sleeping.
//
// The program clock (app/clock.h) is built on a high-resolution counter checked
// against a millisecond tick count. On Linux both come from CLOCK_MONOTONIC; the
// interface keeps them apart so tests can make them disagree.
#pragma once

#include <cstdint>

namespace platform {

class TimeSource {
 public:
  virtual ~TimeSource() = default;
  // Counts per second of the high-resolution counter; false when there is none.
  virtual bool QueryCounterFrequency(int64_t* countsPerSecond) = 0;
  virtual int64_t QueryCounter() = 0;
  // Milliseconds since some fixed point, wrapping at 2^32 (GetTickCount).
  virtual uint32_t TickCountMs() = 0;
  // Milliseconds of the coarse timer used before the counter is set up (timeGetTime).
  virtual uint32_t CoarseTimeMs() = 0;
};

// CLOCK_MONOTONIC at 1,000,000 counts per second. Safe from any thread.
TimeSource& SystemTimeSource();

// Sleeps the calling thread; 0 returns at once.
void SleepMilliseconds(uint32_t ms);

// Sleeping as an object, so loops that pace themselves can be tested.
class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual void Sleep(uint32_t ms) = 0;
};
Sleeper& SystemSleeper();

}  // namespace platform
