#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/seam_fault.h"
#include "frontend/screen.h"
#include "frontend/screen_manager.h"
#include "frontend/song_play.h"

namespace {

using Frontend::Screen;
using Frontend::ScreenManager;
using Frontend::ScreenState;

constexpr float kDt = 0.125f;  // seconds; exact in binary, so durations end on a frame

// A scene whose commands each run for a set time once started. Commands stay
// "running by their own flag" after they leave the running list when
// stickyFlag is set, to tell the two questions apart.
class ScriptedScene final : public Frontend::ScreenScene {
 public:
  ScriptedScene(std::map<std::string, float> commands, std::vector<std::string>* log, std::string owner)
      : commands_(std::move(commands)), log_(log), owner_(std::move(owner)) {}
  bool stickyFlag = false;
  std::vector<std::string> alsoStart;  // started on entry, as a screen's own OnEnterBegin does

  void Load() override {
    loaded_ = true;
    running_.clear();
    log_->push_back(owner_ + " scene built");
    RunCommand(Frontend::kCommandBackground);
    RunCommand(Frontend::kCommandOnEnter);
    for (const std::string& name : alsoStart) RunCommand(name);
  }
  void Unload() override {
    loaded_ = false;
    running_.clear();
    log_->push_back(owner_ + " scene deleted");
  }
  bool IsLoaded() const override { return loaded_; }
  void Update(float dt) override {
    for (auto it = running_.begin(); it != running_.end();) {
      it->second += dt;
      if (it->second >= commands_[it->first]) {
        flagged_[it->first] = stickyFlag;
        it = running_.erase(it);
      } else {
        ++it;
      }
    }
  }
  void Render() override { log_->push_back(owner_ + " drawn"); }
  void RunCommand(const std::string& name) override {
    if (!loaded_ || !commands_.count(name)) return;
    running_[name] = 0.0f;
    flagged_[name] = true;
  }
  void StopCommand(const std::string& name) override { running_.erase(name); }
  bool IsCommandRunning(const std::string& name) const override {
    auto it = flagged_.find(name);
    return it != flagged_.end() && it->second;
  }
  bool HasScript(const std::string& name) const override { return loaded_ && commands_.count(name) != 0; }
  bool IsScriptRunning(const std::string& name) const override { return running_.count(name) != 0; }
  glScene::Scene* GetScene() override { return nullptr; }

 private:
  std::map<std::string, float> commands_;  // name -> seconds it runs
  std::map<std::string, float> running_;   // name -> seconds run so far
  std::map<std::string, bool> flagged_;
  std::vector<std::string>* log_;
  std::string owner_;
  bool loaded_ = false;
};

// A screen that writes every hook it receives into a shared log.
class LoggingScreen final : public Screen {
 public:
  LoggingScreen(const std::string& name, Frontend::ScreenWorld world, std::vector<std::string>* log)
      : Screen(name, "", std::move(world)), log_(log) {}
  void HandleInput() override { log_->push_back(GetName() + " input"); }
  void OnEnterBegin() override {
    Screen::OnEnterBegin();
    log_->push_back(GetName() + " enter");
  }
  void OnLeave() override {
    Screen::OnLeave();
    log_->push_back(GetName() + " leave");
  }
  void OnActive() override { log_->push_back(GetName() + " active"); }
  void OnExitBegin() override {
    Screen::OnExitBegin();
    log_->push_back(GetName() + " exit");
  }
  void OnPause() override { log_->push_back(GetName() + " pause"); }
  void OnResume() override { log_->push_back(GetName() + " resume"); }
  void CreateDeviceResources() override { log_->push_back(GetName() + " device"); }
  void TakeSong(std::shared_ptr<Frontend::SongPlay> play) override {
    taken = std::move(play);
    log_->push_back(GetName() + " takes the song");
  }
  void TakeResults(std::shared_ptr<Frontend::SongPlay> play) override {
    taken = std::move(play);
    log_->push_back(GetName() + " takes the results");
  }
  void TakeHighScoresVisit(const Frontend::HighScoresVisit& visit) override {
    visited = visit.play;
    log_->push_back(GetName() + " takes the visit");
  }

  std::shared_ptr<Frontend::SongPlay> taken;
  std::shared_ptr<Frontend::SongPlay> visited;  // the visit's play

