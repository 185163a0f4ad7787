// The credits roll: the speed each input asks for, the loop at both ends, the
// idle time before the roll goes on, the alpha band and the headings.
#include <gtest/gtest.h>

#include <string>

#include "frontend/results/credits_screen.h"
#include "frontend/screen_manager.h"

namespace {

using Frontend::CreditGroupHeadingText;
using Frontend::CreditsInput;
using Frontend::CreditsScreen;

// OnEnterBegin runs before each test; the tests that read the groups or the roll's length depend
// on it.
class CreditsTest : public ::testing::Test {
 protected:
  CreditsTest() {
    world.screens = &manager;
    screen = std::make_unique<CreditsScreen>("Credits", world);
    screen->OnEnterBegin();
  }

  // Wheel counts notches, positive towards the user. Axis is the stick, from -1 fully up to 1
  // fully down.
  static CreditsInput Input(bool up, bool down, int wheel, float axis) {
    CreditsInput input;
    input.up = up;
    input.down = down;
    input.wheel = wheel;
    input.axis = axis;
    return input;
  }

  Frontend::ScreenManager manager;
  Frontend::ScreenWorld world;
  std::unique_ptr<CreditsScreen> screen;
};

// Full key speed is 400. Inside the stick's 0.3 dead zone a key gives full speed. At 0.65 the
// stick is 0.35 past the dead zone out of the 0.7 left; (0.35 / 0.7)² = 0.25, so the speed is 100.
// The factor 2.0408163 is 1 / 0.49.
TEST_F(CreditsTest, EachInputAsksForItsSpeed) {
  const float full = 400.0f;
  const struct {
    const char* what;
    CreditsInput input;
    float speed;
  } cases[] = {
      {"nothing: the roll", Input(false, false, 0, 0.0f), 80.0f},
      {"wheel towards the user", Input(false, false, 1, 0.0f), 2000.0f},
      {"wheel away", Input(false, false, -1, 0.0f), -2000.0f},
      {"down, stick at rest", Input(false, true, 0, 0.0f), full},
      {"down, stick at the dead zone", Input(false, true, 0, 0.3f), full},
      {"down, stick half way", Input(false, true, 0, 0.65f), full * 0.35f * 0.35f * 2.0408163f},
      {"down, stick fully down", Input(false, true, 0, 1.0f), full},
      {"up, stick at rest", Input(true, false, 0, 0.0f), -full},
      {"up, stick half way up", Input(true, false, 0, -0.65f), -full * 0.35f * 0.35f * 2.0408163f},
      {"up, stick fully up", Input(true, false, 0, -1.0f), -full},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh screen, because asking for a speed can switch the roll into manual
    // mode, which would change the next answer.
    CreditsScreen fresh("Credits", world);
    EXPECT_NEAR(fresh.SpeedFor(c.input), c.speed, 0.01f) << c.what;
  }
}

// After manual input, no input asks for speed 0 until about five seconds of Scroll have passed.
// 4.9 s plus ten more 1/30 s steps comes to about 5.23 s, after which the roll runs at 80 again.
TEST_F(CreditsTest, AfterManualScrollingTheRollStandsStillThenGoesOnAfterFiveSeconds) {
  screen->SpeedFor(Input(false, true, 0, 0.0f));
  EXPECT_TRUE(screen->IsManual());
  const float dt = 1.0f / 30.0f;
  float t = 0.0f;
  // Summing steps drifts a little, so the loop stops short of five seconds.
  for (; t < 4.9f; t += dt) {
    EXPECT_EQ(screen->SpeedFor(Input(false, false, 0, 0.0f)), 0.0f) << t;
    screen->Scroll(dt);
  }
  for (int i = 0; i < 10; ++i) screen->Scroll(dt);
  EXPECT_FALSE(screen->IsManual());
  EXPECT_EQ(screen->SpeedFor(Input(false, false, 0, 0.0f)), 80.0f);
}

TEST_F(CreditsTest, TheRollLoopsAtItsEndAndJumpsToItsEndWhenScrolledBack) {
  const float total = screen->GetTotalLength();
  ASSERT_GT(total, 1000.0f);
  EXPECT_FLOAT_EQ(screen->GetGroups().front()->y, CreditsScreen::kStartY);
  // Holding Up from the start: the roll jumps to its end and keeps going back.
  screen->SpeedFor(Input(true, false, 0, 0.0f));
  // Going back from the start puts the first group at kStartY − total, which is the end of the
  // roll, with nothing remaining.
  screen->Scroll(0.1f);
  EXPECT_FLOAT_EQ(screen->GetRemaining(), 0.0f);
  EXPECT_FLOAT_EQ(screen->GetGroups().front()->y, CreditsScreen::kStartY - total);
  // Rolling on past the last group starts again from the bottom.
  screen->SpeedFor(Input(false, false, 1, 0.0f));
  // 2000 × 0.01 s = 20 units forward from the end, which goes past the last group and wraps the
  // roll to its start.
  screen->Scroll(0.01f);
  EXPECT_FLOAT_EQ(screen->GetGroups().front()->y, CreditsScreen::kStartY);
  EXPECT_FLOAT_EQ(screen->GetRemaining(), total);
}

// Alpha rises from 0 at y 140 to 255 at y 240 and falls from 255 at y 660 to 0 at y 760; outside
// the band it stays 0. Midway, at 190 or 710, it is 127. Fade scales the result, so full alpha at
// 450 with fade 0.5 gives 127.5, kept as 127.
TEST(CreditGroup, TextFadesInAtTheBottomOfTheBandAndOutAtItsTop) {
  const struct {
    float y;
    float fade;
    int alpha;
  } cases[] = {{130.0f, 1.0f, 0},   {140.0f, 1.0f, 0},   {190.0f, 1.0f, 127}, {240.0f, 1.0f, 255}, {450.0f, 0.5f, 127},
               {660.0f, 1.0f, 255}, {710.0f, 1.0f, 127}, {760.0f, 1.0f, 0},   {770.0f, 1.0f, 0}};
  for (const auto& c : cases) EXPECT_EQ(CreditGroupHeadingText::AlphaAt(c.y, c.fade), c.alpha) << c.y;
}

// Clearing first leaves only these two groups. A key with no text stays as the heading, and an
// empty key gives an empty heading.
TEST_F(CreditsTest, HeadingsAreTheKeysTextOrTheKeyItself) {
  screen->ClearCreditGroups();
  screen->AddCreditGroup("NO_SUCH_CREDIT_KEY", {"A Name"});
  screen->AddCreditGroup("", {"Line"});
  ASSERT_EQ(screen->GetGroups().size(), 2u);
  EXPECT_EQ(screen->GetGroups()[0]->GetHeading(), "NO_SUCH_CREDIT_KEY");
  EXPECT_EQ(screen->GetGroups()[1]->GetHeading(), "");
  // A group with one line is 110 high.
  EXPECT_FLOAT_EQ(screen->GetGroups()[0]->GetHeight(), 110.0f);
  EXPECT_FLOAT_EQ(screen->GetGroups()[1]->y, 175.0f) << "125 + 50 per line below the first";
}

// Each library need only start a line, so text after its name is allowed.
TEST_F(CreditsTest, TheRollNamesTheGameAndWhatItIsBuiltWith) {
  bool licence = false, libraries = false;
  for (const auto& group : screen->GetGroups()) {
    if (group->GetHeading() == "CREDITS_LYRVAN") licence = true;
    if (group->GetHeading() == "CREDITS_LIBRARIES") {
      libraries = true;
      const auto& lines = group->GetLines();
      for (const char* library :
           {"SDL2", "libepoxy", "FFmpeg", "libpng", "Lua 5.1", "tinyxml2", "FFTW", "stb", "Inter"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
          return line.find(library) == 0;
        })) << library;
    }
  }
  EXPECT_TRUE(licence);
  EXPECT_TRUE(libraries);
}

}  // namespace
