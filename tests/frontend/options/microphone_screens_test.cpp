// The microphone option screens over fake capture devices: choosing among two
// and three devices, a device unplugged while choosing, the volumes heard at
// once through the monitors, and "microphones.lua" and the profile read back.
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/capture_devices.h"
#include "audio/mic_choice.h"
#include "audio/mic_device.h"
#include "audio/mic_factory.h"
#include "audio/mic_monitor.h"
#include "content/player_profile.h"
#include "frontend/frontend_manager.h"
#include "frontend/message_box.h"
#include "frontend/results/microphone_screens.h"
#include "frontend/sound_events.h"
#include "platform/capture.h"
#include "platform/fake/fake_capture.h"
#include "scene/component.h"
#include "support/drawn_layout.h"
#include "support/fake_microphones.h"
#include "support/frontend_rig.h"
#include "support/temp_dir.h"

namespace {

using Frontend::ChooseMicrophonesScreen;
using Frontend::MicrophoneVolumeScreen;
using platform::InputKey;
using testing_support::FrontendRig;

// A name that only reads back when the file escapes it.
const std::string kQuotedName = "Microphone \"Stage\" \\ 2";
const std::string kNoMicrophone = "Нет микрофона";

// The system's devices, listed only once the test lets the listing go: the
// refresh thread waits in it as it does on a system slow to list its devices.
class HeldListing final : public platform::CaptureBackend {
 public:
  explicit HeldListing(platform::CaptureBackend& system) : system_(system) {}
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    go_.notify_all();
  }
  std::vector<std::string> EnumerateCaptureDevices() override {
    std::unique_lock<std::mutex> lock(mutex_);
    go_.wait(lock, [this] { return released_; });
    return system_.EnumerateCaptureDevices();
  }
  std::unique_ptr<platform::DuplexStream> OpenDuplex(const std::string& deviceName, const platform::PcmFormat& format,
                                                     uint32_t captureBytes, uint32_t playbackBytes) override {
    return system_.OpenDuplex(deviceName, format, captureBytes, playbackBytes);
  }

 private:
  platform::CaptureBackend& system_;
  std::mutex mutex_;
  std::condition_variable go_;
  bool released_ = false;
};

TEST(MicrophoneChoiceSteps, NeverShareADeviceAndPassThroughNone) {
  const struct {
    int current, other, count, next, previous;
  } cases[] = {
      {-1, -1, 0, -1, -1},  // no device at all
      {-1, 0, 1, -1, -1},   // the only device is the other player's
      {-1, -1, 1, 0, 0},   {0, -1, 1, -1, -1}, {-1, -1, 3, 0, 2}, {-1, 0, 3, 1, 2},  {-1, 2, 3, 0, 1},
      {0, 1, 3, 2, -1},    {2, 1, 3, -1, 0},   {1, 0, 2, -1, -1}, {2, -1, 3, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " other " << c.other << " of " << c.count);
    EXPECT_EQ(Frontend::NextMicrophoneChoice(c.current, c.other, c.count), c.next);
    EXPECT_EQ(Frontend::PreviousMicrophoneChoice(c.current, c.other, c.count), c.previous);
  }
}

class MicrophoneScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::SetEnv("XDG_DATA_HOME", home.path());
    Plug({"Microphone A", kQuotedName, "Microphone C"});
  }
  // The devices the system lists, in place of those before; the factory binds the first two.
  void Plug(std::vector<std::string> devices) {
    mics.Unplug();
    mics.Plug(std::move(devices));
    rig.EnableSavePrompt(nullptr, Audio::SaveMicrophoneChoice);
  }

  template <typename T>
  T* Enter(const char* name) {
    rig.Manager().GetScreenManager().GoToScreen("Options");
    EXPECT_TRUE(rig.RunUntilScreen("Options"));
    rig.Manager().GetScreenManager().GoToScreen(name);
    EXPECT_TRUE(rig.RunUntilScreen(name));
    T* screen = dynamic_cast<T*>(rig.Manager().GetScreenManager().GetCurrentScreen());
    EXPECT_TRUE(screen && rig.RunUntil([screen] { return screen->IsReady(); }));  // the refresh thread
    return screen;
  }

  std::string Text(const char* node) const {
    auto* text = dynamic_cast<glScene::Text*>(rig.FindNode(node));
    return text ? text->GetText() : "(none)";
  }

  // Accept, then yes to the save prompt.
  void AcceptAndSave() {
    rig.Press(InputKey::Return);
    ASSERT_NE(rig.ShowingBox(), nullptr);
    EXPECT_EQ(rig.ShowingBox()->GetText(), "Сохранить изменения?");
    ASSERT_TRUE(rig.AnswerBox(0));
    EXPECT_TRUE(rig.RunUntilScreen("Options"));
  }

  Audio::MicrophoneChoice SavedChoice() const {
    Audio::MicrophoneChoice choice;
    EXPECT_TRUE(
        Audio::ParseMicrophoneChoice(home.Read("Brisel Interactive Studios/Brisel Lyrvan/microphones.lua"), &choice));
    return choice;
  }

  int VisibleBars(const char* player) const {
    int visible = 0;
    for (int bar = 1; bar <= 10; ++bar) {
      char name[64];
      std::snprintf(name, sizeof(name), "Microphone_volBar%.2d_%s", bar, player);
      const glScene::Node* node = rig.FindNode(name);
      visible += node && node->IsVisible() ? 1 : 0;
    }
    return visible;
  }

  testing_support::TempDir home;
  FrontendRig rig{LYRVAN_STAGE_DIR};
  testing_support::FakeMicrophones mics;
};

TEST_F(MicrophoneScreensTest, ChoosingAmongThreeDevicesBindsAndSavesNamesThatReadBack) {
  auto* screen = Enter<ChooseMicrophonesScreen>("ChooseMicrophone");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Text("ChooseMic_SelectionBox_Top_text"), "Microphone A");
  EXPECT_EQ(Text("ChooseMic_SelectionBox_Bottom_text"), kQuotedName);
  // Player 1 steps right past player 2's device, then player 2 goes to none
  // and on to the first free device.
  rig.Press(InputKey::Right);
  EXPECT_EQ(screen->GetChoice(0), 2);
  EXPECT_EQ(Text("ChooseMic_SelectionBox_Top_text"), "Microphone C");
  rig.Press(InputKey::Down);
  EXPECT_EQ(screen->GetFocus(), 1);
  rig.Press(InputKey::Right);
  EXPECT_EQ(screen->GetChoice(1), -1);
  EXPECT_EQ(Text("ChooseMic_SelectionBox_Bottom_text"), "Нет микрофона");
  rig.Press(InputKey::Right);
  rig.Press(InputKey::Right);
  EXPECT_EQ(screen->GetChoice(1), 1) << "from none to device 0, then 1";
  AcceptAndSave();
  EXPECT_EQ(Audio::GetMicDevice(0).GetName(), "Microphone C");
  EXPECT_EQ(Audio::GetMicDevice(1).GetName(), kQuotedName);
  const Audio::MicrophoneChoice saved = SavedChoice();
  EXPECT_EQ(saved.microphone1, "Microphone C");
  EXPECT_EQ(saved.microphone2, kQuotedName);
  // And a new start binds from the file.
  mics.factory.reset();
  Audio::SetMicFactory(nullptr);
  for (int i = 0; i < 2; ++i) Audio::GetMicDevice(i).SetUnassigned();
  mics.factory = std::make_unique<Audio::MicFactoryUniversal>();
  Audio::SetMicFactory(mics.factory.get());
  EXPECT_EQ(Audio::GetMicDevice(1).GetName(), kQuotedName);
}

