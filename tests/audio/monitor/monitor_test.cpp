/*
 * Tests microphone monitoring, which sends captured voice back out of the same duplex device
 * scaled by a per-player volume. The fixture plugs two fake microphones and keeps their streams,
 * "Mic A" for player 0 and "Mic B" for player 1, so tests can read what reached each device. The
 * tests cover the volume-to-decibel mapping, start, stop and mute state, and RunCapturePass, which
 * takes delivered input and writes the decimated voice into the playback ring at the device's read
 * offset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "audio/capture_devices.h"
#include "audio/capture_thread.h"
#include "audio/mic_device.h"
#include "audio/mic_factory.h"
#include "audio/mic_monitor.h"
#include "platform/fake/fake_capture.h"
#include "support/fake_microphones.h"
#include "support/temp_dir.h"

namespace {

using platform::fake::FakeDuplexStream;

class MonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::SetEnv("XDG_DATA_HOME", home_.path());
    // Plug must run before the streams are looked up, since the pointers come from the backend it
    // fills.
    mics_.Plug({"Mic A", "Mic B"});
    a_ = mics_.backend.Stream("Mic A");
    b_ = mics_.backend.Stream("Mic B");
  }

  testing_support::TempDir home_;
  testing_support::FakeMicrophones mics_;
  FakeDuplexStream* a_ = nullptr;
  FakeDuplexStream* b_ = nullptr;
};

TEST_F(MonitorTest, VolumesAreClampedAndReachTheDevice) {
  struct Case {
    float set;
    float stored;
    int32_t hundredthsOfDb;
  };
  // The cases fit the mapping 10000 × (v − 1) hundredths of a dB: 0.5 gives −5000 and 0.34 gives
  // −6600. Values are clamped to the range 0 to 1, and NaN stores 0.
  const Case cases[] = {
      {1.5f, 1.0f, 0},
      {1.0f, 1.0f, 0},
      {0.5f, 0.5f, -5000},
      {0.34f, 0.34f, -6600},
      {0.0f, 0.0f, -10000},
      {-0.2f, 0.0f, -10000},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f, -10000},
  };
  for (const Case& c : cases) {
    // Player 1 maps to Mic B; setting a volume reaches the device even before monitoring starts.
    Audio::SetMicMonitorVolume(1, c.set);
    EXPECT_FLOAT_EQ(Audio::GetMicMonitorVolume(1), c.stored) << c.set;
    EXPECT_NEAR(b_->Volume(), c.hundredthsOfDb, 1) << c.set;
  }
}

TEST_F(MonitorTest, StartTakesTheProfileVolumesAndStopSilences) {
  EXPECT_FALSE(Audio::IsMicMonitoringStarted());
  // Each player's volume comes from the default profile value 7, giving 0.7. A second start
  // creates no extra monitors.
  Audio::StartMicMonitoring(2);
  EXPECT_TRUE(Audio::IsMicMonitoringStarted());
  EXPECT_EQ(Audio::GetMicMonitorCount(), 2);
  EXPECT_FLOAT_EQ(Audio::GetMicMonitorVolume(0), 0.7f);  // the default profile volume 7
  EXPECT_TRUE(Audio::GetMicDevice(0).IsMonitoring());
  Audio::StartMicMonitoring(2);  // no second monitor per player
  EXPECT_EQ(Audio::GetMicMonitorCount(), 2);
  const int fills = a_->SilenceFills();
  Audio::StopMicMonitoring();
  EXPECT_FALSE(Audio::IsMicMonitoringStarted());
  EXPECT_EQ(Audio::GetMicMonitorCount(), 0);
  EXPECT_FALSE(Audio::GetMicDevice(0).IsMonitoring());
  // Stopping sends exactly one silence fill to Mic A.
  EXPECT_EQ(a_->SilenceFills(), fills + 1);
}

TEST_F(MonitorTest, MutingTwiceThenUnmutingOnceRestoresTheFirstVolumes) {
  Audio::StartMicMonitoring(2);
  Audio::SetMicMonitorVolume(0, 0.4f);
  Audio::SetMicMonitorVolume(1, 0.9f);
  Audio::MuteMicMonitoring();
  EXPECT_TRUE(Audio::IsMicMonitoringMuted());
  EXPECT_EQ(Audio::GetMicMonitorVolume(0), 0.0f);
  // The second mute must not overwrite the saved volumes with the zeros set by the first.
  Audio::MuteMicMonitoring();
  Audio::UnmuteMicMonitoring();
  EXPECT_FALSE(Audio::IsMicMonitoringMuted());
  EXPECT_FLOAT_EQ(Audio::GetMicMonitorVolume(0), 0.4f);
  EXPECT_FLOAT_EQ(Audio::GetMicMonitorVolume(1), 0.9f);
  // Unmuting again changes nothing.
  Audio::SetMicMonitorVolume(0, 0.2f);
  Audio::UnmuteMicMonitoring();
  EXPECT_FLOAT_EQ(Audio::GetMicMonitorVolume(0), 0.2f);
}

TEST_F(MonitorTest, TheVoiceGoesBackOutWhereItWasCapturedScaledByTheVolume) {
  Audio::StartMicMonitoring(1);
  Audio::SetMicMonitorVolume(0, 0.5f);
  // The monitor writes where the device currently reads, so the write offset must stay where it
  // was.
  const uint32_t writeAt = Audio::GetMicDevice(0).GetReadOffset();
  std::vector<int16_t> voice(735);
  for (size_t i = 0; i < voice.size(); ++i) voice[i] = static_cast<int16_t>(i % 2 ? 16384 : -16384);
  a_->Deliver(voice.data(), 735);
  Audio::RunCapturePass();
  EXPECT_EQ(Audio::GetMicDevice(0).GetWriteOffset(), writeAt);
  // The monitor's decimator at step 1 drops the very first sample, so the
  // output is one sample short and starts with the voice's sample 1.
  EXPECT_EQ(a_->BytesWritten(), 734u * 2u);
  for (uint32_t i = 0; i < 734; ++i) {
    // Output sample i is voice sample i + 1. Even outputs take +16384, which is 0.5 × 32767 × 0.5
    // = 8191.75 and truncates to 8191.
    const int16_t want = static_cast<int16_t>((i % 2 ? -0.5f : 0.5f) * 32767.0f * 0.5f);
    ASSERT_EQ(a_->PlaybackSample(writeAt + i * 2), want) << i;
  }
  // The level reflects the 0.5 signal times the 0.5 volume.
  EXPECT_NEAR(Audio::GetMicMonitorLevel(0), 0.25f, 1e-4f);
  EXPECT_EQ(Audio::GetMicMonitorLevel(1), 0.0f);  // no monitor for player 1

  // At volume 0 the meter reads 0 while the player still sings, and silence goes out.
  Audio::SetMicMonitorVolume(0, 0.0f);
  a_->Deliver(voice.data(), 735);
  Audio::RunCapturePass();
  EXPECT_EQ(Audio::GetMicMonitorLevel(0), 0.0f);
  for (uint32_t i = 0; i < 735; ++i) ASSERT_EQ(a_->PlaybackSample(writeAt + 1470 + i * 2), 0) << i;
}

TEST_F(MonitorTest, NothingIsWrittenToAClosedOrUnmonitoredDevice) {
  Audio::StartMicMonitoring(1);
  // Monitoring is switched off on the device after starting, so the pass writes nothing even
  // though the monitor exists.
  Audio::GetMicDevice(0).SetMonitoring(false);
  std::vector<int16_t> voice(100, 1000);
  a_->Deliver(voice.data(), 100);
  Audio::RunCapturePass();
  EXPECT_EQ(a_->BytesWritten(), 0u);
}

}  // namespace
