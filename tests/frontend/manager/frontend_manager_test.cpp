#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/heap_stack.h"
#include "app/input.h"
#include "app/pad.h"
#include "app/seam_fault.h"
#include "content/content_database.h"
#include "content/player_profile.h"
#include "data/input_source.h"
#include "frontend/frontend_manager.h"
#include "frontend/sound_events.h"
#include "platform/fake/fake_input.h"
#include "scene/resource.h"
#include "scene/scene.h"
#include "support/temp_dir.h"

namespace {

using Frontend::FrontendManager;
using Frontend::Screen;
using Log = std::vector<std::string>;
using platform::InputKey;

constexpr float kDt = 1.0f / 30.0f;  // seconds

// Sound events that write what happens to them into the shared log.
class LoggedSounds final : public Frontend::FrontendSounds {
 public:
  explicit LoggedSounds(Log* log) : log_(log) {}
  bool LoadGroup(const std::string& group) override {
    log_->push_back("load group " + group);
    return true;
  }
  void UnloadGroup() override { log_->push_back("unload group"); }
  void CreateEvent(int index, const char* name) override { names_[index] = name; }
  void DestroyEvent(int index) override {
    names_[index].clear();
    ++destroyed;
  }
  bool HasEvent(int index) const override { return !names_[index].empty(); }
  void Play(int index) override { log_->push_back("play " + names_[index]); }
  void PauseAll() override { log_->push_back("sounds paused"); }
  void ResumeAll() override { log_->push_back("sounds resumed"); }
  int destroyed = 0;

 private:
  Log* log_;
  std::string names_[Frontend::kSoundEventCount];
};

// A screen that logs its hooks.
class LoggingScreen final : public Screen {
 public:
  LoggingScreen(const std::string& name, const Frontend::ScreenWorld& world, Log* log)
      : Screen(name, "", world), log_(log) {}
  void Update(float dt) override {
    log_->push_back(GetName() + " update");
    Screen::Update(dt);
    if (nested) nested();
  }
  void OnPause() override { log_->push_back(GetName() + " pause"); }
  void OnResume() override { log_->push_back(GetName() + " resume"); }
  // The presses it acts on, as "<name> takes <buttons>"; a press of
  // busyAfter keeps it busy for busyFrames frames after, as a menu whose
  // columns roll in.
  void HandleInput() override {
    Pad* pad = GetActivePad();
    if (!pad || pad->GetPressed() == 0) return;
    log_->push_back(GetName() + " takes " + std::to_string(pad->GetPressed()));
    if (pad->IsPressed(busyAfter)) busyLeft = busyFrames;
  }
  void UpdateActive(float) override {
    if (busyLeft > 0) --busyLeft;
  }
  bool IsBusy() const override { return busyLeft > 0; }
  std::function<void()> nested;
  uint32_t busyAfter = 0;
  int busyFrames = 0;
  int busyLeft = 0;

