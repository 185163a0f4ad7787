// The program clock and the frame timer over a settable time source.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/clock.h"
#include "platform/fake/fake_clock.h"

namespace {

using platform::fake::FakeTimeSource;

// Each case is one measured frame and the delta it should give; the limit is 1/30 s, so 50000 us
// and 33400 us (just over 33333.3 us) both come out as 0.0333333 s, while 20000 us, 33000 us and 0
// us pass through unchanged.
TEST(ProgramClock, FrameDeltaIsClampedToOneThirtieth) {
  struct Case {
    int64_t frameMicros;
    float expected;
  };
  const Case cases[] = {{50000, 0.033333335f}, {20000, 0.02f}, {0, 0.0f}, {33400, 0.033333335f}, {33000, 0.033f}};
  for (const Case& c : cases) {
    FakeTimeSource time;
    ProgramClock clock(time);
    clock.Init();
    // The first update marks where the measured frame starts, so the delta checked after the
    // second update covers only the advance in between.
    clock.UpdateFrameTimer();
    time.AdvanceMicros(c.frameMicros);
    clock.UpdateFrameTimer();
    EXPECT_FLOAT_EQ(clock.GetFrameDelta(), c.expected) << c.frameMicros << " us";
  }
}

TEST(ProgramClock, AFrameSpanningTheWrapGetsASmallPositiveDelta) {
  FakeTimeSource time;
  ProgramClock clock(time);
  clock.Init();
  // The clock now reads 4096 us short of the 32-bit wrap; the next advance of 0x1800 (6144 us)
  // crosses it and lands on 0x800 (2048 us), and the delta is still the true 6144 us, or 0.006144
  // s.
  time.AdvanceMicros(0xFFFFF000ll);
  clock.UpdateFrameTimer();
  time.AdvanceMicros(0x1800);
  uint32_t now = clock.UpdateFrameTimer();
  EXPECT_EQ(now, 0x800u);
  EXPECT_NEAR(clock.GetFrameDelta(), 0.006144f, 1e-6f);
}

TEST(ProgramClock, ACounterLeapIsCorrectedOnceAndTheClockNeverRunsBackwards) {
  FakeTimeSource time;
  ProgramClock clock(time);
  clock.Init();
  time.AdvanceMicros(16000);
  uint32_t before = clock.GetMicroseconds();
  EXPECT_EQ(before, 16000u);

  // The counter leaps 5 s while the tick count moves 16 ms: the clock may gain
  // at most the counts since the previous reading...
  time.counter += 5000000;
  time.tickMs += 16;
  uint32_t leap = clock.GetMicroseconds();
  EXPECT_GE(leap, before);
  // ...and is back with the tick count afterwards.
  time.AdvanceMicros(16000);
  uint32_t after = clock.GetMicroseconds();
  // 48000 is the 16000 us already read, plus the 16 ms the tick count moved during the leap, plus
  // this 16000 us advance; 2 ms of slack is allowed.
  EXPECT_NEAR(static_cast<double>(after), 48000.0, 2000.0);
  time.AdvanceMicros(16000);
  // Once the leap has been corrected, readings follow the counter exactly again.
  EXPECT_EQ(clock.GetMicroseconds() - after, 16000u);
}

TEST(ProgramClock, AStalledCounterJumpsForwardToTheTickCount) {
  FakeTimeSource time;
  ProgramClock clock(time);
  clock.Init();
  // Here the counter moves only 16 ms while the tick count moves 5 s, and the reading follows the
  // tick count to about 5000000 us.
  time.counter += 16000;
  time.tickMs += 5000;
  uint32_t now = clock.GetMicroseconds();
  EXPECT_NEAR(static_cast<double>(now), 5000000.0, 2000.0);
}

TEST(ProgramClock, WithoutACounterTheCoarseTimerStepsInMilliseconds) {
  FakeTimeSource time;
  // With no counter, readings are the coarse millisecond value times 1000, so 7 ms reads 7000 us.
  time.hasCounter = false;
  time.coarseMs = 7;
  ProgramClock clock(time);
  clock.Init();
  EXPECT_EQ(clock.GetMicroseconds(), 7000u);
  time.coarseMs = 8;
  EXPECT_EQ(clock.GetMicroseconds(), 8000u);
}

TEST(ProgramClock, ANanosecondCounterHoursIntoTheRunDoesNotOverflow) {
  FakeTimeSource time;
  time.frequency = 1000000000;
  ProgramClock clock(time);
  clock.Init();
  // Three hours is 10.8e9 us, more than 32 bits hold, so the expected reading is that value cut to
  // 32 bits; the 1 GHz counter stands at 1.08e13 by then, and multiplying that by 1e6 would pass
  // the signed 64-bit limit of about 9.2e18.
  const int64_t threeHoursUs = 3ll * 3600 * 1000000;
  time.AdvanceMicros(threeHoursUs);
  EXPECT_EQ(clock.GetMicroseconds(), static_cast<uint32_t>(threeHoursUs));
}

TEST(ProgramClock, ConcurrentReadersCorrectALeapOnce) {
  FakeTimeSource time;
  ProgramClock clock(time);
  clock.Init();
  time.AdvanceMicros(100000);
  clock.GetMicroseconds();
  // Eight threads then read the clock at once, each one able to meet the uncorrected leap.
  time.counter += 10000000;  // a 10 s leap of the counter alone
  std::vector<std::thread> readers;
  std::vector<uint32_t> readings(8);
  for (int i = 0; i < 8; ++i) readers.emplace_back([&, i] { readings[i] = clock.GetMicroseconds(); });
  for (std::thread& t : readers) t.join();
  // Whatever order the readers ran in, the next reading is back on the tick count.
  EXPECT_NEAR(static_cast<double>(clock.GetMicroseconds()), 100000.0, 2000.0);
}

TEST(ProgramClock, SystemClockAdvances) {
  // Unlike the tests above, this one uses the process-wide clock over the real time source.
  ProgramClock& clock = TheProgramClock();
  clock.Init();
  uint32_t a = clock.GetMicroseconds();
  platform::SleepMilliseconds(2);
  EXPECT_GE(MicrosecondsBetween(a, clock.GetMicroseconds()), 2000u);
}

}  // namespace