TEST_F(MicrophoneScreensTest, WithTwoDevicesPlayerTwoReachesNoneAndBackBindsNothing) {
  Plug({"Microphone A", "Microphone B"});
  auto* screen = Enter<ChooseMicrophonesScreen>("ChooseMicrophone");
  ASSERT_NE(screen, nullptr);
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Right);  // past the last device
  EXPECT_EQ(screen->GetChoice(1), -1);
  rig.Press(InputKey::Right);  // device 0 is player 1's
  EXPECT_EQ(screen->GetChoice(1), 1);
  rig.Press(InputKey::Left);
  EXPECT_EQ(screen->GetChoice(1), -1);
  rig.Press(InputKey::Escape);
  EXPECT_TRUE(rig.RunUntilScreen("Options"));
  EXPECT_EQ(Audio::GetMicDevice(1).GetName(), "Microphone B") << "Back binds nothing";
  EXPECT_EQ(rig.ShowingBox(), nullptr);
}

TEST_F(MicrophoneScreensTest, ADeviceUnpluggedWhileChoosingIsNotBound) {
  auto* screen = Enter<ChooseMicrophonesScreen>("ChooseMicrophone");
  ASSERT_NE(screen, nullptr);
  rig.Press(InputKey::Right);
  ASSERT_EQ(screen->GetChoice(0), 2);
  // The third device goes away and the list is made again under the screen.
  mics.backend.devices.pop_back();
  Audio::RebuildCaptureDeviceList();
  AcceptAndSave();
  EXPECT_FALSE(Audio::GetMicDevice(0).IsAssigned()) << "nothing left to bind";
  EXPECT_EQ(Audio::GetMicDevice(1).GetName(), kQuotedName);
  EXPECT_EQ(SavedChoice().microphone1, "");
}

TEST_F(MicrophoneScreensTest, NoDeviceAtAllShowsNoneTwice) {
  Plug({});
  auto* screen = Enter<ChooseMicrophonesScreen>("ChooseMicrophone");
  ASSERT_NE(screen, nullptr);
  rig.Press(InputKey::Right);
  EXPECT_EQ(screen->GetChoice(0), -1);
  EXPECT_EQ(screen->GetChoice(1), -1);
  EXPECT_EQ(Text("ChooseMic_SelectionBox_Top_text"), "Нет микрофона");
  EXPECT_EQ(Text("ChooseMic_SelectionBox_Bottom_text"), "Нет микрофона");
}

// The chooser entered while its device list is still being made: the refresh
// thread is held in the listing until the test lets it go.
class ChooseWhileListingTest : public MicrophoneScreensTest {
 protected:
  void TearDown() override {
    // The refresh thread lists through the held backend: it must be done
    // before that goes away.
    if (held) held->Release();
    EXPECT_TRUE(rig.RunUntil([] { return Audio::IsMicRefreshDone(); }));
    Audio::SetCaptureBackend(&mics.backend);
  }

  // The listing held from now on.
  void Hold() {
    held = std::make_unique<HeldListing>(mics.backend);
    Audio::SetCaptureBackend(held.get());
  }

  // Goes to the chooser from the options; what the frame that made it
  // current drew, its scene's texts named.
  testing_support::DrawnFrame EnterAndDrawFirstFrame() {
    rig.Manager().GetScreenManager().GoToScreen("Options");
    EXPECT_TRUE(rig.RunUntilScreen("Options"));
    rig.Manager().GetScreenManager().GoToScreen("ChooseMicrophone");
    testing_support::DrawnFrame frame;
    for (int i = 0; i < 300 && rig.CurrentScreen() != "ChooseMicrophone"; ++i) frame = DrawFrame();
    return frame;
  }

  testing_support::DrawnFrame DrawFrame() {
    testing_support::DrawnFrameRecorder recorder(rig.Device());
    rig.Frame();
    testing_support::DrawnFrame frame = recorder.Take();
    Frontend::ScreenScene* scene = rig.Manager().GetScreenManager().GetCurrentScreen()->GetScreenScene();
    if (scene && scene->GetScene()) testing_support::NameSceneTexts(frame, *scene->GetScene());
    return frame;
  }

  // The text a box's node drew; "(not drawn)" when it drew nothing.
  static std::string DrawnBox(const testing_support::DrawnFrame& frame, const char* node) {
    for (const testing_support::DrawnText& text : frame.texts)
      if (text.node == node && text.Visible()) return text.text;
    return "(not drawn)";
  }

  std::unique_ptr<HeldListing> held;
};

