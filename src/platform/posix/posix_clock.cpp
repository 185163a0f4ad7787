// CLOCK_MONOTONIC stands in for the performance counter, the tick count and the
// multimedia timer; clock_nanosleep for Sleep.
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace platform {
namespace {

// Microseconds on a clock that does not go backwards, from an unspecified fixed point; for example
// 2 s and 500000 ns give 2000500. If clock_gettime fails, ts stays zeroed and the result is 0.
uint64_t MonotonicMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

class MonotonicTimeSource final : public TimeSource {
 public:
  // The counter counts microseconds, so the frequency is a fixed one million and the query cannot
  // fail.
  bool QueryCounterFrequency(int64_t* countsPerSecond) override {
    *countsPerSecond = 1000000;
    return true;
  }
  int64_t QueryCounter() override { return static_cast<int64_t>(MonotonicMicros()); }
  // Both truncate to 32 bits and wrap after about 49.7 days, so only unsigned differences stay
  // right.
  uint32_t TickCountMs() override { return static_cast<uint32_t>(MonotonicMicros() / 1000u); }
  uint32_t CoarseTimeMs() override { return static_cast<uint32_t>(MonotonicMicros() / 1000u); }
};

class SystemSleeperImpl final : public Sleeper {
 public:
  void Sleep(uint32_t ms) override { SleepMilliseconds(ms); }
};

}  // namespace

TimeSource& SystemTimeSource() {
  static MonotonicTimeSource source;
  return source;
}

// A zero wait returns without a system call.
void SleepMilliseconds(uint32_t ms) {
  if (ms == 0) return;
  timespec ts{};
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  // On EINTR the call writes the time left into ts, so the loop sleeps only the rest; 1500 ms
  // starts as 1 s and 500000000 ns.
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &ts, &ts) == EINTR) {}
}

Sleeper& SystemSleeper() {
  static SystemSleeperImpl sleeper;
  return sleeper;
}

}  // namespace platform
