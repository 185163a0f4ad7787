#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "content/content_database.h"
#include "frontend/flow/song_wheel.h"

namespace {

using Frontend::SongBarrel;
using Frontend::SongBarrelInput;

constexpr float kFrame = 1.0f / 60.0f;

struct Wheel {
  explicit Wheel(int count) : songs(count) {
    for (int i = 0; i < count; ++i) {
      songs[i].id = std::to_string(i);
      barrel.AddItem(nullptr, &songs[i]);
    }
    barrel.Reset();
  }
  // The list position of the front song, -1 for none.
  int Front() const {
    const Song* song = barrel.GetCurrentSong();
    return song ? static_cast<int>(song - songs.data()) : -1;
  }
  std::array<int, SongBarrel::kSlotCount> Items() const {
    std::array<int, SongBarrel::kSlotCount> items;
    for (int i = 0; i < SongBarrel::kSlotCount; ++i) items[i] = barrel.GetSlot(i).item;
    return items;
  }
  // Updates until the wheel rests; false when it never does.
  bool Settle(float dt = kFrame) {
    for (int frame = 0; frame < 10000; ++frame) {
      barrel.Update(dt);
      if (!barrel.IsMoving()) return true;
    }
    return false;
  }
  // Turns by whole slots (positive forward) in small frames, then settles.
  void TurnSlots(int slots) {
    for (int i = 0; i < std::abs(slots) * 3; ++i) {
      if (slots > 0) {
        barrel.TurnForward(0.1f, 1.0f);  // 10 degrees
      } else {
        barrel.TurnBack(0.1f, 1.0f);
      }
      barrel.Update(0.1f);  // the frame of the turn: no settling
    }
    ASSERT_TRUE(Settle());
  }