 private:
  std::vector<std::string>* log_;
};

class ScreenManagerTest : public ::testing::Test {
 protected:
  // A screen whose scene has the given commands; withScene false gives a
  // screen without any scene.
  LoggingScreen* Add(const std::string& name, std::map<std::string, float> commands = {}, bool withScene = true,
                     bool stickyFlag = false, std::vector<std::string> alsoStart = {}) {
    Frontend::ScreenWorld world;
    world.screens = &manager;
    if (withScene)
      world.makeScene = [this, name, commands, stickyFlag, alsoStart](const std::string&) {
        auto scene = std::make_unique<ScriptedScene>(commands, &log, name);
        scene->stickyFlag = stickyFlag;
        scene->alsoStart = alsoStart;
        return scene;
      };
    screens.push_back(std::make_unique<LoggingScreen>(name, world, &log));
    EXPECT_GE(manager.AddScreen(screens.back().get()), 0);
    return screens.back().get();
  }

  // One frame; returns what the frame logged.
  std::vector<std::string> Frame() {
    log.clear();
    manager.Update(kDt);
    return log;
  }

  std::string Current() const {
    const Screen* s = manager.GetCurrentScreen();
    return s ? s->GetName() : "";
  }

  ScreenManager manager;
  std::vector<std::unique_ptr<LoggingScreen>> screens;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ScreenManagerTest, ScreenWithoutFadeOrEnterScriptIsActiveInItsFirstFrameAndTakesInputFromTheNext) {
  Add("A");
  ASSERT_TRUE(manager.GoToScreen("A"));
  EXPECT_EQ(Frame(), (Log{"A scene built", "A enter", "A active"}));
  EXPECT_EQ(screens[0]->GetState(), ScreenState::Active);
  EXPECT_EQ(Frame(), (Log{"A input"}));
}

TEST_F(ScreenManagerTest, SwitchWaitsForTheLongerOfFadeAndExitScriptThenLeavesAndEntersInOneFrame) {
  Screen* a = Add("A", {{"OnExit", 0.5f}});
  Screen* b = Add("B", {{"OnEnter", 0.25f}});
  a->SetFadeDurations(0.0f, 0.25f);
  b->SetFadeDurations(0.125f, 0.0f);
  manager.GoToScreen("A");
  Frame();
  ASSERT_TRUE(a->ChangeScreen("B"));
  EXPECT_EQ(a->GetState(), ScreenState::Exiting);
  EXPECT_EQ(a->GetFade(), 1.0f);
  // The fade is done after 0.25 s, the exit script after 0.5 s (4 frames).
  for (int frame = 1; frame <= 4; ++frame) {
    SCOPED_TRACE(frame);
    Frame();
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(manager.GetPendingScreen() == b, frame == 4);
  }
  EXPECT_EQ(a->GetFade(), 0.0f);
  // Next frame: A leaves (its scene deleted first), B is entered and updated.
  EXPECT_EQ(Frame(), (Log{"A scene deleted", "A leave", "B scene built", "B enter"}));
  EXPECT_EQ(Current(), "B");
  EXPECT_EQ(b->GetState(), ScreenState::Entering);
  EXPECT_EQ(b->GetFade(), 1.0f);  // one frame of a 0.125 s fade
  // B's enter script runs 0.25 s: it has run 0.125 s in the switch frame.
  EXPECT_EQ(Frame(), (Log{"B active"}));
  EXPECT_EQ(b->GetEnteredFrom(), a);
  EXPECT_FALSE(b->IsBack());
}

TEST_F(ScreenManagerTest, EnterAndExitWaitForEveryEnterScriptAndForTheBackExitWhenThereIsNoPlainOne) {
  struct Case {
    const char* command;
    float seconds;
    bool enter;
    int framesToFinish;
  } cases[] = {
      {"OnEnter", 0.5f, true, 4}, {"OnEnter_Normal", 0.5f, true, 4}, {"OnEnter_Gig", 0.375f, true, 3},
      {"OnExit", 0.5f, false, 4}, {"OnExit_Back", 0.375f, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    manager.Clear();
    screens.clear();
    Screen* first =
        Add("First", c.enter ? std::map<std::string, float>{} : std::map<std::string, float>{{c.command, c.seconds}});
    Screen* second =
        Add("Second", c.enter ? std::map<std::string, float>{{c.command, c.seconds}} : std::map<std::string, float>{},
            true, false, {c.command});
    manager.GoToScreen("First");
    Frame();
    ASSERT_EQ(first->GetState(), ScreenState::Active);
    ASSERT_TRUE(first->ChangeScreen("Second"));
    if (!c.enter) {
      // OnExit is started by the screen itself; OnExit_Back only by screens
      // that leave by going back, so start it here as such a screen does.
      first->GetScreenScene()->RunCommand(c.command);
    }
    if (c.enter) {
      Frame();  // First's exit is over at once: Second pending
      ASSERT_EQ(manager.GetPendingScreen(), second);
    }
    // Frames until the wait is over, counting the switch frame for an enter.
    auto done = [&] {
      return c.enter ? second->GetState() == ScreenState::Active : manager.GetPendingScreen() == second;
    };
    int frames = 0;
    while (frames < 20 && !done()) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToFinish);
  }
}

TEST_F(ScreenManagerTest, EnterWaitAsksWhetherTheScriptIsStillAdvancedNotItsOwnFlag) {
  // The enter script is over after one frame but its own running flag stays set.
  Screen* a = Add("A", {{"OnEnter", 0.125f}}, true, /*stickyFlag=*/true);
  manager.GoToScreen("A");
  Frame();
  EXPECT_TRUE(a->GetScreenScene()->IsCommandRunning("OnEnter"));
  EXPECT_EQ(a->GetState(), ScreenState::Active);
}

TEST_F(ScreenManagerTest, GoingBackTwiceReturnsToTheFirstScreenWithTheBackFlagOnEachReEnteredScreen) {
  Screen* a = Add("A");
  Screen* b = Add("B");
  Screen* c = Add("C");
  manager.GoToScreen("A");
  Frame();
  a->ChangeScreen("B");
  Frame();  // A's exit is over: B pending
  Frame();  // switch to B, active
  b->ChangeScreen("C");
  Frame();
  Frame();
  ASSERT_EQ(Current(), "C");
  EXPECT_FALSE(c->IsBack());
  ASSERT_TRUE(c->GoBack());
  Frame();
  Frame();
  EXPECT_EQ(Current(), "B");
  EXPECT_TRUE(b->IsBack());
  EXPECT_EQ(b->GetEnteredFrom(), a);  // kept from the forward entry
  ASSERT_TRUE(b->GoBack());
  Frame();
  Frame();
  EXPECT_EQ(Current(), "A");
  EXPECT_TRUE(a->IsBack());
  // A forward change clears the flag again.
  a->ChangeScreen("C");
  Frame();
  Frame();
  EXPECT_EQ(Current(), "C");
  EXPECT_FALSE(c->IsBack());
  EXPECT_EQ(c->GetEnteredFrom(), a);
}

TEST_F(ScreenManagerTest, ImpossibleRequestsAreRefusedWithAMessageAndTheScreenCarriesOn) {
  // Each of these once left the screen exiting for ever or handed the manager a null screen.
  // The unknown names stop a Debug build; this is the release build's way.
  SeamFaultsKeepGoing keepGoing;
  struct Case {
    const char* what;
    std::function<bool(Screen&)> request;
    const char* message;
  } cases[] = {
      {"change to own name", [](Screen& s) { return s.ChangeScreen("Only"); }, "cannot change to itself"},
      {"change to unknown name", [](Screen& s) { return s.ChangeScreen("Nowhere"); }, "unknown screen Nowhere"},
      {"change to a name of another case", [](Screen& s) { return s.ChangeScreen("only"); }, "unknown screen only"},
      {"go back from the first screen", [](Screen& s) { return s.GoBack(); }, "no screen to go back to"},
  };
  Screen* only = Add("Only");
  manager.GoToScreen("Only");
  Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(c.request(*only));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(only->GetState(), ScreenState::Active);
    EXPECT_EQ(Frame(), (Log{"Only input"}));
  }
  testing::internal::CaptureStdout();
  EXPECT_FALSE(manager.GoToScreen("Nowhere"));
  EXPECT_FALSE(manager.SetPendingScreen(only));
  EXPECT_FALSE(manager.GoBack());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Frame(), (Log{"Only input"}));
}

