#include "frontend/results/skin_switch.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Frontend;

namespace {

constexpr float kFrame = 1.0f / 64.0f;  // exact in binary, so the state ends land on frames

using Event = SkinSwitch::Event;
using State = SkinSwitch::State;

TEST(SkinSwitch, FadesOutUnloadsLoadsAndFadesIn) {
  SkinSwitch change;
  change.Reset();
  ASSERT_TRUE(change.Start());
  std::vector<std::pair<int, Event>> events;  // frame, event
  for (int frame = 1; frame <= 64 * 6; ++frame) {
    const Event event = change.Update(kFrame);
    if (event != Event::None) events.emplace_back(frame, event);
  }
  const std::vector<std::pair<int, Event>> expected = {
      {128, Event::UnloadSkin}, {160, Event::LoadSkin}, {288, Event::Done}};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(change.GetState(), State::Browsing);
  EXPECT_FALSE(change.IsBusy());
}

// The black quad's alpha over each fade: from its start value to its end
// value, never turning back; nothing at all is drawn between unload and load.
TEST(SkinSwitch, BlackQuadFadesEachWayAndNothingIsDrawnWhileSwitching) {
  struct Case {
    State state;
    int first, last;
    bool rising;
  };
  const Case cases[] = {{State::FadingOut, 0, 255, true}, {State::FadingIn, 255, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.state));
    SkinSwitch change;
    change.Reset();
    change.Start();
    while (change.GetState() != c.state) change.Update(kFrame);
    EXPECT_TRUE(change.DrawsScene());
    std::vector<int> alphas = {change.BlackAlpha()};
    while (change.GetState() == c.state) {
      change.Update(kFrame);
      if (change.GetState() == c.state) alphas.push_back(change.BlackAlpha());
    }
    EXPECT_EQ(alphas.front(), c.first);
    EXPECT_NEAR(alphas.back(), c.last, 2);
    for (size_t i = 1; i < alphas.size(); ++i)
      EXPECT_TRUE(c.rising ? alphas[i] >= alphas[i - 1] : alphas[i] <= alphas[i - 1]) << i;
    if (c.state == State::FadingOut) {
      EXPECT_EQ(change.GetState(), State::Switching);
      EXPECT_FALSE(change.DrawsScene());
      EXPECT_EQ(change.BlackAlpha(), 0);
    }
  }
}

TEST(SkinSwitch, AStartWhileBusyIsIgnored) {
  SkinSwitch change;
  change.Reset();
  EXPECT_EQ(change.Update(10.0f), Event::None);  // browsing: time does not run
  ASSERT_TRUE(change.Start());
  change.Update(1.0f);
  EXPECT_FALSE(change.Start());
  EXPECT_EQ(change.Update(1.0f), Event::UnloadSkin);  // the first fade was not restarted
  EXPECT_EQ(change.BlackAlpha(), 0);
  EXPECT_EQ(change.GetState(), State::Switching);
}

}  // namespace
