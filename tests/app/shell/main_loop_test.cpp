// The frame tick: events, the inactive and lost-device paths, pacing, typed text.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "app/main_loop.h"
#include "app/shell.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_shell.h"
#include "platform/quit_signal.h"
#include "recording_client.h"

namespace {

using platform::ShellEvent;
using platform::ShellEventType;
using platform::ShellKey;
using platform::fake::FakeShell;
using platform::fake::FakeTimeSource;
using platform::fake::RecordingSleeper;

TEST(FramePacing, TargetAndSleepTable) {
  struct Row {
    uint32_t cpus;
    bool fullscreen;
    uint32_t refresh;
    uint32_t frameMs;
    uint32_t sleepMs;
  };
  // Each row gives a frame target from CPU count, window mode and refresh rate, and then the sleep
  // for one frame length, which is the target minus the frame time, or 0 once the frame has used
  // it all. With 8 CPUs the target is 16 ms in a window at any refresh and 16 ms at 60 Hz full
  // screen, so a 5 ms frame sleeps 11 and a 16 or 20 ms frame sleeps 0. Full screen at 75 Hz gives
  // 13 (3 + 10) and at 30 Hz gives 33 (3 + 30), while 25 Hz asks no sleep of a 5 ms frame. One CPU
  // gives 28 in either mode, and a refresh of 0 falls back to 16.
  const Row rows[] = {
      {8, false, 60, 5, 11}, {8, false, 60, 20, 0}, {8, false, 60, 16, 0}, {8, false, 144, 5, 11},
      {8, true, 60, 5, 11},  {8, true, 75, 3, 10},  {8, true, 30, 3, 30},  {8, true, 25, 5, 0},
      {1, true, 60, 5, 23},  {1, false, 60, 5, 23}, {8, true, 0, 5, 11},   {0, false, 60, 30, 0},
  };
  for (const Row& r : rows) {
    uint32_t target = FrameTargetMs(r.cpus, r.fullscreen, r.refresh);
    EXPECT_EQ(FrameSleepMs(target, r.frameMs), r.sleepMs)
        << r.cpus << " cpus, fullscreen " << r.fullscreen << ", " << r.refresh << " Hz, " << r.frameMs << " ms";
  }
}

// A loop over fakes whose frames take a settable time.
struct LoopRig {
  FakeShell shell;
  RecordingClient client;
  FakeTimeSource time;
  // The sleeper and the clock share the one fake time source.
  RecordingSleeper sleeper{&time};
  ProgramClock clock{time};
  MainLoop loop{shell, client, clock, sleeper};
  int64_t frameMicros = 5000;