TEST_F(ScreenManagerTest, TheSongsRoadHandsTheSongToTheScreenItChangesToBeforeItEntersAndNothingOnARefusal) {
  SeamFaultsKeepGoing keepGoing;
  auto song = std::make_shared<Frontend::SongPlay>();
  LoggingScreen* select = Add("Select");
  LoggingScreen* singing = Add("Song");
  LoggingScreen* breakdown = Add("Breakdown");
  LoggingScreen* table = Add("Table");
  manager.GoToScreen("Select");
  Frame();

  testing::internal::CaptureStdout();
  EXPECT_FALSE(Frontend::HandSongTo(*select, song, "Nowhere"));
  EXPECT_FALSE(Frontend::HandSongTo(*select, song, "Select"));
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(Frontend::HandSongTo(*select, nullptr, "Song")) << "no play: no change either";
  EXPECT_EQ(Frame(), (Log{"Select input"})) << "a refused change hands nothing and the screen carries on";
  EXPECT_EQ(singing->taken, nullptr);

  log.clear();
  ASSERT_TRUE(Frontend::HandSongTo(*select, song, "Song"));
  EXPECT_EQ(log, (Log{"Select exit", "Song takes the song"}))
      << "handed before the screen enters, so it enters with it";
  EXPECT_EQ(singing->taken, song);
  for (int i = 0; i < 4 && Current() != "Song"; ++i) Frame();
  ASSERT_EQ(Current(), "Song");

  log.clear();
  ASSERT_TRUE(Frontend::HandResultsTo(*singing, song, "Breakdown"));
  EXPECT_EQ(log, (Log{"Song exit", "Breakdown takes the results"}));
  EXPECT_EQ(breakdown->taken, song);
  for (int i = 0; i < 4 && Current() != "Breakdown"; ++i) Frame();
  ASSERT_EQ(Current(), "Breakdown");

  // The starter let go: the screens that hold the play keep it alive.
  const std::weak_ptr<Frontend::SongPlay> held = song;
  song.reset();
  ASSERT_FALSE(held.expired());
  Frontend::HighScoresVisit visit;
  visit.play = held.lock();
  log.clear();
  ASSERT_TRUE(Frontend::HandHighScoresVisitTo(*breakdown, visit, "Table"));
  EXPECT_EQ(log, (Log{"Breakdown exit", "Table takes the visit"}));
  EXPECT_EQ(table->visited, held.lock());
  for (int i = 0; i < 4 && Current() != "Table"; ++i) Frame();
  EXPECT_EQ(Current(), "Table");
}

