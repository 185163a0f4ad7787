// The microphone prompt over a song with the game's own microphone calls (the
// world main hands the frontend) over a fake capture backend: the capture
// thread's passes, the lost-device recovery and the prompt's Retry together.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/input.h"
#include "app/pad.h"
#include "audio/capture_devices.h"
#include "audio/capture_thread.h"
#include "audio/mic_device.h"
#include "audio/mic_factory.h"
#include "audio/mic_monitor.h"
#include "frontend/frontend_manager.h"
#include "frontend/pad_removed_screen.h"
#include "frontend/screen_manager.h"
#include "main/game.h"
#include "platform/fake/fake_capture.h"
#include "platform/fake/fake_input.h"
#include "support/temp_dir.h"

namespace {

using Frontend::PadRemovedScreen;
using platform::InputKey;

constexpr float kDt = 1.0f / 30.0f;  // seconds
constexpr const char* kMicrophone = "USB Microphone";

class GameMicrophonePrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::SetEnv("XDG_DATA_HOME", home_.path());
    capture_.devices = {kMicrophone};
    Audio::InitMicMutex();
    Audio::SetCaptureBackend(&capture_);
    Audio::CreateMicFactory();
    Audio::CaptureDevice chosen;
    chosen.name = chosen.systemName = kMicrophone;
    Audio::GetMicDevice(0).SetDevice(chosen);
    Audio::RefreshMicrophones(Audio::GetMicFactory(), true);
    Audio::StartMicMonitoring(1);  // a solo song sings

    Frontend::MessageBoxW::ResetSharedState();
    PadRemovedScreen::SetJustDismissed(false);
    SetInputSuppressionTimer(0.0f);
    InitInputAndPad(devices_);
    Frontend::ScreenWorld world;
    world.screens = &screens_;
    Frontend::MessageBoxWorld box;
    box.activePad = [] { return GetPad(-1); };
    box.frameDelta = [] { return kDt; };
    Frontend::PadRemovedWorld check = FrontendWorldOfTheGame().microphones;
    check.playing = [] { return true; };
    check.attractGame = [] { return false; };
    check.videoScreenCurrent = [] { return false; };
    check.gameMode = [] { return 0; };
    check.inGameScreenCurrent = [] { return true; };
    check.pauseGame = [] {};
    check.quitSong = [this] { ++quits_; };
    check.keyText = [](const char* key) { return std::string(key); };
    prompt_ = std::make_unique<PadRemovedScreen>(world, box, check);
    prompt_->SetCheckEnabled(true);
  }
  void TearDown() override {
    prompt_.reset();
    ShutdownInput();
    PadRemovedScreen::SetJustDismissed(false);
    Audio::StopMicMonitoring();
    for (int i = 0; i < 2; ++i) Audio::GetMicDevice(i).Close();
    Audio::TakeMicrophoneLost();
    Audio::DestroyMicFactory();
    for (int i = 0; i < 2; ++i) Audio::GetMicDevice(i).SetUnassigned();
    Audio::SetCaptureBackend(nullptr);
  }

  // One game frame: the capture thread's pass, then the frontend's check.
  void Frame(std::initializer_list<InputKey> keys = {}) {
    Audio::RunCapturePass();
    devices_.SetKeys(keys);
    UpdateInputs(kDt);
    prompt_->Check(kDt);
  }

  testing_support::TempDir home_;
  platform::fake::FakeCaptureBackend capture_;
  platform::fake::FakeInputDevices devices_;
  Frontend::ScreenManager screens_;
  std::unique_ptr<PadRemovedScreen> prompt_;
  int quits_ = 0;
};

// Once the prompt stayed after the microphone came back and Retry was
// answered: Retry listed the microphones again but left them closed, so it
// counted none, showed the box again and stopped the monitoring whose
// capture passes would have reopened them; every Retry went the same way.
TEST_F(GameMicrophonePrompt, RetryOnceTheMicrophoneIsBackDismissesThePromptForGood) {
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_TRUE(Audio::GetMicDevice(0).IsOpen());
  ASSERT_FALSE(prompt_->IsShowing());

  // Pulled out mid-song: the device reports itself lost and cannot reopen.
  capture_.devices.clear();
  capture_.Stream(kMicrophone)->SetLost(true);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_TRUE(prompt_->IsShowing());
  EXPECT_FALSE(Audio::IsMicMonitoringStarted());

  // Plugged back in, then Retry (the top button).
  capture_.devices = {kMicrophone};
  for (int i = 0; i < 5; ++i) Frame();
  Frame({InputKey::Return});
  for (int i = 0; i < 30; ++i) {
    Frame();
    if (i >= 5) ASSERT_FALSE(prompt_->IsShowing()) << "frame " << i << " after Retry";
  }
  EXPECT_FALSE(prompt_->IsMicrophone1Missing());
  EXPECT_TRUE(PadRemovedScreen::WasJustDismissed());
  EXPECT_TRUE(Audio::GetMicDevice(0).IsOpen());
  EXPECT_TRUE(Audio::IsMicMonitoringStarted());
  EXPECT_EQ(Audio::GetMicMonitorCount(), 1) << "the singer's microphone is monitored again";
  EXPECT_EQ(quits_, 0);
}

// Retry while it is still out: the box comes back, and comes back once more
// for a second Retry; plugged in, the next Retry ends it.
TEST_F(GameMicrophonePrompt, RetryWhileStillUnpluggedAsksAgain) {
  Frame();
  capture_.devices.clear();
  capture_.Stream(kMicrophone)->SetLost(true);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_TRUE(prompt_->IsShowing());
  for (int attempt = 0; attempt < 2; ++attempt) {
    Frame({InputKey::Return});
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(prompt_->IsShowing()) << "attempt " << attempt;
  }
  capture_.devices = {kMicrophone};
  Frame({InputKey::Return});
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FALSE(prompt_->IsShowing());
  EXPECT_TRUE(Audio::GetMicDevice(0).IsOpen());
}

}  // namespace
