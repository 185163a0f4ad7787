/*
 * Tests the prompt that stops a song when a microphone it needs is out. The Game struct stands for
 * the game: the PadRemovedWorld lambdas read its microphones, play state and mode, and append each
 * action they are asked for to game.calls. Frame runs one input step and then Check, which decides
 * whether the box shows, reacts to its answer and calls those actions. Count tells how often an
 * action was asked for. The just-dismissed flag and the message box state are static, so SetUp
 * resets them, and cases that need a clean prompt run TearDown and SetUp again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/pad.h"
#include "frontend/pad_removed_screen.h"
#include "frontend/screen_manager.h"
#include "platform/fake/fake_input.h"

namespace {

using Frontend::PadRemovedScreen;
using platform::InputKey;

// One frame at 30 frames per second; Check is given the same step as the input.
constexpr float kDt = 1.0f / 30.0f;  // seconds

// The game around the prompt: which microphones are in, what plays.
struct Game {
  // Index 0 is the first microphone and index 1 the second; connectedMicrophones sums them.
  bool mic[2] = {true, true};
  bool playing = true;
  bool attract = false;
  bool video = false;
  bool inGame = true;
  GameMode mode = GameMode::kSolo;
  // Actions in the order the prompt asked for them, as recorded by Count.
  std::vector<std::string> calls;
};

class PadRemovedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Frontend::MessageBoxW::ResetSharedState();
    // The just-dismissed flag is static, so one test's dismissal would otherwise be seen by the
    // next.
    PadRemovedScreen::SetJustDismissed(false);
    SetInputSuppressionTimer(0.0f);
    InitInputAndPad(devices);
    Frontend::ScreenWorld world;
    world.screens = &manager;
    Frontend::MessageBoxWorld box;
    box.activePad = [] { return GetPad(-1); };
    box.frameDelta = [] { return kDt; };
    Frontend::PadRemovedWorld check;
    check.connectedMicrophones = [this] { return int(game.mic[0]) + int(game.mic[1]); };
    check.microphoneConnected = [this](int i) { return game.mic[i]; };
    check.playing = [this] { return game.playing; };
    check.attractGame = [this] { return game.attract; };
    check.videoScreenCurrent = [this] { return game.video; };
    check.gameMode = [this] { return game.mode; };
    check.inGameScreenCurrent = [this] { return game.inGame; };
    check.pauseGame = [this] { game.calls.push_back("pause game"); };
    check.quitSong = [this] { game.calls.push_back("quit song"); };
    check.refreshMicrophones = [this] { game.calls.push_back("refresh"); };
    check.startMonitoring = [this] { game.calls.push_back("start monitoring"); };
    check.stopMonitoring = [this] { game.calls.push_back("stop monitoring"); };
    // The text comes back as "text of <key>", so GetText shows which text key the prompt asked
    // for.
    check.keyText = [](const char* key) { return std::string("text of ") + key; };
    prompt = std::make_unique<PadRemovedScreen>(world, box, check);
    // Checks run only while this is on; leaving the song turns it off, as a later test shows.
    prompt->SetCheckEnabled(true);
  }
  void TearDown() override {
    prompt.reset();
    ShutdownInput();
    PadRemovedScreen::SetJustDismissed(false);
  }

  void Frame(std::initializer_list<InputKey> keys = {}) {
    devices.SetKeys(keys);
    UpdateInputs(kDt);
    prompt->Check(kDt);
  }
  // Counts the whole log, so an action asked for again shows up as a count above 1.
  int Count(const std::string& call) const { return int(std::count(game.calls.begin(), game.calls.end(), call)); }

  platform::fake::FakeInputDevices devices;
  Frontend::ScreenManager manager;
  Game game;
  std::unique_ptr<PadRemovedScreen> prompt;
};

// Solo needs the first microphone, and the second alone does not count. Duet, versus and team duet
// need both microphones, while duet on one microphone needs one. No prompt comes when nothing
// plays, during an attract replay or on the video screen, even with no microphones at all.
TEST_F(PadRemovedTest, TheMicrophonesAGameNeedsDecideWhetherItStops) {
  struct Case {
    const char* what;
    GameMode mode;
    bool mic0, mic1;
    bool playing, attract, video;
    bool prompt;
  } cases[] = {
      {"solo, none", GameMode::kSolo, false, false, true, false, false, true},
      {"solo, the first", GameMode::kSolo, true, false, true, false, false, false},
      {"solo, only the second", GameMode::kSolo, false, true, true, false, false, true},
      {"duet, one left", GameMode::kDuet, true, false, true, false, false, true},
      {"versus, both", GameMode::kVersus, true, true, true, false, false, false},
      {"team duet, one left", GameMode::kTeamDuet, true, false, true, false, false, true},
      {"duet on one microphone, one", GameMode::kDuetOneMicrophone, true, false, true, false, false, false},
      {"nothing plays", GameMode::kSolo, false, false, false, false, false, false},
      {"attract replay", GameMode::kSolo, false, false, true, true, false, false},
      {"video screen", GameMode::kSolo, false, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh prompt and a cleared static flag for each case, so an earlier case's box cannot
    // carry over.
    TearDown();
    SetUp();
    // inGame stays true, so only the case's own fields decide the result.
    game = Game{{c.mic0, c.mic1}, c.playing, c.attract, c.video, true, c.mode, {}};
    Frame();
    EXPECT_EQ(prompt->IsShowing(), c.prompt);
    EXPECT_EQ(Count("stop monitoring"), c.prompt ? 1 : 0);
    if (c.prompt) {
      EXPECT_EQ(prompt->GetText(), "text of FRONTEND_InsertMic_1or2");
      // No text lookup is given to the box, so the labels come out as their ids.
      EXPECT_EQ(prompt->GetButtonLabel(1), "384");  // the top button
      EXPECT_EQ(prompt->GetButtonLabel(0), "381");
      // The game may be paused more than once while the prompt shows, hence at least one.
      EXPECT_GE(Count("pause game"), 1);
    }
  }
}

TEST_F(PadRemovedTest, PluggedBackAndConfirmedTheSongGoesOnAfterOneSkippedFrame) {
  game.mic[0] = false;
  Frame();
  ASSERT_TRUE(prompt->IsShowing());
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Count("stop monitoring"), 1);  // asked once, however long it shows
  game.mic[0] = true;
  Frame({InputKey::Return});  // the top button: plugged in again
  // The prompt closes one frame after the accept, with the microphones refreshed and monitoring
  // started again once each.
  Frame();
  EXPECT_FALSE(prompt->IsShowing());
  EXPECT_EQ(Count("refresh"), 1);
  EXPECT_EQ(Count("start monitoring"), 1);
  EXPECT_TRUE(PadRemovedScreen::WasJustDismissed());
  EXPECT_FALSE(prompt->IsMicrophone1Missing());
}

TEST_F(PadRemovedTest, ConfirmedWhileStillUnpluggedTheBoxComesBack) {
  game.mic[0] = false;
  Frame();
  // Accepting while the first microphone is still out closes the box, but the next Check finds it
  // missing and shows it again.
  Frame({InputKey::Return});
  Frame();
  // The flag stays off, so the song does not go on.
  EXPECT_FALSE(PadRemovedScreen::WasJustDismissed());
  EXPECT_TRUE(prompt->IsShowing());
}

TEST_F(PadRemovedTest, PluggingBackInWithoutAnsweringClosesTheBoxByItself) {
  // Versus needs both microphones, so the second one alone being out stops it.
  game.mode = GameMode::kVersus;
  game.mic[1] = false;
  Frame();
  ASSERT_TRUE(prompt->IsShowing());
  game.mic[1] = true;
  // With no answer given, the box closes within three frames of the microphone coming back, and
  // counts as dismissed.
  Frame();
  Frame();
  Frame();
  EXPECT_FALSE(prompt->IsShowing());
  EXPECT_TRUE(PadRemovedScreen::WasJustDismissed());
}

TEST_F(PadRemovedTest, LeavingTheSongLeavesEveryKindOfSongAndTheCheckStops) {
  // An academy lesson once kept asking for ever: its song was never left.
  for (GameMode mode : {GameMode::kSolo, GameMode::kDuet, GameMode::kAcademyLesson}) {
    // SetUp builds the callbacks on this fixture's game, so the game is replaced after SetUp and
    // not before.
    SCOPED_TRACE(static_cast<int>(mode));
    TearDown();
    SetUp();
    game = Game{};
    game.mode = mode;
    game.mic[0] = game.mic[1] = false;
    Frame();
    // The prompt opens on the top button, so one Down reaches the bottom one.
    Frame({InputKey::Down});  // the bottom button: leave
    Frame({InputKey::Return});
    Frame();
    EXPECT_EQ(Count("quit song"), 1);
    // Leaving turns the check off, so three more frames with both microphones out bring no box.
    EXPECT_FALSE(prompt->IsCheckEnabled());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(prompt->IsShowing());
  }
}

TEST_F(PadRemovedTest, ADismissRequestClosesTheBox) {
  game.mic[0] = false;
  Frame();
  game.playing = false;  // the song ended some other way
  // The request is made after play has stopped, and the box closes within two frames.
  prompt->RequestDismiss();
  Frame();
  Frame();
  EXPECT_FALSE(prompt->IsShowing());
}

}  // namespace
