// Audio-endpoint notifications: which sequences of device changes raise which
// counter, and that only the loss of the game's own output device counts.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/endpoint_notifications.h"
#include "platform/shell.h"

namespace {

// Every test starts with cleared counters, an own output device of id 5 and notifications
// registered, and ends with them unregistered and cleared.
class Endpoint : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEndpointNotifications();
    SetOwnOutputDeviceIdSource([]() -> uint32_t { return 5; });
    EXPECT_TRUE(RegisterEndpointNotifications());
  }
  void TearDown() override {
    EXPECT_TRUE(UnregisterEndpointNotifications());
    ResetEndpointNotifications();
  }
};

// One step: a state change (0 = none) then, optionally, a default change.
struct Step {
  uint32_t state;
  bool defaultChange;
  EndpointFlow flow;
};
// The three counts expected after all of a sequence's steps.
struct Sequence {
  const char* what;
  std::vector<Step> steps;
  uint32_t notPresent, active, unplugged;
};

// The table expects a count only after a default change on the render flow: a capture flow or no
// default change leaves every counter at 0, and a second default change adds nothing.
TEST_F(Endpoint, StateChangesCountOnlyWhenTheDefaultOutputChanges) {
  const Sequence sequences[] = {
      {"unplugged then default change", {{kEndpointStateUnplugged, true, EndpointFlow::Render}}, 0, 0, 1},
      {"a second default change raises nothing",
       {{kEndpointStateUnplugged, true, EndpointFlow::Render}, {0, true, EndpointFlow::Render}},
       0,
       0,
       1},
      {"capture flow raises nothing", {{kEndpointStateUnplugged, true, EndpointFlow::Capture}}, 0, 0, 0},
      {"no default change, no count", {{kEndpointStateNotPresent, false, EndpointFlow::Render}}, 0, 0, 0},
      {"not present", {{kEndpointStateNotPresent, true, EndpointFlow::Render}}, 1, 0, 0},
      {"a later state change clears not-present",
       {{kEndpointStateNotPresent, false, EndpointFlow::Render}, {kEndpointStateActive, true, EndpointFlow::Render}},
       0,
       1,
       0},
      {"other states set nothing", {{2, true, EndpointFlow::Render}}, 0, 0, 0},
      {"active and unplugged both pending",
       {{kEndpointStateActive, false, EndpointFlow::Render}, {kEndpointStateUnplugged, true, EndpointFlow::Render}},
       0,
       1,
       1},
  };
  for (const Sequence& s : sequences) {
    // The counters are cleared before each sequence, so no count carries into the next one.
    ResetEndpointNotifications();
    for (const Step& step : s.steps) {
      // A state of 0 means the step only changes the default.
      if (step.state != 0) OnEndpointStateChanged(step.state);
      if (step.defaultChange) OnDefaultEndpointChanged(step.flow);
    }
    EXPECT_EQ(EndpointNotPresentCount(), s.notPresent) << s.what;
    EXPECT_EQ(EndpointActiveCount(), s.active) << s.what;
    EXPECT_EQ(EndpointUnpluggedCount(), s.unplugged) << s.what;
  }
}

// A removal counts only when it is a render device whose id matches the own device (5); additions,
// focus loss and capture devices leave the counter at 0.
TEST_F(Endpoint, OnlyTheLossOfOurOwnOutputDeviceCounts) {
  struct Case {
    platform::ShellEventType type;
    uint32_t device;
    bool capture;
    uint32_t unplugged;
  };
  const Case cases[] = {
      {platform::ShellEventType::AudioDeviceRemoved, 5, false, 1},
      {platform::ShellEventType::AudioDeviceRemoved, 6, false, 0},  // another output
      {platform::ShellEventType::AudioDeviceRemoved, 5, true, 0},   // a microphone with the same id
      {platform::ShellEventType::AudioDeviceAdded, 5, false, 0},
      {platform::ShellEventType::AudioDeviceAdded, 0, true, 0},
      {platform::ShellEventType::FocusLost, 5, false, 0},
  };
  for (const Case& c : cases) {
    ResetEndpointNotifications();
    // The source is set again after each reset, keeping the own device at 5 for every case.
    SetOwnOutputDeviceIdSource([]() -> uint32_t { return 5; });
    platform::ShellEvent event;
    event.type = c.type;
    event.deviceId = c.device;
    event.isCapture = c.capture;
    OnAudioDeviceEvent(event);
    EXPECT_EQ(EndpointUnpluggedCount(), c.unplugged) << static_cast<int>(c.type) << " " << c.device;
    // No device event is expected to raise the not-present count.
    EXPECT_EQ(EndpointNotPresentCount(), 0u);
  }
}

TEST_F(Endpoint, WithNoOutputDeviceOpenNothingCounts) {
  // An own id of 0 is expected to count nothing, even for a removal whose device id is also 0.
  SetOwnOutputDeviceIdSource([]() -> uint32_t { return 0; });
  platform::ShellEvent event;
  event.type = platform::ShellEventType::AudioDeviceRemoved;
  event.deviceId = 0;
  OnAudioDeviceEvent(event);
  EXPECT_EQ(EndpointUnpluggedCount(), 0u);
}

TEST_F(Endpoint, EventsFromAnotherThreadAreCountedOnce) {
  std::vector<std::thread> threads;
  // Four threads each send 100 removals of device 5, so 400 is expected when no increment is lost
  // or doubled.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      platform::ShellEvent event;
      event.type = platform::ShellEventType::AudioDeviceRemoved;
      event.deviceId = 5;
      for (int i = 0; i < 100; ++i) OnAudioDeviceEvent(event);
    });
  }
  // The threads are joined before the count is read, so every increment has already happened.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(EndpointUnpluggedCount(), 400u);
}

}  // namespace
