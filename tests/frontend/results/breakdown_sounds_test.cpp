/*
 * Tests BreakdownSounds, which turns each frame of the score count and of the ranking reveal into
 * a list of sound event ids. OnTallyFrame takes the tally's stage, which players counted in that
 * frame and the frame time. OnRankingFrame takes the elapsed time, each player's category and
 * whether player 2 is shown. One instance remembers what it has already played, so frames are fed
 * in order, and Reset starts a new visit.
 */
#include "frontend/results/breakdown_sounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/sound_events.h"

using namespace Frontend;

namespace {

using Events = std::vector<int>;
// A 60 Hz frame, long enough that the basic counting sound is never held back by its spacing.
constexpr float kDt = 1.0f / 60.0f;

// Builds a tally frame at a stage with the per-player counted flags.
ScoreTally::Frame FrameOf(int stage, bool p1, bool p2) {
  ScoreTally::Frame f;
  f.stage = stage;
  f.counted[0] = p1;
  f.counted[1] = p2;
  return f;
}

TEST(BreakdownSounds, CountingPlaysOneSoundAFrame) {
  struct Case {
    const char* name;
    std::vector<ScoreTally::Frame> frames;
    std::vector<Events> expected;
  };
  using namespace SoundEvent;
  // At stage 0 each frame with any counting plays one BasicScore. Stages 1 to 3 map to Bonus2/Cal2
  // through Bonus4/Cal4, with one Cal sound each counting frame. Each player's bonus plays once:
  // player 1's first, and player 2's on the first frame player 2 counts alone. Stage 4 plays
  // nothing.
  const Case cases[] = {
      {"basic, both counting",
       {FrameOf(0, true, true), FrameOf(0, false, true), FrameOf(0, false, false)},
       {{BasicScore}, {BasicScore}, {}}},
      {"bonus once per player, player 1 first",
       {FrameOf(1, true, true), FrameOf(1, true, true), FrameOf(1, false, true), FrameOf(1, false, true)},
       {{Bonus2, Cal2}, {Cal2}, {Bonus2, Cal2}, {Cal2}}},
      {"each stage its own bonus",
       {FrameOf(2, true, false), FrameOf(3, true, false), FrameOf(3, true, false)},
       {{Bonus3, Cal3}, {Bonus4, Cal4}, {Cal4}}},
      {"nothing counted, nothing played", {FrameOf(2, false, false), FrameOf(4, true, true)}, {{}, {}}},
  };
  for (const Case& c : cases) {
    BreakdownSounds sounds;
    std::vector<Events> got;
    for (const ScoreTally::Frame& f : c.frames) got.push_back(sounds.OnTallyFrame(f, kDt));
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(BreakdownSounds, BasicCountingSoundIsSpacedAtVeryHighFrameRates) {
  BreakdownSounds sounds;
  int played = 0;
  // Only player 1 counts, so each frame that passes the gap adds exactly one event.
  for (int i = 0; i < 100; ++i) played += int(sounds.OnTallyFrame(FrameOf(0, true, false), 0.001f).size());
  EXPECT_EQ(played, 25);  // every fourth millisecond frame passes the 3.125 ms gap
}

TEST(BreakdownSounds, CrownsThenTheCategorySoundOncePerVisit) {
  using namespace SoundEvent;
  // Category 3 leads to three crowns and Star3, category 2 to two crowns and Star2.
  const int categories[kTallyPlayers] = {3, 2};
  BreakdownSounds sounds;
  std::vector<Events> got;
  // The crowns come two at 1.15 s, two at 1.25 s and one at 1.35 s, so 3 + 2 = 5 Star sounds in
  // all. At 1.75 s each player's category sound follows, player 1's first.
  for (float t : {1.05f, 1.15f, 1.25f, 1.35f, 1.45f, 1.75f, 2.0f})
    got.push_back(sounds.OnRankingFrame(t, categories, true));
  const std::vector<Events> expected = {{}, {Star, Star}, {Star, Star}, {Star}, {}, {Star3, Star2}, {}};
  EXPECT_EQ(got, expected);
  // Solo: the hidden second player plays nothing.
  BreakdownSounds solo;
  // A first call late in the reveal plays everything due at once: player 1's three crowns and then
  // Star3, with nothing for the hidden player.
  EXPECT_EQ(solo.OnRankingFrame(2.0f, categories, false), (Events{Star, Star, Star, Star3}));
  // A new visit plays them again.
  sounds.Reset();
  EXPECT_EQ(sounds.OnRankingFrame(2.0f, categories, false), (Events{Star, Star, Star, Star3}));
}

}  // namespace