  std::vector<Song> songs;
  SongBarrel barrel;
};

TEST(SongWheelFill, SlotsShowTheListAroundTheFirstSongInFront) {
  struct Case {
    int count;
    std::array<int, 6> items;  // slots at 0, 30 .. 150 degrees
    int front;
  } cases[] = {
      {0, {-1, -1, -1, -1, -1, -1}, -1}, {1, {0, 0, 0, 0, 0, 0}, 0}, {2, {1, 0, 1, 0, 1, 0}, 0},
      {3, {0, 1, 2, 0, 1, 2}, 0},        {7, {4, 5, 6, 0, 1, 2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Wheel wheel(c.count);
    EXPECT_EQ(wheel.Items(), c.items);
    EXPECT_EQ(wheel.barrel.GetFrontSlot(), 3);
    EXPECT_EQ(wheel.Front(), c.front);
    EXPECT_EQ(wheel.barrel.GetCurrentTexture(), nullptr);
  }
}

TEST(SongWheelTurning, WholeSlotTurnsBringTheNextOrPreviousSongToTheFront) {
  struct Case {
    int count;
    std::vector<int> turns;  // whole slots, positive forward
    int front;
  } cases[] = {
      {7, {1}, 1},     {7, {6}, 6},  {7, {7}, 0},                // past the last song to the first
      {7, {-1}, 6},                                              // back from the first to the last
      {7, {3, -5}, 5}, {7, {10}, 3}, {3, {-4}, 2}, {2, {1}, 1},  // two songs swap every slot
      {2, {2}, 0},     {2, {-1}, 1}, {1, {1}, 0},                // one song never leaves the front
      {1, {-4}, 0},    {0, {3}, -1},                             // nothing to show, nothing breaks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " songs, " << c.turns.size() << " turns");
    Wheel wheel(c.count);
    for (int turn : c.turns) wheel.TurnSlots(turn);
    EXPECT_EQ(wheel.Front(), c.front);
  }
}

// However the wheel is turned, the slots in angle order show consecutive songs,
// every angle stays within the visible half, and it settles on a song.
TEST(SongWheelTurning, RandomTurnsKeepTheSlotsInListOrder) {
  for (int count : {1, 2, 3, 5, 7, 40}) {
    SCOPED_TRACE(count);
    Wheel wheel(count);
    std::mt19937 random(1234u + static_cast<unsigned>(count));
    std::uniform_real_distribution<float> frame(0.001f, 0.5f);  // long frames too
    std::uniform_real_distribution<float> speed(0.1f, 1.5f);
    for (int i = 0; i < 500; ++i) {
      if (random() % 2) {
        wheel.barrel.TurnForward(frame(random), speed(random));
      } else {
        wheel.barrel.TurnBack(frame(random), speed(random));
      }
      std::array<int, 6> byAngle = {0, 1, 2, 3, 4, 5};
      std::sort(byAngle.begin(), byAngle.end(),
                [&](int a, int b) { return wheel.barrel.GetSlot(a).angle < wheel.barrel.GetSlot(b).angle; });
      for (int k = 0; k < 6; ++k) {
        const auto& slot = wheel.barrel.GetSlot(byAngle[k]);
        ASSERT_GE(slot.angle, 0.0f);
        ASSERT_LE(slot.angle, 180.0f);
        if (k > 0) {
          const int before = wheel.barrel.GetSlot(byAngle[k - 1]).item;
          ASSERT_EQ(slot.item, (before + 1) % count) << "after turn " << i;
        }
      }
    }
    const std::array<int, 6> items = wheel.Items();
    ASSERT_TRUE(wheel.Settle());
    EXPECT_EQ(wheel.Items(), items);
    EXPECT_GE(wheel.Front(), 0);
  }
}

TEST(SongWheelSettling, RestsOnTheNearestSlotWithoutRefillsFromAnyAngle) {
  for (float dt : {kFrame, 0.05f, 0.5f, 1.0f}) {  // long frames must not overshoot
    for (float offset = 0.0f; offset < 30.0f; offset += 0.7f) {
      SCOPED_TRACE(testing::Message() << "dt " << dt << " offset " << offset);
      Wheel wheel(7);
      std::array<float, 6> angles;
      for (int i = 0; i < 6; ++i) angles[i] = offset + 30.0f * static_cast<float>(i);
      wheel.barrel.SetAnglesForTests(angles);
      const int nearest = offset <= 15.0f ? 3 : 2;  // the slot that was nearest to 90
      const std::array<int, 6> items = wheel.Items();
      ASSERT_TRUE(wheel.Settle(dt));
      EXPECT_EQ(wheel.Items(), items);
      EXPECT_EQ(wheel.barrel.GetFrontSlot(), nearest);
      EXPECT_NEAR(wheel.barrel.GetSlot(nearest).angle, 90.0f, SongBarrel::kRestTolerance);
      for (int i = 0; i < 6; ++i) {
        EXPECT_GE(wheel.barrel.GetSlot(i).angle, 0.0f);
        EXPECT_LE(wheel.barrel.GetSlot(i).angle, 180.0f + SongBarrel::kRestTolerance);
      }
    }
  }
}

TEST(SongWheelSettling, NoSettlingInAFrameThatTurned) {
  Wheel wheel(7);
  wheel.barrel.TurnForward(0.05f, 1.0f);  // 5 degrees
  const float turned = wheel.barrel.GetSlot(3).angle;
  wheel.barrel.Update(kFrame);
  EXPECT_FLOAT_EQ(wheel.barrel.GetSlot(3).angle, turned);
  EXPECT_TRUE(wheel.barrel.IsMoving());
  wheel.barrel.Update(kFrame);  // no turn since: settles back towards 90
  EXPECT_GT(wheel.barrel.GetSlot(3).angle, turned);
}

TEST(SongWheelLayout, FrontSlotIsDoubleSizeAndShrinksToNormalNearby) {
  struct Case {
    float angle;
    float scale;
    float tilt;
  } cases[] = {
      {90.0f, 2.0f, 0.0f}, {0.0f, 1.0f, 90.0f}, {180.0f, 1.0f, -90.0f}, {30.0f, 1.0f, 67.5f}, {150.0f, 1.0f, -66.6667f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Wheel wheel(7);
    wheel.barrel.SetAnglesForTests({c.angle, 0, 0, 0, 0, 0});
    const auto& slot = wheel.barrel.GetSlot(0);
    EXPECT_NEAR(slot.scale, c.scale, 1e-4f);
    EXPECT_NEAR(slot.tiltX, c.tilt, 1e-3f);
    EXPECT_NEAR(std::hypot(slot.x, slot.y), SongBarrel::kRadius, 1e-4f);
  }
  // Around the front the size changes smoothly and only within a few degrees.
  Wheel wheel(7);
  float previous = 0.0f;
  for (float angle = 60.0f; angle <= 120.0f; angle += 0.05f) {
    wheel.barrel.SetAnglesForTests({angle, 0, 0, 0, 0, 0});
    const float scale = wheel.barrel.GetSlot(0).scale;
    EXPECT_GE(scale, 1.0f);
    EXPECT_LE(scale, 2.0f);
    if (angle > 60.0f) {
      EXPECT_NEAR(scale, previous, 0.05f) << angle;
    }
    if (std::fabs(angle - 90.0f) > 20.0f) {
      EXPECT_FLOAT_EQ(scale, 1.0f) << angle;
    }
    previous = scale;
  }
}

TEST(SongWheelLayout, SlotsAreDrawnFromFarToNear) {
  for (float offset : {0.0f, 7.0f, 14.0f, 16.0f, 29.0f}) {
    SCOPED_TRACE(offset);
    Wheel wheel(7);
    std::array<float, 6> angles;
    for (int i = 0; i < 6; ++i) angles[i] = offset + 30.0f * static_cast<float>(i);
    wheel.barrel.SetAnglesForTests(angles);
    const auto order = wheel.barrel.GetDrawOrder();
    std::array<bool, 6> seen = {};
    for (int k = 0; k < 6; ++k) {
      seen[order[k]] = true;
      if (k > 0) {
        EXPECT_GE(wheel.barrel.GetSlot(order[k - 1]).x, wheel.barrel.GetSlot(order[k]).x);
      }
    }
    EXPECT_EQ(seen, (std::array<bool, 6>{true, true, true, true, true, true}));
    EXPECT_EQ(order[5], wheel.barrel.GetFrontSlot());  // the front is drawn last, over the rest
  }
}

TEST(SongWheelLayout, DrawQuadsGoFarToNearWithTheFrontCoverDoubled) {
  Wheel wheel(7);
  const auto quads = wheel.barrel.GetDrawQuads();
  ASSERT_EQ(quads.size(), 6u);
  for (size_t k = 1; k < quads.size(); ++k) EXPECT_GE(quads[k].z, quads[k - 1].z);  // nearer is less negative
  EXPECT_EQ(quads.back().slot, wheel.barrel.GetFrontSlot());
  EXPECT_NEAR(quads.back().z, -12.7f + 3.8f, 1e-3f);
  EXPECT_NEAR(quads.back().width, 2.0f * 1.96f, 1e-4f);
  EXPECT_NEAR(quads.back().height, 2.0f * 1.71f, 1e-4f);
  EXPECT_NEAR(quads.front().width, 1.96f, 1e-4f);
  EXPECT_TRUE(Wheel(0).barrel.GetDrawQuads().empty());  // an empty wheel draws nothing

  const auto viewport = SongBarrel::GetViewport(1280.0f, 720.0f);
  EXPECT_FLOAT_EQ(viewport.x, 38.4f);
  EXPECT_FLOAT_EQ(viewport.y, 90.0f);
  EXPECT_FLOAT_EQ(viewport.width, 1203.2f);
  EXPECT_FLOAT_EQ(viewport.height, 468.0f);
  wheel.barrel.Reset(true);
  EXPECT_FLOAT_EQ(wheel.barrel.GetAspect(), 16.0f / 9.0f);
  wheel.barrel.Reset(false);
  EXPECT_FLOAT_EQ(wheel.barrel.GetAspect(), 4.0f / 3.0f);
}

TEST(SongWheelInput, EachInputTurnsItsWayAtItsSpeed) {
  struct Case {
    const char* what;
    SongBarrelInput input;
    float degrees;  // change of every angle in one 0.1 s frame
  } cases[] = {
      {"up", {true, false, 0.0f, false, false}, 15.0f},
      {"down", {false, true, 0.0f, false, false}, -15.0f},
      {"stick full up", {false, false, -1.0f, false, false}, 15.0f},
      {"stick full down", {false, false, 1.0f, false, false}, -15.0f},
      {"stick half down", {false, false, 0.65f, false, false}, -3.75f},
      {"stick in the dead zone", {false, false, 0.29f, false, false}, 0.0f},
      {"top arrow", {false, false, 0.0f, true, false}, 1.875f},
      {"bottom arrow", {false, false, 0.0f, false, true}, -1.875f},
      {"nothing", {}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Wheel wheel(7);
    wheel.barrel.SetAnglesForTests({40, 70, 100, 130, 160, 170});  // no wrap within 20 degrees
    wheel.barrel.Step(0.1f, c.input);
    EXPECT_NEAR(wheel.barrel.GetSlot(1).angle - 70.0f, c.degrees, 1e-3f);
    EXPECT_EQ(wheel.barrel.IsMoving(), c.degrees != 0.0f);
  }
}

// Each press brings exactly the next (or previous) song to the front, from
// rest, from part way through settling and whatever the frame time; a key
// held on turns on and settles to the nearest slot, as it always did.
TEST(SongWheelInput, EachPressBringsExactlyOneSongAndAHeldKeyTurnsOnAsBefore) {
  struct Case {
    const char* what;
    float offset;              // degrees every slot is turned back from rest when the presses come
    std::vector<int> presses;  // per input frame
    int heldFrames;            // frames Down is held from the first press on
    int front;                 // the song in front at rest, from song 0
  } cases[] = {
      {"a tap of Down", 0.0f, {1}, 0, 1},
      {"a tap of Up", 0.0f, {-1}, 0, 6},
      {"three taps", 0.0f, {1, 1, 1}, 0, 3},
      {"two taps in one frame", 0.0f, {2}, 0, 2},
      {"Down and Up", 0.0f, {1, -1}, 0, 0},
      {"a tap while settling back to song 0", 12.0f, {1}, 0, 1},
      {"a tap while settling on to the song before", 20.0f, {1}, 0, 0},
      {"a press held 0.08 s", 0.0f, {1}, 5, 1},
      {"Down held 34 frames: 85 degrees, settling on the nearest slot as before", 0.0f, {1}, 34, 3},
  };
  for (float dt : {kFrame, 0.1f, 0.5f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", frames of " << dt << " s");
      if (c.heldFrames > 0 && dt != kFrame) continue;  // a hold is counted in 60 Hz frames
      Wheel wheel(7);
      std::array<float, 6> angles;
      for (int i = 0; i < 6; ++i) angles[i] = 30.0f * static_cast<float>(i) + c.offset;
      wheel.barrel.SetAnglesForTests(angles);
      const int frames = std::max(static_cast<int>(c.presses.size()), c.heldFrames);
      for (int frame = 0; frame < frames; ++frame) {
        SongBarrelInput input;
        input.down = frame < c.heldFrames;
        input.presses = frame < static_cast<int>(c.presses.size()) ? c.presses[frame] : 0;
        wheel.barrel.Step(dt, input);
        wheel.barrel.Update(dt);
      }
      ASSERT_TRUE(wheel.Settle(dt));
      EXPECT_EQ(wheel.Front(), c.front);
      EXPECT_NEAR(wheel.barrel.GetSlot(wheel.barrel.GetFrontSlot()).angle, 90.0f, SongBarrel::kRestTolerance);
    }
  }
}

TEST(SongWheelSound, FastTurningTicksAtItsIntervalAndSlowTurningIsSilent) {
  for (float speed : {1.5f, 1.2f, 1.0f, SongBarrel::kArrowSpeed}) {
    SCOPED_TRACE(speed);
    Wheel wheel(7);
    std::vector<float> ticks;
    float now = 0.0f;
    wheel.barrel.SetTickSound([&] { ticks.push_back(now); });
    for (int frame = 0; frame < 120; ++frame, now += kFrame) wheel.barrel.TurnForward(kFrame, speed);
    if (speed <= 1.0f) {
      EXPECT_TRUE(ticks.empty());
      continue;
    }
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front(), 0.0f);  // at once the first time
    for (size_t i = 1; i < ticks.size(); ++i) {
      EXPECT_GE(ticks[i] - ticks[i - 1], SongBarrel::kTickInterval - 1e-4f);
      EXPECT_LT(ticks[i] - ticks[i - 1], SongBarrel::kTickInterval + kFrame + 1e-4f);
    }
  }
}

TEST(SongWheelItems, ClearEmptiesTheSlotsAndFindItemFallsBackToTheFirst) {
  Wheel wheel(7);
  EXPECT_EQ(wheel.barrel.FindItem(5), 5);
  EXPECT_EQ(wheel.barrel.FindItem(70), 0);
  wheel.barrel.Clear();
  EXPECT_EQ(wheel.barrel.GetCurrentSong(), nullptr);
  EXPECT_EQ(wheel.Items(), (std::array<int, 6>{-1, -1, -1, -1, -1, -1}));
  wheel.barrel.TurnForward(1.0f, 1.5f);
  EXPECT_EQ(wheel.barrel.GetCurrentSong(), nullptr);
}

}  // namespace