 private:
  Log* log_;
};

// A screen that draws nothing of the skins, as the logos: no scene either.
Frontend::ScreenWorld WithoutScene(Frontend::ScreenWorld world) {
  world.makeScene = nullptr;
  return world;
}
class SkinlessScreen final : public Screen {
 public:
  SkinlessScreen(const std::string& name, const Frontend::ScreenWorld& world) : Screen(name, "", WithoutScene(world)) {}
  bool DrawsWithoutSkins() const override { return true; }
  void Render() override {}
};

class FrontendManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Write("content.xml",
                          "<Content><Frontend_skins>"
                          "<Skin id=\"1\" root=\"skins/blue\" name=\"Blue\"/>"
                          "<Skin id=\"2\" root=\"skins/red\" name=\"Red\"/>"
                          "</Frontend_skins></Content>"));
    ASSERT_TRUE(dir.Write("skins/blue/world.lua", ""));
    ASSERT_TRUE(dir.Write("skins/red/world.lua", ""));
    jynDisk::InitFileSystemAt(dir.path());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(content.Load("content.xml"));
    SetInputSuppressionTimer(0.0f);
    InitInputAndPad(devices);
    Frontend::MessageBoxW::ResetSharedState();

    Frontend::FrontendWorld world;
    world.activePad = [] { return GetPad(-1); };
    world.blockPadButtons = [this](uint32_t mask) { blocked = mask; };
    world.sounds = &sounds;
    world.pauseVideos = [this] { log.push_back("videos paused"); };
    world.resumeVideos = [this] { log.push_back("videos resumed"); };
    world.monitoringMuted = [this] { return muted; };
    world.muteMonitoring = [this] {
      muted = true;
      log.push_back("muted");
    };
    world.unmuteMonitoring = [this] {
      muted = false;
      log.push_back("unmuted");
    };
    world.content = &content;
    world.frameDelta = [] { return kDt; };
    world.localise = false;
    world.stringById = [](int id) { return "string " + std::to_string(id); };
    world.savingEnabled = [this] { return savingEnabled; };
    world.saveProfile = [this] {
      log.push_back("save profile");
      return !profileFails;
    };
    world.saveDisplaySettings = [this] {
      log.push_back("save display");
      return true;
    };
    world.saveMicrophoneChoice = [this] {
      log.push_back("save microphones");
      return true;
    };
    world.suppressInput = [this](float seconds) {
      log.push_back("input held " + std::to_string(seconds).substr(0, 3));
    };
    manager = std::make_unique<FrontendManager>(world);
    manager->Init([this](Frontend::ScreenManager& screens, const Frontend::ScreenWorld& w,
                         std::vector<std::unique_ptr<Screen>>& owned) {
      for (const char* name : {"First", "Second"}) {
        owned.push_back(std::make_unique<LoggingScreen>(name, w, &log));
        screens.AddScreen(owned.back().get());
      }
      return screens.GoToScreen("First");
    });
  }
  void TearDown() override {
    manager.reset();
    ShutdownInput();
    jynDisk::ShutdownFileSystem();
    testing::internal::GetCapturedStdout();
  }
  Log Frame() {
    log.clear();
    UpdateInputs(kDt);
    manager->Update();
    return log;
  }
  // The keys screens took over these frames, in order.
  Log TakenOver(int frames) {
    Log taken;
    for (int i = 0; i < frames; ++i)
      for (const std::string& line : Frame())
        if (line.find(" takes ") != std::string::npos) taken.push_back(line);
    return taken;
  }
  // Down pressed, a frame, then a box comes up: the box takes the Down, as the
  // screen under it would have.
  void ExpectABoxShownNextTakesADownPressedBeforeIt() {
    devices.TapKey(InputKey::Down);
    Frame();
    manager->GetMessageBox()->ShowTwoButtons("Really?", 380, 381, nullptr, nullptr);
    const int selected = manager->GetMessageBox()->GetSelectedButton();
    Frame();
    EXPECT_NE(manager->GetMessageBox()->GetSelectedButton(), selected) << "Down moved the box's choice";
  }
  LoggingScreen* ScreenAt(int index) {
    return static_cast<LoggingScreen*>(manager->GetScreenManager().GetScreen(index));
  }

  testing_support::TempDir dir;
  ContentDatabase content;
  platform::fake::FakeInputDevices devices;
  Log log;
  LoggedSounds sounds{&log};
  bool muted = false;
  bool savingEnabled = true;
  bool profileFails = false;
  uint32_t blocked = 0;
  std::unique_ptr<FrontendManager> manager;
};

