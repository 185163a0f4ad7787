// A settable time source and a sleeper that records and advances it.
#pragma once

#include <vector>

#include "platform/clock.h"

namespace platform::fake {

class FakeTimeSource final : public TimeSource {
 public:
  bool hasCounter = true;
  int64_t frequency = 1000000;
  int64_t counter = 0;
  uint32_t tickMs = 0;
  uint32_t coarseMs = 0;

  bool QueryCounterFrequency(int64_t* countsPerSecond) override {
    *countsPerSecond = frequency;
    return hasCounter;
  }
  int64_t QueryCounter() override { return counter; }
  uint32_t TickCountMs() override { return tickMs; }
  uint32_t CoarseTimeMs() override { return coarseMs; }

  // Moves counter, tick count and coarse timer forward together.
  void AdvanceMicros(int64_t micros) {
    counter += static_cast<int64_t>(static_cast<__int128>(micros) * frequency / 1000000);
    accumulatedMicros_ += micros;
    uint32_t wholeMs = static_cast<uint32_t>(accumulatedMicros_ / 1000);
    accumulatedMicros_ %= 1000;
    tickMs += wholeMs;
    coarseMs += wholeMs;
  }

 private:
  int64_t accumulatedMicros_ = 0;
};

// Records every sleep; when given a time source, sleeping advances it.
class RecordingSleeper final : public Sleeper {
 public:
  explicit RecordingSleeper(FakeTimeSource* time = nullptr) : time_(time) {}
  void Sleep(uint32_t ms) override {
    sleeps.push_back(ms);
    if (time_) time_->AdvanceMicros(static_cast<int64_t>(ms) * 1000);
  }
  std::vector<uint32_t> sleeps;

 private:
  FakeTimeSource* time_;
};

}  // namespace platform::fake