// Regression: the boxes were blank from the first frame until the device list
// was made (about a second). They now show the microphones as bound, or none,
// from the first frame, and what the new list holds once it is there.
TEST_F(ChooseWhileListingTest, TheBoxesShowTheBoundMicrophonesUntilTheNewListIsThere) {
  const struct {
    const char* what;
    bool bound;                            // the microphones bound as the factory binds them, else neither
    std::vector<std::string> listedAfter;  // the devices the refresh finds
    std::string top, bottom;               // drawn while the list is being made
    std::string topAfter, bottomAfter;     // and once it is there
  } cases[] = {
      {"both bound, player 2's unplugged meanwhile",
       true,
       {"Microphone A", "Microphone C"},
       "Microphone A",
       kQuotedName,
       "Microphone A",
       kNoMicrophone},
      {"none bound yet",
       false,
       {"Microphone A", kQuotedName},
       kNoMicrophone,
       kNoMicrophone,
       kNoMicrophone,
       kNoMicrophone},
  };
  constexpr const char* kTop = "ChooseMic_SelectionBox_Top_text";
  constexpr const char* kBottom = "ChooseMic_SelectionBox_Bottom_text";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Plug({"Microphone A", kQuotedName, "Microphone C"});
    if (!c.bound)
      for (int i = 0; i < 2; ++i) Audio::GetMicDevice(i).SetUnassigned();
    Hold();
    const testing_support::DrawnFrame first = EnterAndDrawFirstFrame();
    auto* screen = dynamic_cast<ChooseMicrophonesScreen*>(rig.Manager().GetScreenManager().GetCurrentScreen());
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(Audio::IsMicRefreshDone()) << "the listing is held";
    EXPECT_FALSE(screen->IsReady());
    EXPECT_EQ(DrawnBox(first, kTop), c.top) << "the first frame";
    EXPECT_EQ(DrawnBox(first, kBottom), c.bottom) << "the first frame";
    rig.Frames(15);  // the fade in is over
    const testing_support::DrawnFrame faded = DrawFrame();
    EXPECT_EQ(DrawnBox(faded, kTop), c.top) << "still listing";
    EXPECT_EQ(DrawnBox(faded, kBottom), c.bottom) << "still listing";

    mics.backend.devices = c.listedAfter;
    held->Release();
    ASSERT_TRUE(rig.RunUntil([screen] { return screen->IsReady(); }));
    const testing_support::DrawnFrame after = DrawFrame();
    EXPECT_EQ(DrawnBox(after, kTop), c.topAfter) << "the new list";
    EXPECT_EQ(DrawnBox(after, kBottom), c.bottomAfter) << "the new list";
    rig.Press(InputKey::Escape);
    ASSERT_TRUE(rig.RunUntilScreen("Options"));
  }
}

TEST_F(MicrophoneScreensTest, VolumesAreHeardAtOnceAndBackRestoresTheSavedOnes) {
  PlayerProfile::Get().SetMicVolume1(7);
  PlayerProfile::Get().SetMicVolume2(7);
  auto* screen = Enter<MicrophoneVolumeScreen>("MicrophoneVolume");
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(Audio::IsMicMonitoringStarted());
  EXPECT_EQ(VisibleBars("P1"), 7);
  // The capture thread opens the devices again after the refresh; here, the test does.
  for (int i = 0; i < 2; ++i) mics.factory->GetMic(i)->EnsureOpen();
  const platform::fake::FakeDuplexStream* stream = mics.backend.Stream("Microphone A");
  ASSERT_NE(stream, nullptr);
  rig.Press(InputKey::Right);
  EXPECT_EQ(screen->GetStep(0), 8);
  EXPECT_EQ(VisibleBars("P1"), 8);
  EXPECT_FLOAT_EQ(Audio::GetMicMonitorVolume(0), 0.8f) << "heard at once";
  const int32_t heardAtEight = stream->Volume();
  rig.Press(InputKey::Right);
  rig.Press(InputKey::Right);
  const size_t sounds = rig.Sounds().size();
  rig.Press(InputKey::Right);  // at 10 already: no step, no sound
  EXPECT_EQ(screen->GetStep(0), 10);
  EXPECT_EQ(rig.Sounds().size(), sounds);
  rig.Press(InputKey::Escape);
  EXPECT_TRUE(rig.RunUntilScreen("Options"));
  EXPECT_EQ(PlayerProfile::Get().GetMicVolume1(), 7) << "the profile is not changed";
  EXPECT_NEAR(Audio::GetMicMonitorVolume(0), 0.7f, 1e-6) << "and what is heard goes back to it";
  EXPECT_LT(stream->Volume(), heardAtEight) << "on the device too";
  EXPECT_FALSE(Audio::IsMicMonitoringStarted());
}