TEST_F(ScreenManagerTest, ScreenWithoutSceneEntersUpdatesDrawsAndLeaves) {
  Screen* bare = Add("Bare", {}, /*withScene=*/false);
  Add("Next");
  bare->SetFadeDurations(0.25f, 0.25f);
  manager.GoToScreen("Bare");
  EXPECT_EQ(Frame(), (Log{"Bare enter"}));
  EXPECT_EQ(Frame(), (Log{"Bare active"}));
  manager.Render();
  ASSERT_TRUE(bare->ChangeScreen("Next"));
  Frame();
  Frame();
  EXPECT_EQ(Frame(), (Log{"Bare leave", "Next scene built", "Next enter", "Next active"}));
}

TEST_F(ScreenManagerTest, NamesAreUniqueExactAndEveryScreenHearsBroadcasts) {
  Add("Alpha");
  Add("Beta");
  Add("Gamma");
  Frontend::ScreenWorld world;
  world.screens = &manager;
  LoggingScreen twin("Beta", world, &log);
  SeamFaultsKeepGoing keepGoing;  // a Debug build stops on the twin
  testing::internal::CaptureStdout();
  EXPECT_EQ(manager.AddScreen(&twin), -1);
  EXPECT_EQ(manager.AddScreen(nullptr), -1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Duplicate screen name : Beta"), std::string::npos);
  EXPECT_EQ(manager.GetScreenCount(), 3);
  EXPECT_EQ(manager.FindScreen("Beta"), screens[1].get());
  EXPECT_EQ(manager.FindScreen("beta"), nullptr);
  EXPECT_EQ(manager.FindScreen("Bet"), nullptr);

  manager.GoToScreen("Beta");
  Frame();
  log.clear();
  manager.PauseAll();
  manager.ResumeAll();
  manager.CreateDeviceResourcesAll();
  EXPECT_EQ(log, (Log{"Alpha pause", "Beta pause", "Gamma pause", "Alpha resume", "Beta resume", "Gamma resume",
                      "Alpha device", "Beta device", "Gamma device"}));
}

// A screen that is not current is not updated: a change asked of it once left
// it exiting without end, so the change was lost and, had it entered later,
// it would have entered with a stale target.
TEST_F(ScreenManagerTest, AScreenThatHasNotEnteredRefusesToChangeOrGoBackAndEntersUntouchedLater) {
  SeamFaultsKeepGoing keepGoing;  // a Debug build stops here
  Screen* first = Add("First");
  Screen* waiting = Add("Waiting");
  manager.GoToScreen("First");
  Frame();
  const struct {
    const char* what;
    std::function<bool()> request;
    const char* message;
  } cases[] = {
      {"change", [&] { return waiting->ChangeScreen("First"); },
       "Screen Waiting cannot change to First before it entered"},
      {"go back", [&] { return waiting->GoBack(); }, "Screen Waiting cannot go back before it entered"},
      {"quit to the main menu",
       [&] {
         waiting->QuitToMainMenu();
         return false;
       },
       "before it entered"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(c.request());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(waiting->GetState(), ScreenState::Gone);
    EXPECT_EQ(waiting->GetTarget(), nullptr);
    EXPECT_EQ(Frame(), (Log{"First input"}));
  }
  ASSERT_TRUE(first->ChangeScreen("Waiting"));
  Frame();
  EXPECT_EQ(Frame(),
            (Log{"First scene deleted", "First leave", "Waiting scene built", "Waiting enter", "Waiting active"}));
  EXPECT_FALSE(waiting->IsBack());
  EXPECT_EQ(waiting->GetEnteredFrom(), first);
  EXPECT_EQ(Frame(), (Log{"Waiting input"}));
}

// A Debug build stops at each wiring fault with what to change, where.
TEST_F(ScreenManagerTest, DebugBuildsStopAtEachWiringFaultAndNameTheFix) {
  if (!SeamFaultsStop()) GTEST_SKIP() << "a release build prints and carries on";
  Screen* only = Add("Only");
  Screen* waiting = Add("Waiting");
  manager.GoToScreen("Only");
  Frame();
  Frontend::ScreenWorld world;
  world.screens = &manager;
  LoggingScreen twin("Only", world, &log);
  Frontend::ScreenWorld alone;
  LoggingScreen stray("Stray", alone, &log);
  stray.SetState(ScreenState::Active);
  EXPECT_DEATH(manager.AddScreen(&twin), "Duplicate screen name : Only\nFix: .*name of its own.*screen_table\\.cpp");
  EXPECT_DEATH(manager.GoToScreen("Nowhere"),
               "no screen Nowhere to go to\nFix: register the screen.*screen_table\\.cpp");
  EXPECT_DEATH(only->ChangeScreen("only"), "unknown screen only\nFix: register the screen.*exact case");
  EXPECT_DEATH(stray.ChangeScreen("Only"), "unknown screen Only\nFix: hand the screen the ScreenManager");
  EXPECT_DEATH(waiting->ChangeScreen("Only"), "before it entered\nFix: change screens from the screen the manager");
  EXPECT_DEATH(waiting->GoBack(), "before it entered\nFix: change screens from the screen the manager");
}

TEST(ScreenFade, StepsTowardsItsEndAndReportsWhetherItIsStillUnderWay) {
  struct Case {
    float start;
    float dt;
    float duration;
    int direction;
    bool inProgress;
    float fade;
    int alpha;
  } cases[] = {
      {0.0f, 0.25f, 1.0f, +1, true, 0.25f, 191}, {0.75f, 0.5f, 1.0f, +1, false, 1.0f, 0},
      {1.0f, 0.25f, 0.5f, -1, true, 0.5f, 127},  {0.25f, 0.5f, 1.0f, -1, false, 0.0f, 255},
      {0.5f, 0.1f, 0.0f, +1, false, 1.0f, 0},    {0.5f, 0.1f, 0.0f, -1, false, 0.0f, 255},
  };
  ScreenManager manager;
  Frontend::ScreenWorld world;
  world.screens = &manager;
  for (const Case& c : cases) {
    Screen screen("S", "", world);
    // Bring the fade to its start value through the screen's own steps.
    screen.StepFade(c.start, 1.0f, +1);
    EXPECT_EQ(screen.StepFade(c.dt, c.duration, c.direction), c.inProgress);
    EXPECT_FLOAT_EQ(screen.GetFade(), c.fade);
    EXPECT_EQ(screen.GetFadeAlpha(), c.alpha);
  }
}

}  // namespace
