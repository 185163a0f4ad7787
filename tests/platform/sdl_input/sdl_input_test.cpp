// Keys and buttons from the real SDL window: a tap that goes down and up
// between two reads (a long frame, a file opening) is still seen once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/input.h"
#include "platform/shell.h"

namespace {

using Clock = std::chrono::steady_clock;
// Only a hung X server or window runs out of this: a loaded machine may keep
// xdotool or the window's events waiting for seconds.
constexpr auto kGiveUp = std::chrono::seconds(60);

class SdlInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::SdlShell().CreateGameWindow("Brisel Lyrvan", 640, 480));
    platform::SdlShell().ShowGameWindow();
    platform::SystemInputDevices().Open();
  }
  void TearDown() override {
    platform::SystemInputDevices().Close();
    platform::SdlShell().DestroyGameWindow();
  }

  // Drains the queue as a frame does before it reads the devices.
  static void Pump() {
    platform::ShellEvent event;
    while (platform::SdlShell().PollEvent(&event)) {}
  }

  static bool WaitForFocus() {
    const auto end = Clock::now() + kGiveUp;
    platform::KeyboardState keys;
    while (Clock::now() < end) {
      Pump();
      if (platform::SystemInputDevices().ReadKeyboard(&keys)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Runs an xdotool command against the X server with F4 (a key the devices
  // do not read) pressed after it, and drains the queue until that F4 has come
  // through: the X server hands a window its events in order, so by then the
  // whole tap is in, as if a frame had run longer than it. No reads happen in
  // between, however many drains the wait takes.
  static bool Tap(const char* command) {
    if (std::system((std::string(command) + " key F4").c_str()) != 0) return false;
    const auto end = Clock::now() + kGiveUp;
    platform::ShellEvent event;
    while (Clock::now() < end) {
      while (platform::SdlShell().PollEvent(&event)) {
        if (event.type == platform::ShellEventType::KeyDown && event.key == platform::ShellKey::F4) {
          Pump();
          return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a poll, not a guess at the delay
    }
    return false;
  }
};

TEST_F(SdlInput, AKeyTappedBetweenTwoReadsIsDownForOneRead) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run -a)";
  ASSERT_TRUE(WaitForFocus()) << "the window never took the keyboard";
  ASSERT_TRUE(Tap("xdotool key Return"));

  platform::KeyboardState keys;
  ASSERT_TRUE(platform::SystemInputDevices().ReadKeyboard(&keys));
  EXPECT_TRUE(keys.IsDown(platform::InputKey::Return));
  EXPECT_FALSE(keys.IsDown(platform::InputKey::Escape));
  Pump();
  ASSERT_TRUE(platform::SystemInputDevices().ReadKeyboard(&keys));
  EXPECT_FALSE(keys.IsDown(platform::InputKey::Return)) << "a tap is one press, not a held key";
}

// Regression: keys were kept as one "went down" bit each between reads, so a
// key pressed twice while a frame ran long (a script's quick keys, a loaded
// machine) was handed over once. Every press now comes in order.
TEST_F(SdlInput, EveryKeyPressedBetweenTwoReadsIsHandedOverInOrder) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run -a)";
  ASSERT_TRUE(WaitForFocus()) << "the window never took the keyboard";
  ASSERT_TRUE(Tap("xdotool key Down Down Return"));

  platform::KeyboardState keys;
  ASSERT_TRUE(platform::SystemInputDevices().ReadKeyboard(&keys));
  ASSERT_EQ(keys.pressCount, 3);
  EXPECT_EQ(keys.presses[0], platform::InputKey::Down);
  EXPECT_EQ(keys.presses[1], platform::InputKey::Down);
  EXPECT_EQ(keys.presses[2], platform::InputKey::Return);
  EXPECT_TRUE(keys.IsDown(platform::InputKey::Down));
  Pump();
  ASSERT_TRUE(platform::SystemInputDevices().ReadKeyboard(&keys));
  EXPECT_EQ(keys.pressCount, 0) << "a read takes the presses";
  EXPECT_FALSE(keys.IsDown(platform::InputKey::Down));
}

TEST_F(SdlInput, AClickBetweenTwoReadsIsDownForOneRead) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run -a)";
  ASSERT_TRUE(WaitForFocus()) << "the window never took the keyboard";
  ASSERT_TRUE(Tap("xdotool mousemove --window $(xdotool search --name 'Brisel Lyrvan' | head -n 1) 100 100"));
  ASSERT_TRUE(Tap("xdotool click 1"));

  platform::MouseState mouse;
  ASSERT_TRUE(platform::SystemInputDevices().ReadMouse(&mouse));
  EXPECT_TRUE(mouse.left);
  EXPECT_FALSE(mouse.right);
  Pump();
  ASSERT_TRUE(platform::SystemInputDevices().ReadMouse(&mouse));
  EXPECT_FALSE(mouse.left);
}

// The wheel reads as the pad's wheel means it: positive for a turn away from
// the user (X's button 4, "scroll up"), 120 a notch; negative towards.
TEST_F(SdlInput, AWheelNotchAwayReadsPositiveAndTowardsNegative) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run -a)";
  ASSERT_TRUE(WaitForFocus()) << "the window never took the keyboard";
  ASSERT_TRUE(Tap("xdotool mousemove --window $(xdotool search --name 'Brisel Lyrvan' | head -n 1) 100 100"));
  platform::MouseState mouse;
  ASSERT_TRUE(platform::SystemInputDevices().ReadMouse(&mouse));  // nothing turned yet
  const struct {
    const char* command;
    int wheel;
  } turns[] = {{"xdotool click 4", platform::kWheelUnitsPerNotch},
               {"xdotool click 5", -platform::kWheelUnitsPerNotch},
               {"xdotool click --repeat 2 4", 2 * platform::kWheelUnitsPerNotch}};
  for (const auto& turn : turns) {
    SCOPED_TRACE(turn.command);
    ASSERT_TRUE(Tap(turn.command));
    ASSERT_TRUE(platform::SystemInputDevices().ReadMouse(&mouse));
    EXPECT_EQ(mouse.wheel, turn.wheel);
  }
  ASSERT_TRUE(platform::SystemInputDevices().ReadMouse(&mouse));
  EXPECT_EQ(mouse.wheel, 0) << "a read takes the turn";
}

}  // namespace
