#include "app/clock.h"

namespace {

// a * b / c without overflow for counters of any frequency (a ns counter
// overflows a 64-bit a * 1000000 after 2.5 hours).
int64_t MulDiv(int64_t a, int64_t b, int64_t c) { return static_cast<int64_t>(static_cast<__int128>(a) * b / c); }

}  // namespace

ProgramClock::ProgramClock(platform::TimeSource& source) : source_(source) {}

void ProgramClock::Init() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (counterAvailable_) return;
  int64_t frequency = 0;
  if (source_.QueryCounterFrequency(&frequency) && frequency > 0) {
    frequency_ = frequency;
    counterStart_ = source_.QueryCounter();
    counterAvailable_ = true;
  }
  ticksAtStart_ = source_.TickCountMs();
  lastElapsed_ = 0;
}

uint32_t ProgramClock::GetMicroseconds() {
  if (!counterAvailable_) {
    // The coarse timer in whole milliseconds, kept to its low 32 bits in microseconds.
    uint64_t micros = static_cast<uint64_t>(source_.CoarseTimeMs()) * 1000u;
    return static_cast<uint32_t>(micros);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t elapsed = source_.QueryCounter() - counterStart_;
  int64_t counterMs = MulDiv(elapsed, 1000, frequency_);
  int32_t drift = static_cast<int32_t>(ticksAtStart_ + static_cast<uint32_t>(counterMs) - source_.TickCountMs());
  if (drift < -100 || drift > 100) {
    // The counter leapt: pull it back to the tick count, but never by more than
    // the time since the previous reading, so the clock never runs backwards.
    int64_t correction = MulDiv(drift, frequency_, 1000);
    int64_t sinceLast = elapsed - lastElapsed_;
    if (sinceLast < correction) correction = sinceLast;
    counterStart_ += correction;
    elapsed -= correction;
  }
  lastElapsed_ = elapsed;
  return static_cast<uint32_t>(static_cast<uint64_t>(MulDiv(elapsed, 1000000, frequency_)));
}

uint32_t ProgramClock::UpdateFrameTimer() {
  uint32_t now = GetMicroseconds();
  frameDelta_ = static_cast<float>(MicrosecondsBetween(lastClock_, now)) * 1e-6f;
  lastClock_ = now;
  totalTime_ += frameDelta_;
  return now;
}

float ProgramClock::GetFrameDelta() const { return frameDelta_ <= kMaxFrameDelta ? frameDelta_ : kMaxFrameDelta; }

ProgramClock& TheProgramClock() {
  static ProgramClock clock(platform::SystemTimeSource());
  return clock;
}

void InitTimer() { TheProgramClock().Init(); }
uint32_t GetMicroseconds() { return TheProgramClock().GetMicroseconds(); }
uint32_t UpdateFrameTimer() { return TheProgramClock().UpdateFrameTimer(); }
float GetFrameDelta() { return TheProgramClock().GetFrameDelta(); }