  LoopRig() {
    ResetShellState();
    // Eight CPUs in a window at the default refresh give the 16 ms target, so a default 5 ms frame
    // is followed by an 11 ms sleep in the tests below.
    SetShellProcessorCount(8);
    SetGameInitialised(true);
    clock.Init();
    // Each GameUpdate moves the fake time on by frameMicros, and that is how long the loop's clock
    // sees the frame take.
    client.onUpdate = [this] { time.AdvanceMicros(frameMicros); };
  }
  void Event(ShellEventType type, ShellKey key = ShellKey::Other, const std::string& text = "") {
    ShellEvent e;
    e.type = type;
    e.key = key;
    e.text = text;
    shell.events.push_back(e);
  }
  // Ticks until the queue is empty, then `ticks` more.
  void Tick(int ticks = 1) {
    while (!shell.events.empty()) loop.FrameTick(true);
    // The queue is drained first because a tick with an event waiting takes that event and runs no
    // frame.
    for (int i = 0; i < ticks; ++i) loop.FrameTick(true);
  }
};

TEST(FrameTick, OneEventPerTickAndAFrameOnlyWhenNoneWaits) {
  LoopRig rig;
  rig.Event(ShellEventType::Other);
  rig.Event(ShellEventType::Other);
  // The two queued events take the first two ticks, so only the third tick runs update and render
  // and then sleeps 16 - 5 = 11 ms.
  rig.loop.FrameTick(true);
  rig.loop.FrameTick(true);
  EXPECT_FALSE(rig.client.Called("GameUpdate"));
  rig.loop.FrameTick(true);
  EXPECT_EQ(rig.client.calls, std::vector<std::string>({"GameUpdate", "GameRender"}));
  EXPECT_EQ(rig.sleeper.sleeps, std::vector<uint32_t>({11}));
}

TEST(FrameTick, PacingAcrossTheClockWrapNeverSleepsLong) {
  LoopRig rig;
  // Start a frame just before the u32 microsecond clock wraps.
  rig.time.counter = 0xFFFFFFFFll - 2000;
  rig.loop.FrameTick(true);
  ASSERT_EQ(rig.sleeper.sleeps.size(), 1u);
  EXPECT_EQ(rig.sleeper.sleeps[0], 11u);
}

// A test holds the game at a frame rate (a slow machine on a fast one): each
// frame starts one period after the one before, whatever the window mode,
// and a frame that overran is followed by one of the usual length, not a run
// of short ones.
TEST(FrameTick, AHeldFrameRateGivesEveryFrameItsPeriod) {
  struct Case {
    const char* name;
    double fps;
    std::vector<int64_t> frameMicros;  // how long each frame works
    std::vector<uint32_t> sleeps;      // ms
  };
  // At 20 a second the period is 50 ms, so 5 ms frames sleep 45 and a 12 ms frame sleeps 38. At 30
  // a second the period is 33.33 ms: three sleeps of 30 leave a third of a millisecond over each
  // time, and that becomes a fourth sleep of 31. A 60 ms frame overruns by 10 ms, takes no sleep,
  // and the next frame sleeps 50 - 5 - 10 = 35. A 130 ms frame takes no sleep either, and the next
  // one gets the full 45. At 10 a second the sleep of 95 is above the usual 33 ms target.
  const Case cases[] = {
      {"20 a second", 20.0, {5000, 5000, 12000}, {45, 45, 38}},
      {"30 a second: the odd third of a millisecond is kept", 30.0, {3000, 3000, 3000, 3000}, {30, 30, 30, 31}},
      {"a frame a little late: the next is shorter", 20.0, {5000, 60000, 5000}, {45, 35}},
      {"a frame far too late: the schedule starts afresh", 20.0, {5000, 130000, 5000}, {45, 45}},
      {"above the usual 33 ms limit", 10.0, {5000}, {95}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopRig rig;
    rig.loop.HoldFrameRate(c.fps);
    for (int64_t micros : c.frameMicros) {
      rig.frameMicros = micros;
      rig.loop.FrameTick(true);
    }
    EXPECT_EQ(rig.sleeper.sleeps, c.sleeps);
  }
  // Released, the usual pacing is back.
  LoopRig rig;
  rig.loop.HoldFrameRate(20.0);
  // A rate of 0 releases the hold, so the next frame sleeps the usual 11 ms.
  rig.loop.HoldFrameRate(0.0);
  rig.loop.FrameTick(true);
  EXPECT_EQ(rig.sleeper.sleeps, std::vector<uint32_t>({11}));
}

TEST(FrameTick, FullScreenFocusLossPausesReleasesAndResumesAfterTheFrame) {
  LoopRig rig;
  rig.client.fullscreen = true;
  rig.shell.shownNormally = false;  // minimised by the focus loss
  rig.Event(ShellEventType::FocusLost);
  rig.Tick(2);
  // Losing focus while full screen and minimised pauses the frontend and releases the video
  // textures, and the ticks after that sleep 500 ms each and run no frame.
  EXPECT_EQ(rig.client.calls, std::vector<std::string>({"PauseFrontend", "ReleaseVideoTextures"}));
  EXPECT_EQ(rig.sleeper.sleeps, std::vector<uint32_t>({500, 500}));
  EXPECT_FALSE(rig.loop.IsFrontendRunning());

  rig.client.calls.clear();
  rig.shell.shownNormally = true;
  rig.Event(ShellEventType::FocusGained);
  rig.Tick(1);
  // Regaining focus recreates the textures, resets the frame timer and suppresses input for 1.0
  // before the first frame, and the frontend resumes only after that frame has rendered.
  EXPECT_EQ(rig.client.calls,
            std::vector<std::string>({"RecreateVideoTextures", "UpdateFrameTimer", "SuppressInput 1.0", "GameUpdate",
                                      "GameRender", "ResumeFrontend"}));
  EXPECT_TRUE(rig.loop.IsFrontendRunning());
}

TEST(FrameTick, InactiveWindowShownNormallyKeepsDrawingWithoutUpdating) {
  LoopRig rig;
  rig.Event(ShellEventType::FocusLost);
  rig.Tick(2);
  // An inactive window that is still shown normally renders on every tick and pauses the frontend
  // again each time, but never calls GameUpdate.
  EXPECT_EQ(rig.client.calls, std::vector<std::string>({"GameRender", "PauseFrontend", "GameRender", "PauseFrontend"}));
  EXPECT_TRUE(rig.loop.IsFrontendRunning());
  rig.client.calls.clear();
  rig.Event(ShellEventType::FocusGained);
  rig.Tick(1);
  EXPECT_EQ(rig.client.calls, std::vector<std::string>({"GameUpdate", "GameRender"}));
}

TEST(FrameTick, FullScreenShownNormallyButInactiveIsBroughtBack) {
  LoopRig rig;
  rig.client.fullscreen = true;
  rig.Event(ShellEventType::FocusLost);
  // Full screen but still shown normally, the loop raises the window and stays active, where in
  // the minimised case above it became inactive.
  rig.Tick(1);
  EXPECT_TRUE(rig.loop.IsActive());
  EXPECT_TRUE(rig.shell.Called("RaiseGameWindow"));
}

TEST(FrameTick, ActivationWhileMinimisedStaysInactiveUntilRestored) {
  LoopRig rig;
  rig.shell.shownNormally = false;
  rig.Event(ShellEventType::Minimized);
  // Focus gained while minimised does not make the loop active; only the Restored event that
  // follows does.
  rig.Event(ShellEventType::FocusGained);
  rig.Tick(1);
  EXPECT_FALSE(rig.loop.IsActive());
  EXPECT_FALSE(rig.client.Called("GameUpdate"));
  rig.Event(ShellEventType::Restored);
  rig.Tick(1);
  EXPECT_TRUE(rig.loop.IsActive());
  EXPECT_TRUE(rig.client.Called("GameUpdate"));
}

TEST(FrameTick, LostDeviceWaitsThenResetsAndResumesOnce) {
  LoopRig rig;
  rig.client.device = DeviceState::Lost;
  // While the device is lost, ticks call nothing on the client, not even a reset.
  rig.Tick(2);
  EXPECT_TRUE(rig.client.calls.empty());
  EXPECT_FALSE(rig.loop.IsFrontendRunning());

  rig.client.device = DeviceState::NotReset;
  rig.client.resetWorks = false;
  rig.Tick(1);
  // In the NotReset state a reset is tried on every tick; when it fails, nothing else follows.
  EXPECT_EQ(rig.client.calls, std::vector<std::string>({"ResetVideoDevice"}));

  rig.client.calls.clear();
  rig.client.resetWorks = true;
  rig.Tick(1);
  // A reset that works is followed by the same restore steps as regaining focus, but that tick
  // runs no frame; the next tick with the device Ok does.
  EXPECT_EQ(rig.client.calls, std::vector<std::string>({"ResetVideoDevice", "RecreateVideoTextures", "UpdateFrameTimer",
                                                        "SuppressInput 1.0", "ResumeFrontend"}));
  rig.client.calls.clear();
  rig.client.device = DeviceState::Ok;
  rig.Tick(1);
  EXPECT_EQ(rig.client.calls, std::vector<std::string>({"GameUpdate", "GameRender"}));
}

TEST(FrameTick, CloseAndAltF4EndTheLoopThroughTheQuitMessage) {
  {
    LoopRig rig;
    rig.Event(ShellEventType::WindowClose);
    rig.Event(ShellEventType::Other);
    // The tick that takes the close event posts the quit message and returns false; FrameTick
    // returns true only on the tick that reaches the quit message.
    EXPECT_FALSE(rig.loop.FrameTick(true));
    EXPECT_TRUE(IsQuitRequested());
    EXPECT_FALSE(rig.loop.FrameTick(true));  // a waiting event comes before the quit message
    EXPECT_TRUE(rig.loop.FrameTick(true));
    EXPECT_EQ(rig.loop.Run(), 0);
  }
  {
    LoopRig rig;
    // With the Alt+F4 flag set, Run runs one frame and then ends with status 0.
    rig.shell.altF4 = true;
    EXPECT_EQ(rig.loop.Run(), 0);
    EXPECT_EQ(rig.client.Count("GameUpdate"), 1);
  }
}

TEST(FrameTick, TickInsideAFrameOrBeforeInitOnlyPumpsEvents) {
  LoopRig rig;
  int nestedUpdates = 0;
  // The nested ticks inside the frame only pump events, so update and render each run once, yet
  // the FocusLost they took still leaves the loop inactive.
  rig.client.onUpdate = [&] {
    // A file load inside the frame ticks the loop.
    rig.Event(ShellEventType::FocusLost);
    rig.loop.FrameTick(true);
    rig.loop.FrameTick(true);
    ++nestedUpdates;
  };
  rig.loop.FrameTick(true);
  EXPECT_EQ(nestedUpdates, 1);
  EXPECT_EQ(rig.client.Count("GameUpdate"), 1);
  EXPECT_EQ(rig.client.Count("GameRender"), 1);
  EXPECT_FALSE(rig.loop.IsActive());  // the nested tick still took the event

  LoopRig early;
  // Before the game is initialised, ticks call nothing on the client and never sleep.
  SetGameInitialised(false);
  early.Tick(3);
  EXPECT_TRUE(early.client.calls.empty());
  EXPECT_TRUE(early.sleeper.sleeps.empty());
}

TEST(FrameTick, QuitTakenByANestedTickStillEndsTheOuterLoop) {
  LoopRig rig;
  // The quit message is taken by a tick nested inside the frame, and Run must still end after that
  // single update.
  rig.client.onUpdate = [&] {
    rig.Event(ShellEventType::WindowClose);
    rig.loop.FrameTick(true);
    rig.loop.FrameTick(true);  // sees the quit message
  };
  EXPECT_EQ(rig.loop.Run(), 0);
  EXPECT_EQ(rig.client.Count("GameUpdate"), 1);
}

TEST(FrameTick, AWaitInsideAFramePumpsOrSleepsButNeverSpins) {
  LoopRig rig;
  // Inside a frame, WaitTick takes a waiting event without sleeping; with nothing waiting it
  // sleeps one frame target of 16 ms, or 500 ms once the loop is inactive, so sleeps[0] and
  // sleeps[1] come from the second and fourth calls.
  rig.client.onUpdate = [&] {
    rig.Event(ShellEventType::Other);
    rig.loop.WaitTick();  // takes the event
    rig.loop.WaitTick();  // nothing waits: one frame target
    rig.Event(ShellEventType::FocusLost);
    rig.loop.WaitTick();
    rig.loop.WaitTick();  // inactive: the long sleep
  };
  rig.loop.FrameTick(true);
  EXPECT_EQ(rig.client.Count("GameUpdate"), 1);
  ASSERT_GE(rig.sleeper.sleeps.size(), 2u);
  EXPECT_EQ(rig.sleeper.sleeps[0], 16u);
  EXPECT_EQ(rig.sleeper.sleeps[1], 500u);
}

TEST(TypedText, EnterAndBackspaceNeverEatTheNextCharacter) {
  struct Step {
    ShellEventType type;
    ShellKey key;
    const char* text;
    const char* lastCharacter;
    bool typed;
    bool erase;
  };
  // Each row is the typed-text state after one tick. Backspace sets the erase flag, which stays
  // set through the next character and is cleared by Enter. lastCharacter holds one whole
  // character, so the two-byte é stays intact and "ab" leaves "b", and a plain key-down changes
  // none of the three fields.
  const Step steps[] = {
      {ShellEventType::KeyDown, ShellKey::Backspace, "", "", false, true},
      {ShellEventType::TextInput, ShellKey::Other, "a", "a", true, true},
      {ShellEventType::KeyDown, ShellKey::Enter, "", "a", true, false},
      {ShellEventType::TextInput, ShellKey::Other, "é", "é", true, false},
      {ShellEventType::TextInput, ShellKey::Other, "ab", "b", true, false},
      {ShellEventType::KeyDown, ShellKey::Other, "", "b", true, false},
  };
  LoopRig rig;
  for (const Step& s : steps) {
    rig.Event(s.type, s.key, s.text);
    rig.loop.FrameTick(true);
    EXPECT_EQ(GetTypedText().lastCharacter, s.lastCharacter) << s.text;
    EXPECT_EQ(GetTypedText().characterTyped, s.typed) << s.text;
    EXPECT_EQ(GetTypedText().erasePressed, s.erase) << s.text;
  }
}

// SIGTERM or SIGINT ends the loop as a window close does, also when it comes
// during a load that ticks the loop from inside a frame.
TEST(FrameTick, AQuitSignalEndsTheLoopAsAWindowCloseDoes) {
  platform::InstallQuitSignals();
  platform::MarkShutdownBegun();  // this test process is not to be ended by the watchdog
  LoopRig rig;
  rig.client.onUpdate = [&] {
    // SIGTERM is raised in the middle of the frame, and the tick nested in that frame must not
    // lose it.
    raise(SIGTERM);
    rig.loop.FrameTick(true);  // the load's tick
  };
  EXPECT_EQ(rig.loop.Run(), 0);
  EXPECT_TRUE(IsQuitRequested());
  EXPECT_EQ(rig.client.Count("GameUpdate"), 1);
  platform::ForgetQuitSignal();
}

}  // namespace