TEST_F(MicrophoneScreensTest, AcceptStoresBothVolumesInTheProfile) {
  PlayerProfile::Get().SetMicVolume1(7);
  PlayerProfile::Get().SetMicVolume2(1);
  auto* screen = Enter<MicrophoneVolumeScreen>("MicrophoneVolume");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(VisibleBars("P2"), 1);
  rig.Press(InputKey::Down);
  EXPECT_EQ(screen->GetSelectedPlayer(), 1);
  EXPECT_TRUE(rig.FindNode("Microphone_grayBackground2")->IsVisible());
  EXPECT_FALSE(rig.FindNode("Microphone_grayBackground1")->IsVisible());
  rig.Press(InputKey::Left);
  rig.Press(InputKey::Left);  // at 0 already
  EXPECT_EQ(screen->GetStep(1), 0);
  EXPECT_EQ(VisibleBars("P2"), 0);
  EXPECT_FLOAT_EQ(Audio::GetMicMonitorVolume(1), 0.0f);
  AcceptAndSave();
  EXPECT_EQ(PlayerProfile::Get().GetMicVolume1(), 7);
  EXPECT_EQ(PlayerProfile::Get().GetMicVolume2(), 0);
}

// Regression: a key pressed as either screen came in, while its device list
// was being made, was lost; it now acts once the list is there.
TEST_F(MicrophoneScreensTest, AKeyPressedBeforeTheDeviceListIsMadeActsOnIt) {
  PlayerProfile::Get().SetMicVolume1(7);
  for (const char* name : {"ChooseMicrophone", "MicrophoneVolume"}) {
    SCOPED_TRACE(name);
    rig.Manager().GetScreenManager().GoToScreen("Options");
    ASSERT_TRUE(rig.RunUntilScreen("Options"));
    rig.Manager().GetScreenManager().GoToScreen(name);
    ASSERT_TRUE(rig.RunUntilScreen(name));
    rig.TapWithinOneFrame({InputKey::Right});
    Frontend::Screen* screen = rig.Manager().GetScreenManager().GetCurrentScreen();
    auto* choose = dynamic_cast<ChooseMicrophonesScreen*>(screen);
    auto* volume = dynamic_cast<MicrophoneVolumeScreen*>(screen);
    ASSERT_TRUE(choose || volume);
    ASSERT_TRUE(rig.RunUntil([&] { return choose ? choose->IsReady() : volume->IsReady(); }));  // the refresh thread
    rig.Frames(2);
    if (choose)
      EXPECT_EQ(choose->GetChoice(0), 2) << "Right stepped past player 2's device";
    else
      EXPECT_EQ(volume->GetStep(0), 8) << "Right turned player 1 up";
    rig.Press(InputKey::Escape);
    ASSERT_TRUE(rig.RunUntilScreen("Options"));
  }
}

TEST(MicrophoneVolumeStep, RoundsTheHeardVolumeToTheNearestStep) {
  const struct {
    float volume;
    int step;
  } cases[] = {{0.34f, 3}, {0.35f, 4}, {0.0f, 0}, {1.0f, 10}, {0.96f, 10}};
  for (const auto& c : cases) {
    Audio::SetMicMonitorVolume(0, c.volume);
    EXPECT_EQ(MicrophoneVolumeScreen::GetMicrophoneVolumeStep(0), c.step) << c.volume;
  }
}

}  // namespace
