// The game's start-up, shut-down, update and render lists, held in order. Each
// subsystem that arrives edits these lists; a step that moves or goes missing
// by accident (a sound manager started after the frontend that plays through
// it, a file system shut before the busy icon releases its textures) fails here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell.h"
#include "main/game.h"
#include "platform/fake/fake_shell.h"
#include "support/fake_microphones.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> Names(const std::vector<Game::GameStep>& steps) {
  std::vector<std::string> names;
  for (const Game::GameStep& step : steps) names.push_back(step.name);
  return names;
}

TEST(GameSteps, EachListRunsItsStepsInThisOrder) {
  platform::fake::FakeShell shell;
  Game game(shell);
  struct Row {
    const char* list;
    std::vector<std::string> names;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"start-up", Names(game.StartUpSteps()), {"CreateFirstHeap",     "AllocateFrameScratchBuffers",
                                                "InitRenderResources", "CreateDefaultFont",
                                                "InitFileSystem",      "LoadSaveIcon",
                                                "SoundManager::Init",  "InitVideoSystem",
                                                "CreateMicFactory",    "InitFourierAndMidi",
                                                "ProbeController",     "InitStrings",
                                                "LoadButtonFont",      "InitSaveSystem",
                                                "InitInputAndPad",     "InitTimer",
                                                "LoadConfigFile",      "CreateFrontend",
                                                "CreateFpsCounter",    "InitBadWords"}},
      {"shut-down",
       Names(game.ShutDownSteps()),
       {"DestroyFpsCounter", "DestroyFrontend", "ShutdownInput", "ShutdownSaveSystem", "ShutdownStrings",
        "DestroyMicFactory", "ShutdownMidi", "ShutdownFourier", "ShutdownVideoSystem", "SoundManager::Shutdown",
        "ReleaseLoadSaveIcon", "ReleaseDefaultFont", "ReleaseWhiteTexture", "ReleaseRenderer2D", "ShutdownFileSystem",
        "DestroyAllHeaps"}},
      {"update",
       Names(game.UpdateSteps()),
       {"GetFrameDelta", "BeginProfileSample(update)", "UpdateFrameTimerIfNewFrame", "BeginProfileSample(input)",
        "UpdateInputs", "EndProfileSample(input)", "VideoSystem::ServiceAll", "UpdateFrontend", "SoundManager::Update",
        "UpdateFpsCounter", "EndProfileSample(update)"}},
      {"render",
       Names(game.RenderSteps()),
       {"BeginScene", "ClearScreen", "SetBlendMode(1)", "BeginProfileSample(render)", "RenderFrontend",
        "DrawFpsCounter", "EndProfileSample(render)", "DrawEndOfFrameOverlays", "EndScene", "CountFrame",
        "PresentFrame", "ResetProfiler", "FlipFrameScratchBuffers"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.list);
    EXPECT_EQ(row.names, row.expected);
  }
}

// The title reads whether controller 0 was there at start: the frontend's
// world carries what the start-up step "ProbeController" found.
TEST(GameSteps, TheFrontendHearsTheControllerProbe) {
  for (bool absent : {true, false}) {
    SetControllerZeroAbsent(absent);
    EXPECT_EQ(FrontendWorldOfTheGame().controllerAbsentAtStart, absent);
  }
  ResetShellState();
}

// The duet song select decides between one and two singers from the
// microphones counted right after its refresh. The refresh used to close both
// devices and leave them for the capture thread to reopen, so two connected
// microphones counted as none and the duet opened as the one-microphone duet.
TEST(GameWorld, MicrophonesCountAsConnectedRightAfterTheFrontendsRefresh) {
  testing_support::TempDir home;  // no saved choice: device i is microphone i
  testing_support::SetEnv("XDG_DATA_HOME", home.path());
  for (const std::vector<std::string>& devices :
       {std::vector<std::string>{"Microphone A"}, std::vector<std::string>{"Microphone A", "Microphone B"}}) {
    SCOPED_TRACE(devices.size());
    testing_support::FakeMicrophones mics;
    mics.Plug(devices);
    const Frontend::FrontendWorld world = FrontendWorldOfTheGame();
    const int plugged = static_cast<int>(devices.size());
    ASSERT_EQ(world.microphones.connectedMicrophones(), plugged);

    world.microphones.refreshMicrophones();
    EXPECT_EQ(world.microphones.connectedMicrophones(), plugged);
    EXPECT_TRUE(world.microphones.microphoneConnected(0));
    EXPECT_EQ(world.microphones.microphoneConnected(1), plugged == 2);
  }
}

}  // namespace