TEST_F(FrontendManagerTest, ABoxPausesEverythingOnceAndTheFirstFrameAfterItResumesThenUpdates) {
  Frame();
  Frame();
  manager->GetMessageBox()->ShowOneButton("Note", 380, nullptr, nullptr);
  EXPECT_EQ(Frame(), (Log{"videos paused", "sounds paused", "muted", "First pause", "Second pause"}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame(), Log{}) << "no screen runs while the box is up";
  EXPECT_TRUE(manager->IsPausedByBox());
  manager->GetMessageBox()->Close();
  EXPECT_EQ(Frame(),
            (Log{"videos resumed", "sounds resumed", "unmuted", "First resume", "Second resume", "First update"}));
  EXPECT_FALSE(manager->IsPausedByBox());
}

TEST_F(FrontendManagerTest, MonitoringMutedBeforeTheBoxStaysMutedAfterIt) {
  for (bool mutedBefore : {false, true}) {
    SCOPED_TRACE(mutedBefore);
    muted = mutedBefore;
    manager->GetMessageBox()->ShowOneButton("Note", 380, nullptr, nullptr);
    Frame();
    manager->GetMessageBox()->Close();
    Frame();
    EXPECT_EQ(muted, mutedBefore);
  }
}

TEST_F(FrontendManagerTest, SoundEventsPlayOnlyOnceASkinHasLoadedThem) {
  manager->PlaySoundEvent(Frontend::SoundEvent::LyrvanStart);
  EXPECT_TRUE(log.empty());
  manager->SelectSkin("1");
  manager->LoadSkin();
  ASSERT_EQ(manager->GetLoadedSkin(), content.FindSkin("1"));
  log.clear();
  manager->PlaySoundEvent(17);
  manager->PlaySoundEvent(Frontend::kSoundEventCount);  // past the table: nothing
  manager->PlaySoundEvent(-1);
  EXPECT_EQ(log, (Log{"play FE_LYRVAN_START"}));
}

TEST_F(FrontendManagerTest, TheLoadedSkinIsNotLoadedAgainAndASwitchUnloadsTheOldOneFirst) {
  manager->SelectSkin("1");
  manager->LoadSkin();
  manager->SelectSkin("1");
  manager->LoadSkin();
  EXPECT_EQ(std::count(log.begin(), log.end(), "load group blue"), 1);
  log.clear();
  manager->SelectSkin("2");
  manager->LoadSkin();
  EXPECT_EQ(log, (Log{"unload group", "load group red"}));
  EXPECT_EQ(sounds.destroyed, Frontend::kSoundEventCount);
  EXPECT_EQ(manager->GetLoadedSkin(), content.FindSkin("2"));
  manager->SelectSkin("9");  // no such skin: nothing changes
  manager->LoadSkin();
  EXPECT_EQ(manager->GetLoadedSkin(), content.FindSkin("2"));
}

TEST_F(FrontendManagerTest, AFrameRunInsideAnUpdateLeavesTheFrontendAlone) {
  Frame();
  // A screen whose update opens a file: the file layer runs a whole frame.
  ScreenAt(0)->nested = [this] { manager->Update(); };
  EXPECT_EQ(Frame(), (Log{"First update"}));
}

// Regression: a screen acts on input only once it is active, and the presses
// made while one screen went out and the next came in were handed out to
// nobody and lost. They now wait, in order, for the next screen to take input;
// the press the leaving screen took is not given again; a box that comes up
// over the change takes them as the screens would.
TEST_F(FrontendManagerTest, KeysPressedWhileScreensChangeGoInOrderToTheNextScreenThatTakesInput) {
  auto takes = [](const char* screen, uint32_t buttons) {
    return std::string(screen) + " takes " + std::to_string(buttons);
  };
  Frame();
  ASSERT_EQ(manager->GetScreenManager().GetCurrentScreen()->GetState(), Frontend::ScreenState::Active);
  // Fades of four frames each way, and keys in every frame of the change.
  for (int i = 0; i < 2; ++i) ScreenAt(i)->SetFadeDurations(4 * kDt, 4 * kDt);
  devices.TapKey(InputKey::Return);
  ASSERT_EQ(Frame(), (Log{"First update", takes("First", PadButton::Accept)}));
  ASSERT_TRUE(ScreenAt(0)->ChangeScreen("Second"));
  const InputKey keys[] = {InputKey::Down, InputKey::Up, InputKey::Left, InputKey::Right, InputKey::Digit1};
  Log during;
  for (InputKey key : keys) {
    devices.TapKey(key);
    const Log frame = TakenOver(1);
    during.insert(during.end(), frame.begin(), frame.end());
  }
  EXPECT_EQ(during, Log{}) << "nothing is active to take them";
  EXPECT_EQ(TakenOver(12),
            (Log{takes("Second", PadButton::Down), takes("Second", PadButton::Up), takes("Second", PadButton::Left),
                 takes("Second", PadButton::Right), takes("Second", PadButton::X)}));

  // A box that comes up takes what was pressed before it.
  ASSERT_TRUE(ScreenAt(1)->ChangeScreen("First"));
  ExpectABoxShownNextTakesADownPressedBeforeIt();
}

// Regression: screens busy with a roll or a wait each kept the frame's key for
// later themselves. A screen now only says it is busy: every key pressed
// meanwhile, in the frame that made it busy or after, reaches it in order once
// it is not, none twice, and the key that made it busy is not given again.
TEST_F(FrontendManagerTest, KeysPressedWhileTheScreenIsBusyReachItInOrderOnceItIsFree) {
  constexpr int kBusyFrames = 6;
  auto takes = [](uint32_t buttons) { return "First takes " + std::to_string(buttons); };
  Frame();
  LoggingScreen* screen = ScreenAt(0);
  ASSERT_EQ(screen->GetState(), Frontend::ScreenState::Active);
  screen->busyAfter = PadButton::Accept;
  screen->busyFrames = kBusyFrames;
  // Return makes it busy; a Down and a Left come in the same frame (a long
  // one), then one key a frame while it is busy.
  devices.TapKey(InputKey::Return);
  devices.TapKey(InputKey::Down);
  devices.TapKey(InputKey::Left);
  EXPECT_EQ(TakenOver(1), Log{takes(PadButton::Accept)});
  ASSERT_TRUE(screen->IsBusy());
  Log during;
  for (InputKey key : {InputKey::Up, InputKey::Right}) {
    devices.TapKey(key);
    const Log frame = TakenOver(1);
    during.insert(during.end(), frame.begin(), frame.end());
  }
  EXPECT_EQ(during, Log{}) << "a busy screen takes nothing";
  EXPECT_EQ(TakenOver(kBusyFrames + 6),
            (Log{takes(PadButton::Down), takes(PadButton::Left), takes(PadButton::Up), takes(PadButton::Right)}));
  EXPECT_FALSE(screen->IsBusy());

  // Busy again, and a box comes up over it: the box takes the key pressed
  // before it as the screen would have; after it, nothing is given twice.
  devices.TapKey(InputKey::Return);
  ASSERT_EQ(TakenOver(1), Log{takes(PadButton::Accept)});
  ExpectABoxShownNextTakesADownPressedBeforeIt();
  devices.TapKey(InputKey::Return);
  Frame();
  ASSERT_FALSE(manager->GetMessageBox()->IsShowing());
  EXPECT_EQ(TakenOver(kBusyFrames + 6), Log{}) << "the box's keys are not the screen's";

  // A focus lost, or input suppressed, while it is busy drops what waits.
  for (const bool suppress : {false, true}) {
    devices.TapKey(InputKey::Return);
    ASSERT_EQ(TakenOver(1), Log{takes(PadButton::Accept)});
    devices.TapKey(InputKey::Down);
    Frame();
    if (suppress)
      SetInputSuppressionTimer(kDt / 2.0f);
    else
      devices.focused = false;
    Frame();
    devices.focused = true;
    EXPECT_EQ(TakenOver(kBusyFrames + 6), Log{}) << (suppress ? "suppressed" : "focus lost");
  }
}

TEST_F(FrontendManagerTest, UnderABoxScreenWithoutButtonsOnlyTheLastButtonStaysLive) {
  Frontend::MessageBoxWorld boxWorld;
  Frontend::MessageBoxW boxScreen("Saving", manager->GetScreenWorld(), boxWorld);
  ASSERT_GE(manager->GetScreenManager().AddScreen(&boxScreen), 0);
  blocked = 0x55;
  Frame();
  EXPECT_EQ(blocked, 0x55u) << "not a box screen: the mask is left alone";
  ASSERT_TRUE(manager->GetScreenManager().GoToScreen("Saving"));
  Frame();
  ASSERT_EQ(manager->GetScreenManager().GetCurrentScreen(), &boxScreen);
  Frame();
  EXPECT_EQ(blocked, ~Frontend::kButtonsLiveUnderSilentBox);
  boxScreen.ShowOneButton("Saved", 380, nullptr, nullptr);
  manager->Update();
  EXPECT_EQ(blocked, 0u);
  manager->GetScreenManager().Clear();
}

// A screen reaches the frontend that made it, never the first one made: with
// two frontends alive, each screen's save prompt shows in its own box, and a
// screen made alone has services that do nothing.
TEST_F(FrontendManagerTest, EachScreenAsksToSaveInTheFrontendThatMadeIt) {
  Frontend::FrontendWorld otherWorld;
  otherWorld.activePad = [] { return GetPad(-1); };
  otherWorld.localise = false;
  otherWorld.stringById = [](int id) { return "other " + std::to_string(id); };
  otherWorld.savingEnabled = [] { return true; };
  FrontendManager other(otherWorld);
  other.Init([this](Frontend::ScreenManager& screens, const Frontend::ScreenWorld& w,
                    std::vector<std::unique_ptr<Screen>>& owned) {
    owned.push_back(std::make_unique<LoggingScreen>("Other", w, &log));
    screens.AddScreen(owned.back().get());
    return screens.GoToScreen("Other");
  });
  Screen* otherScreen = other.GetScreenManager().FindScreen("Other");
  ASSERT_NE(otherScreen, nullptr);

  otherScreen->Saving().AskToSaveChanges();
  EXPECT_TRUE(other.GetMessageBox()->IsShowing());
  EXPECT_EQ(other.GetMessageBox()->GetText(), "other 918");
  EXPECT_FALSE(manager->GetMessageBox()->IsShowing()) << "the first frontend made is not asked";
  other.GetMessageBox()->Close();
  other.Update();

  ScreenAt(0)->Saving().AskToSaveChanges();
  EXPECT_TRUE(manager->GetMessageBox()->IsShowing());
  EXPECT_EQ(manager->GetMessageBox()->GetText(), "string 918");
  EXPECT_FALSE(other.GetMessageBox()->IsShowing());
  EXPECT_EQ(otherScreen->GetMessageBox(), other.GetMessageBox());
  manager->GetMessageBox()->Close();
  manager->Update();
  other.GetScreenManager().Clear();

  Frontend::ScreenWorld aloneWorld;
  aloneWorld.screens = &other.GetScreenManager();
  LoggingScreen alone("Alone", aloneWorld, &log);
  alone.Saving().AskToSaveChanges();
  float x = 0.0f, y = 0.0f;
  EXPECT_EQ(alone.GetMessageBox(), nullptr);
  EXPECT_FALSE(alone.Pointer().GetPointer(&x, &y));
  EXPECT_TRUE(alone.MenuVideo().IsMenuVideoStopped());
  EXPECT_TRUE(alone.Saving().SaveOtherSettings());
  EXPECT_EQ(alone.Marks().GetReturnScreen(), "");
  EXPECT_FALSE(manager->GetMessageBox()->IsShowing());
}

TEST_F(FrontendManagerTest, TheSavePromptSavesEverythingOnYesAndHoldsInputEitherWay) {
  struct Case {
    const char* what;
    bool enabled;
    std::vector<InputKey> keys;  // one press per frame
    bool profileFails;
    Log expected;
  } cases[] = {
      {"yes", true, {InputKey::Return}, false, {"save profile", "save display", "save microphones", "input held 0.4"}},
      {"no", true, {InputKey::Down, InputKey::Return}, false, {"input held 0.4"}},
      // A failed profile save is said, and the rest is still saved.
      {"yes, profile fails",
       true,
       {InputKey::Return},
       true,
       {"save profile", "save display", "save microphones", "input held 0.4"}},
      {"saving disabled", false, {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    savingEnabled = c.enabled;
    profileFails = c.profileFails;
    Frame();
    manager->AskToSaveChanges();
    EXPECT_EQ(manager->GetMessageBox()->IsShowing(), c.enabled);
    if (c.enabled) {
      EXPECT_EQ(manager->GetMessageBox()->GetText(), "string 918");
      EXPECT_EQ(manager->GetMessageBox()->GetButtonLabel(1), "string 382");
    }
    Log saved;
    for (InputKey key : c.keys) {
      devices.SetKeys({key});
      UpdateInputs(kDt);
      log.clear();
      manager->Update();
      devices.SetKeys({});
      UpdateInputs(kDt);
      manager->Update();
      for (const std::string& line : log)
        if (line.rfind("save", 0) == 0 || line.rfind("input", 0) == 0) saved.push_back(line);
    }
    EXPECT_EQ(saved, c.expected);
    // A failed save is told in a second box, one button.
    EXPECT_EQ(manager->GetMessageBox()->IsShowing(), c.profileFails);
    if (c.profileFails) {
      EXPECT_EQ(manager->GetMessageBox()->GetText(), "MEMCARD_Save_Failed");
      EXPECT_EQ(manager->GetMessageBox()->GetButtonCount(), 1);
      manager->GetMessageBox()->Close();
      manager->Update();
    }
    EXPECT_FALSE(manager->GetMessageBox()->IsShowing());
  }
}

TEST_F(FrontendManagerTest, AScreenMadeLaterIsRegisteredOnceAndKept) {
  SeamFaultsKeepGoing keepGoing;  // a Debug build stops on the second one
  EXPECT_TRUE(
      manager->AdoptScreen(std::make_unique<LoggingScreen>("GigModePlayGame0", manager->GetScreenWorld(), &log)));
  EXPECT_NE(manager->GetScreenManager().FindScreen("GigModePlayGame0"), nullptr);
  EXPECT_FALSE(
      manager->AdoptScreen(std::make_unique<LoggingScreen>("GigModePlayGame0", manager->GetScreenWorld(), &log)));
  EXPECT_FALSE(manager->AdoptScreen(nullptr));
  log.clear();
  manager->GetScreenManager().PauseAll();
  EXPECT_EQ(log, (Log{"First pause", "Second pause", "GigModePlayGame0 pause"}));
}

// Two frontends side by side share nothing a screen reaches: each screen is
// lent its own manager's services, each manager runs and pauses only its own
// screens, and a screen's movie opens through its own frontend's world.
TEST_F(FrontendManagerTest, TwoFrontendsSideBySideKeepTheirOwnScreensAndServices) {
  Log otherLog;
  Frontend::FrontendWorld otherWorld;
  otherWorld.frameDelta = [] { return kDt; };
  otherWorld.localise = false;
  otherWorld.pauseVideos = [&otherLog] { otherLog.push_back("videos paused"); };
  otherWorld.openVideo = [&otherLog](const std::string& file, uint32_t, uint32_t, VideoDrawnArea) -> Video* {
    otherLog.push_back("open " + file);
    return nullptr;
  };
  FrontendManager other(otherWorld);
  other.Init([&otherLog](Frontend::ScreenManager& screens, const Frontend::ScreenWorld& w,
                         std::vector<std::unique_ptr<Screen>>& owned) {
    for (const char* name : {"First", "Second"}) {
      owned.push_back(std::make_unique<LoggingScreen>(name, w, &otherLog));
      screens.AddScreen(owned.back().get());
    }
    return screens.GoToScreen("Second");
  });
  Screen* mine = manager->GetScreenManager().FindScreen("First");
  Screen* theirs = other.GetScreenManager().FindScreen("First");
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(mine->GetWorld().services.menuVideo, manager.get());
  EXPECT_EQ(theirs->GetWorld().services.menuVideo, &other);
  EXPECT_EQ(theirs->GetWorld().services.videos, &other);
  EXPECT_EQ(theirs->GetScreenManager(), &other.GetScreenManager());

  EXPECT_EQ(Frame(), Log{"First update"});
  other.Update();
  EXPECT_EQ(otherLog, Log{"Second update"});
  EXPECT_EQ(manager->GetScreenManager().GetCurrentScreen(), mine);
  EXPECT_EQ(other.GetScreenManager().GetCurrentScreen()->GetName(), "Second");

  otherLog.clear();
  EXPECT_EQ(mine->Videos().OpenVideo("clip.vid", 0), nullptr);
  EXPECT_EQ(theirs->Videos().OpenVideo("clip.vid", 0), nullptr);
  EXPECT_EQ(otherLog, Log{"open clip.vid"}) << "only the other frontend's world opened it";

  otherLog.clear();
  other.GetMessageBox()->ShowOneButton("Note", 380, nullptr, nullptr);
  other.Update();
  EXPECT_EQ(otherLog, (Log{"videos paused", "First pause", "Second pause"}));
  EXPECT_TRUE(other.IsPausedByBox());
  EXPECT_EQ(Frame(), Log{"First update"}) << "this frontend runs on under the other's box";
  EXPECT_FALSE(manager->IsPausedByBox());
  other.GetMessageBox()->Close();
}

}  // namespace

namespace {

// Each game start reads the game skin's layout afresh: a catalogue naming no
// game skin gives the default skin's script.
TEST_F(FrontendManagerTest, EveryGameReadsTheGameSkinsLayoutAfresh) {
  EXPECT_EQ(manager->GetSkinLayoutPath(), "game/skins/Lyrvan/layout.lua");
  ASSERT_TRUE(dir.Write("game/skins/Lyrvan/layout.lua",
                        "Skin = { Borders = { top = 'top.tex' }, Player1 = { LeadIn = { texture = 'lead.tex' } } }"));
  manager->BeginGame();
  EXPECT_EQ(manager->GetSkinLayout().letterboxTop, "game/skins/Lyrvan/top.tex");
  EXPECT_EQ(manager->GetSkinLayout().player[0].leadInTexture, "game/skins/Lyrvan/lead.tex");
  manager->EndGame();
  ASSERT_TRUE(dir.Write("game/skins/Lyrvan/layout.lua", "Skin = { Borders = { top = 'other.tex' } }"));
  manager->BeginGame();
  EXPECT_EQ(manager->GetSkinLayout().letterboxTop, "game/skins/Lyrvan/other.tex");
  EXPECT_EQ(manager->GetSkinLayout().player[0].leadInTexture, "LeadIn") << "nothing kept from the last game";
  manager->EndGame();
}

}  // namespace

namespace {

std::string SharedBytes(FrontendManager& manager, const char* name) {
  glScene::Scene* shared = manager.GetSharedSkinScene();
  const auto* data = shared ? shared->FindComponentAs<glScene::UserDataResource>(name) : nullptr;
  return data && data->GetData() ? std::string(reinterpret_cast<const char*>(data->GetData()), data->GetSize()) : "";
}

// The shared skin loads behind the logos, a piece a frame from the frame after
// the first one drawn, on its own heap level; any screen that draws with the
// skins, any reader of the shared skin and any later skin or game finds it
// whole.
TEST_F(FrontendManagerTest, TheSharedSkinLoadsInPiecesBehindTheLogosAndIsWholeForEverythingElse) {
  ASSERT_TRUE(dir.Write("frontend/skins/shared/world.lua",
                        "CreateUserData{name='a', filename='a.lua'}\n"
                        "CreateUserData{name='b', filename='b.lua'}\n"
                        "CreateUserData{name='c', filename='c.lua'}\n"));
  for (const char* file : {"a", "b", "c"})
    ASSERT_TRUE(dir.Write(std::string("frontend/skins/shared/") + file + ".lua", file));
  ASSERT_TRUE(manager->AdoptScreen(std::make_unique<SkinlessScreen>("Logo", manager->GetScreenWorld())));
  ASSERT_TRUE(manager->GetScreenManager().GoToScreen("Logo"));
  manager->SetSharedSkinSecondsPerFrame(0.0);
  const uint32_t levelBefore = GetHeapLevel();
  manager->BeginSharedSkinLoad();
  const uint32_t sharedLevel = GetHeapLevel();
  EXPECT_EQ(sharedLevel, levelBefore + 1);

  for (int i = 0; i < 3; ++i) Frame();  // nothing drawn yet: no piece
  int frames = 0;
  for (; manager->IsSharedSkinLoading() && frames < 10; ++frames) {
    manager->Render();
    Frame();
    EXPECT_EQ(GetHeapLevel(), sharedLevel);
  }
  EXPECT_EQ(frames, 4) << "the script, then a file a frame";
  EXPECT_EQ(SharedBytes(*manager, "c"), "c");

  // Another screen coming finishes the load before it is entered.
  manager->BeginSharedSkinLoad();
  EXPECT_EQ(GetHeapLevel(), sharedLevel) << "the old skin's level goes first";
  manager->Render();
  Frame();
  ASSERT_TRUE(manager->IsSharedSkinLoading());
  bool loadingWhenEntered = true;
  ScreenAt(1)->nested = [&] {
    if (loadingWhenEntered) loadingWhenEntered = manager->IsSharedSkinLoading();
  };
  ASSERT_TRUE(manager->GetScreenManager().GoToScreen("Second"));
  Frame();
  EXPECT_FALSE(loadingWhenEntered);
  EXPECT_EQ(SharedBytes(*manager, "b"), "b");

  // A reader, a frontend skin and a game each find it whole.
  struct Case {
    const char* what;
    std::function<void()> use;
  } cases[] = {{"reader", [&] { EXPECT_EQ(SharedBytes(*manager, "a"), "a"); }},
               {"frontend skin",
                [&] {
                  manager->SelectSkin("1");
                  manager->LoadSkin();
                  EXPECT_EQ(GetHeapLevel(), sharedLevel + 1);
                }},
               {"game", [&] {
                  manager->BeginGame();
                  EXPECT_GT(GetHeapLevel(), sharedLevel);
                  manager->EndGame();
                }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager->UnloadSkin();
    manager->BeginSharedSkinLoad();
    c.use();
    EXPECT_FALSE(manager->IsSharedSkinLoading());
    EXPECT_EQ(SharedBytes(*manager, "c"), "c");
  }
}

}  // namespace
