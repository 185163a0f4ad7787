#include <gtest/gtest.h>

#include "app/clock.h"
#include "platform/fake/fake_clock.h"

namespace {

using platform::fake::FakeTimeSource;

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
    clock.UpdateFrameTimer();
    time.AdvanceMicros(c.frameMicros);
    clock.UpdateFrameTimer();
    EXPECT_FLOAT_EQ(clock.GetFrameDelta(), c.expected) << c.frameMicros << " us";
  }
}
}  // namespace
