/*
 * Drives PerformActionScreen under a real ScreenManager with plain screens, one frame at a time,
 * recording which screen is current after each frame. An action screen runs its action's Perform
 * once when entered and moves on to its next screen at the following frame, handing on whatever
 * SongPlay pointer the action left. The fixture owns every screen while the manager gets only raw
 * pointers, so a screen must be added before GoToScreen can reach it. Each test first settles on a
 * plain Start screen for one frame before entering an action screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/seam_fault.h"
#include "frontend/flow/perform_action_screen.h"
#include "frontend/screen.h"
#include "frontend/screen_manager.h"
#include "frontend/song_play.h"

namespace {

using Frontend::PerformActionScreen;
using Frontend::Screen;
using Frontend::ScreenManager;

// Each Update gets one 60 Hz frame; the assertions count frames, not seconds.
constexpr float kDt = 1.0f / 60.0f;  // seconds

// Runs a given callback in Perform and bumps a counter when destroyed, so tests see both when it
// performs and when its owner frees it; either argument may be null.
class ScriptedAction final : public PerformActionScreen::Action {
 public:
  ScriptedAction(std::function<void()> perform, int* destroyed = nullptr)
      : perform_(std::move(perform)), destroyed_(destroyed) {}
  ~ScriptedAction() override {
    if (destroyed_) ++*destroyed_;
  }
  void Perform(const Frontend::ScreenWorld&, std::shared_ptr<Frontend::SongPlay>&) override {
    if (perform_) perform_();
  }

 private:
  std::function<void()> perform_;
  int* destroyed_;
};

// Screens without scenes under one manager, and the current screen's name
// after each frame.
class ActionScreenWorld : public ::testing::Test {
 protected:
  // Every screen gets a world whose only filled field is this fixture's manager.
  Frontend::ScreenWorld World() {
    Frontend::ScreenWorld world;
    world.screens = &manager_;
    return world;
  }
  Screen* AddPlain(const std::string& name) {
    // owned_ keeps the screen alive; the manager is given only the raw pointer.
    owned_.push_back(std::make_unique<Screen>(name, "", World()));
    manager_.AddScreen(owned_.back().get());
    return owned_.back().get();
  }
  PerformActionScreen* AddAction(const std::string& name, const std::string& next,
                                 std::unique_ptr<PerformActionScreen::Action> action) {
    auto screen = std::make_unique<PerformActionScreen>(name, World(), std::move(action));
    // The next screen is set before registration, and tests may change it later, even from inside
    // Perform.
    screen->SetNextScreen(next);
    PerformActionScreen* raw = screen.get();
    owned_.push_back(std::move(screen));
    manager_.AddScreen(raw);
    return raw;
  }
  // Runs frames, recording the current screen after each.
  std::vector<std::string> Run(int frames) {
    std::vector<std::string> trace;
    for (int frame = 0; frame < frames; ++frame) {
      manager_.Update(kDt);
      Screen* current = manager_.GetCurrentScreen();
      // A frame with no current screen is recorded as an empty name so the trace keeps one entry
      // per frame.
      trace.push_back(current ? current->GetName() : "");
    }
    return trace;
  }

  ScreenManager manager_;
  std::vector<std::unique_ptr<Screen>> owned_;
};

// Perform changes its own screen's next target; the trace shows Redirected taken on the next frame
// instead of Planned, and Perform ran only once over three frames.
TEST_F(ActionScreenWorld, ActionThatRedirectsInsidePerformIsFollowed) {
  AddPlain("Start");
  AddPlain("Planned");
  AddPlain("Redirected");
  std::vector<std::string> log;
  PerformActionScreen* logic = nullptr;
  // logic is captured by reference and assigned only when AddAction returns, which is in time
  // because Perform first runs during Run.
  logic = AddAction("Logic", "Planned", std::make_unique<ScriptedAction>([&] {
                      log.push_back("perform");
                      logic->SetNextScreen("Redirected");
                    }));
  ASSERT_TRUE(manager_.GoToScreen("Start"));
  Run(1);
  ASSERT_TRUE(manager_.GoToScreen("Logic"));
  const std::vector<std::string> trace = Run(3);
  EXPECT_EQ(trace, (std::vector<std::string>{"Logic", "Redirected", "Redirected"}));
  EXPECT_EQ(log, (std::vector<std::string>{"perform"}));
}

// Each screen of a chain performs once and hands on at the next frame, though
// the change starts while the screen is still being entered.
TEST_F(ActionScreenWorld, ChainOfActionScreensAdvancesOneScreenPerFrame) {
  AddPlain("Start");
  AddPlain("End");
  std::vector<std::string> log;
  AddAction("Step1", "Step2", std::make_unique<ScriptedAction>([&] { log.push_back("1"); }));
  AddAction("Step2", "Step3", std::make_unique<ScriptedAction>([&] { log.push_back("2"); }));
  AddAction("Step3", "End", std::make_unique<ScriptedAction>([&] { log.push_back("3"); }));
  ASSERT_TRUE(manager_.GoToScreen("Start"));
  Run(1);
  ASSERT_TRUE(manager_.GoToScreen("Step1"));
  // One screen per frame: Step1 on frame 1, End reached on frame 4, then kept.
  EXPECT_EQ(Run(5), (std::vector<std::string>{"Step1", "Step2", "Step3", "End", "End"}));
  EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3"}));
  // Entered again, the chain performs again.
  ASSERT_TRUE(manager_.GoToScreen("Step2"));
  // Entering at Step2 skips Step1, so only 2 and 3 are added to the log.
  Run(3);
  EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3", "2", "3"}));
}

// A plain screen that keeps the play handed through its door.
class PlayTaker final : public Screen {
 public:
  using Screen::Screen;
  // Stores the play handed in, so the test can check which SongPlay reached the end of a chain and
  // when it is released.
  void TakeSong(std::shared_ptr<Frontend::SongPlay> play) override { taken = std::move(play); }
  std::shared_ptr<Frontend::SongPlay> taken;
};

// The play handed to a chain goes on through its action screens as each
// action leaves it: kept, written, or replaced by one the action starts; and
// the action screens keep none of it once they have handed it on.
TEST_F(ActionScreenWorld, ThePlayHandedInGoesOnAsTheActionLeavesIt) {
  AddPlain("Start");
  auto end = std::make_unique<PlayTaker>("End", "", World());
  PlayTaker* taker = end.get();
  owned_.push_back(std::move(end));
  manager_.AddScreen(taker);
  // Writer edits the play it is given in place and skips the edit when none came in; Starter
  // always replaces the pointer with a new play.
  class Writer final : public PerformActionScreen::Action {
   public:
    void Perform(const Frontend::ScreenWorld&, std::shared_ptr<Frontend::SongPlay>& play) override {
      if (play) play->game.setup.songId = "7";
    }
  };
  class Starter final : public PerformActionScreen::Action {
   public:
    void Perform(const Frontend::ScreenWorld&, std::shared_ptr<Frontend::SongPlay>& play) override {
      play = std::make_shared<Frontend::SongPlay>();
      play->game.setup.songId = "new";
    }
  };
  // Pass has no action, so it hands the play on untouched to Write.
  PerformActionScreen* pass = AddAction("Pass", "Write", nullptr);
  AddAction("Write", "End", std::make_unique<Writer>());
  AddAction("Start a play", "End", std::make_unique<Starter>());
  ASSERT_TRUE(manager_.GoToScreen("Start"));
  Run(1);

  auto play = std::make_shared<Frontend::SongPlay>();
  // The weak pointer watches the play without owning it, so its expiry below proves no screen kept
  // a reference.
  const std::weak_ptr<Frontend::SongPlay> handed = play;
  ASSERT_TRUE(manager_.GoToScreen("Pass"));
  // The play is handed to Pass after GoToScreen but before the first frame runs.
  pass->TakeSong(std::move(play));
  EXPECT_EQ(Run(4), (std::vector<std::string>{"Pass", "Write", "End", "End"}));
  ASSERT_NE(taker->taken, nullptr);
  EXPECT_EQ(taker->taken, handed.lock()) << "the same play, through both action screens";
  EXPECT_EQ(taker->taken->game.setup.songId, "7");
  taker->taken.reset();
  EXPECT_TRUE(handed.expired()) << "no action screen kept the play";

  // taken was reset above, so the non-null check below can only pass through the play Starter
  // made.
  ASSERT_TRUE(manager_.GoToScreen("Start"));
  Run(2);
  ASSERT_TRUE(manager_.GoToScreen("Start a play"));
  Run(3);
  ASSERT_NE(taker->taken, nullptr);
  EXPECT_EQ(taker->taken->game.setup.songId, "new");
}

TEST_F(ActionScreenWorld, ScreenWithoutActionPassesThrough) {
  AddPlain("Start");
  AddPlain("End");
  AddAction("Empty", "End", nullptr);
  ASSERT_TRUE(manager_.GoToScreen("Start"));
  Run(1);
  ASSERT_TRUE(manager_.GoToScreen("Empty"));
  EXPECT_EQ(Run(2), (std::vector<std::string>{"Empty", "End"}));
}

// A next screen nobody registered must not leave the player on a screen
// that shows nothing and takes no input.
TEST_F(ActionScreenWorld, UnreachableNextScreenFallsBackInsteadOfStranding) {
  SeamFaultsKeepGoing keepGoing;  // a Debug build stops on the unknown name
  struct Case {
    const char* next;
    bool haveMainMenu;
    const char* want;
  };
  // An unknown, empty or self-naming next screen falls back to the main menu; with no main menu
  // registered, the player ends back on Start, the screen shown before.
  const Case cases[] = {
      {"NoSuchScreen", true, "MainMenu"},
      {"", true, "MainMenu"},
      {"Logic", true, "MainMenu"},  // itself
      {"NoSuchScreen", false, "Start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("next \"") + c.next + "\"");
    // The manager drops its pointers before owned_ frees the previous case's screens.
    manager_.Clear();
    owned_.clear();
    AddPlain("Start");
    if (c.haveMainMenu) AddPlain(Frontend::kMainMenuName);
    AddAction("Logic", c.next, nullptr);
    ASSERT_TRUE(manager_.GoToScreen("Start"));
    Run(1);
    ASSERT_TRUE(manager_.GoToScreen("Logic"));
    // Only the last of three frames is checked, leaving the fallback room to take more than one
    // frame.
    EXPECT_EQ(Run(3).back(), c.want);
  }
}

// SetAction destroys the action it replaces at once, also when the replacement is null, and the
// screen's destructor destroys the one it holds, with no action destroyed twice.
TEST(PerformActionScreen, SetActionDestroysTheOldActionOnce) {
  ScreenManager manager;
  Frontend::ScreenWorld world;
  world.screens = &manager;
  int firstGone = 0;
  int secondGone = 0;
  {
    PerformActionScreen screen("Logic", world, std::make_unique<ScriptedAction>(nullptr, &firstGone));
    auto second = std::make_unique<ScriptedAction>(nullptr, &secondGone);
    PerformActionScreen::Action* secondRaw = second.get();
    screen.SetAction(std::move(second));
    EXPECT_EQ(firstGone, 1);
    EXPECT_EQ(secondGone, 0);
    EXPECT_EQ(screen.GetAction(), secondRaw);
    screen.SetAction(nullptr);
    EXPECT_EQ(secondGone, 1);
    EXPECT_EQ(screen.GetAction(), nullptr);
    // This third action shares secondGone, so the count reaching 2 below comes from the screen's
    // destructor.
    screen.SetAction(std::make_unique<ScriptedAction>(nullptr, &secondGone));
  }
  // Destroying the screen destroys the action it holds, and nothing twice.
  EXPECT_EQ(firstGone, 1);
  EXPECT_EQ(secondGone, 2);
}

}  // namespace
