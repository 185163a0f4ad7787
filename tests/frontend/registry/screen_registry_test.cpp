/*
 * Checks the frontend's screen table and the registration that turns it into screens held by a
 * ScreenManager. The table tests compare every entry row by row with an expected list, then check
 * that names are unique and that each road and back target names a registered screen. RegistryTest
 * wires fake input devices, an empty save folder and a ScreenWorld pointing at its manager; each
 * test registers screens and drives frames, with trace recording each change of the current
 * screen. Covered cases are a complete registration, a missing class maker, late registrars that
 * include a duplicate name, and a player's walk through the menus.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/pad.h"
#include "app/seam_fault.h"
#include "content/player_profile.h"
#include "data/save_file.h"
#include "frontend/registry/screen_registry.h"
#include "frontend/registry/screen_table.h"
#include "frontend/screen_manager.h"
#include "platform/fake/fake_input.h"
#include "support/temp_dir.h"

namespace {

using Frontend::Screen;
using Frontend::ScreenTableEntry;
using platform::InputKey;

// Order is part of the contract: entries are compared position by position, and an empty script
// means the screen runs without one.
TEST(ScreenTable, EveryNameWithItsClassAndScriptInRegistrationOrder) {
  struct Row {
    const char* name;
    const char* className;
    const char* script;
  };
  const Row expected[] = {
      {"BriselLogo", "BriselLogoScreen", ""},
      {"QuelvinLogo", "QuelvinLogoScreen", ""},
      {"MemoryCard", "MemoryCardScreen", ""},
      {"TitleScreen", "TitleScreen", "scripts/title.lua"},
      {"MainMenu", "MainMenuScreen", "scripts/mainmenu.lua"},
      {"QuickPlay", "QuickPlayScreen", "scripts/quick.lua"},
      {"SinglePlayer", "SinglePlayerScreen", "scripts/singlep.lua"},
      {"Multiplayer", "MultiplayerScreen", "scripts/multip.lua"},
      {"Personalise", "PersonaliseScreen", "scripts/personal.lua"},
      {"Options", "OptionsScreen", "scripts/options.lua"},
      {"AttractModeReplay", "LyrvanGameScreen", "scripts/attract.lua"},
      {"AttractMode", "AttractModeScreen", ""},
      {"AcademyIntro", "AcademyIntroScreen", "scripts/Acad_T.lua"},
      {"AcademyIntroVideo", "VideoScreen", "scripts/vidpause.lua"},
      {"ChallengeMode", "ChallengeModeScreen", ""},
      {"PerformancePredictor", "PerformancePredictorScreen", ""},
      {"GigModeSingle", "SongSelectScreen", "scripts/songSel.lua"},
      {"SongSelectSolo", "SongSelectScreen", "scripts/songSel.lua"},
      {"SongSelectChallengeOnYourOwn", "SongSelectScreen", "scripts/songSel.lua"},
      {"GigModeMulti", "SongSelectScreen", "scripts/songSel.lua"},
      {"SongSelectDuet", "SongSelectScreen", "scripts/songSel.lua"},
      {"SongSelectVersus", "SongSelectScreen", "scripts/songSel.lua"},
      {"TeamPlay", "TeamPlayScreen", "scripts/teamplay.lua"},
      {"TeamRound", "TeamRoundScreen", "scripts/teamrnd.lua"},
      {"TeamScoreBreakDown", "FinalScoreBreakdown", "scripts/finscore.lua"},
      {"TeamSongSelectDuet", "SongSelectScreen", "scripts/songSel.lua"},
      {"TeamSongSelectVersus", "SongSelectScreen", "scripts/songSel.lua"},
      {"TeamName", "TeamNameBreakDown", "scripts/teamIn.lua"},
      {"TeamRunTot", "TeamResultBreakDown", "scripts/teamRun.lua"},
      {"TeamWin", "TeamWinBreakDown", "scripts/teamWin.lua"},
      {"TeamPlayLogic", "PerformActionScreen", ""},
      {"GraphicsSettings", "GraphicsSettingsScreen", "scripts/Graphics.lua"},
      {"ChooseMicrophone", "ChooseMicrophonesScreen", "scripts/ChooseM.lua"},
      {"MicrophoneVolume", "MicrophoneVolumeScreen", "scripts/micropho.lua"},
      {"Credits", "CreditsScreen", "scripts/credits.lua"},
      {"HighScores", "HighScores", "scripts/hiscores.lua"},
      {"Profile", "ProfileScreen", ""},
      {"Skin", "SkinSelectScreen", "scripts/themes.lua"},
      {"ScoreTables", "ScoreTablesScreen", "scripts/stables.lua"},
      {"BarrelSelect", "BarrelSelectScreen", "scripts/bselect.lua"},
      {"LoadSaveDelete", "LoadSaveDeleteScreen", "scripts/loadsave.lua"},
      {"LyrvanGame", "LyrvanGameScreen", "scripts/pause.lua"},
      {"RetryGame", "RetryGameScreen", ""},
      {"FinalScoreBreakdown", "FinalScoreBreakdown", "scripts/finscore.lua"},
      {"GigModeScoreBreakdown", "GigModeScoreBreakdown", "scripts/gigscore.lua"},
      {"SongCompletedScreen", "SongCompletedScreen", "scripts/endsng.lua"},
  };
  const auto& table = Frontend::GetScreenTable();
  // Asserting the size first keeps the loop's indexing into expected within range.
  ASSERT_EQ(table.size(), std::size(expected));
  for (size_t i = 0; i < table.size(); ++i) {
    // Failures report the 1-based row, so a mismatch in row 5 reads as 5, not 4.
    SCOPED_TRACE(i + 1);
    EXPECT_STREQ(table[i].name, expected[i].name);
    EXPECT_STREQ(table[i].className, expected[i].className);
    EXPECT_STREQ(table[i].script, expected[i].script);
  }
}

TEST(ScreenTable, NamesAreUniqueAndEveryRoadLeadsToARegisteredScreen) {
  std::set<std::string> names;
  for (const ScreenTableEntry& entry : Frontend::GetScreenTable())
    EXPECT_TRUE(names.insert(entry.name).second) << "twice: " << entry.name;
  EXPECT_TRUE(names.count(Frontend::kFirstScreenName));
  for (const ScreenTableEntry& entry : Frontend::GetScreenTable()) {
    for (const char* road : entry.roads) EXPECT_TRUE(names.count(road)) << entry.name << " -> " << road;
    // An entry whose back is empty has no back target and is skipped.
    if (*entry.back) {
      EXPECT_TRUE(names.count(entry.back)) << entry.name << " back -> " << entry.back;
    }
  }
}

// A class of the test's own serving the song selects' names.
class RealSongSelect final : public Screen {
 public:
  // Built from the entry's name and script only; its own type lets a test tell, by dynamic_cast,
  // that a registered screen came from the test's maker.
  RealSongSelect(const ScreenTableEntry& entry, const Frontend::ScreenWorld& world)
      : Screen(entry.name, entry.script, world) {}
};

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInputSuppressionTimer(0.0f);
    InitInputAndPad(devices);
    InitSaveSystemInFolder(saves.path() + "/");  // empty: the save check asks to make one
    // The world is what each made screen receives: the manager itself, the pad from GetPad(-1) and
    // a fixed frame time of kDt.
    world.screens = &manager;
    world.activePad = [] { return GetPad(-1); };
    world.frameDelta = [] { return kDt; };
    world.profile = &PlayerProfile::Get();
  }
  // Clears the save status callback before the save system shuts down, then input last, the
  // reverse of SetUp.
  void TearDown() override {
    SetSaveStatusCallback(nullptr, nullptr);
    ShutdownSaveSystem();
    ShutdownInput();
  }

  // One frame with only these keys down.
  void Frame(std::initializer_list<InputKey> keys = {}) {
    // Only the listed keys are down for this frame; an empty list releases everything.
    devices.SetKeys(keys);
    UpdateInputs(kDt);
    manager.Update(kDt);
    const Screen* current = manager.GetCurrentScreen();
    const std::string name = current ? current->GetName() : "";
    // A name is appended only when it differs from the last one, so forty frames on one screen
    // leave one entry; no current screen records an empty name.
    if (trace.empty() || trace.back() != name) trace.push_back(name);
  }
  // Presses a key and lets every screen settle (fades and exits run out).
  void Press(InputKey key) {
    // The key is held for one frame and released for the settling frames that follow, so each
    // Press is a single tap.
    Frame({key});
    for (int i = 0; i < kSettleFrames; ++i) Frame();
  }

  static constexpr float kDt = 1.0f / 30.0f;  // seconds
  // 40 frames at 1/30 s each run about 1.33 s, above the 0.9 s of a fade-out and a fade-in back to
  // back.
  static constexpr int kSettleFrames = 40;    // well over the title's 0.6 s fade-out and a menu's 0.3 s fade-in at kDt
  testing_support::TempDir saves;
  platform::fake::FakeInputDevices devices;
  Frontend::ScreenManager manager;
  Frontend::ScreenWorld world;
  // Keeps alive the screens made during registration; the manager is handed raw pointers from
  // these.
  std::vector<std::unique_ptr<Screen>> owned;
  std::vector<std::string> trace;
};

TEST_F(RegistryTest, EveryNameIsFoundAndTheFirstScreenIsTheLogo) {
  // The table alone: the academy's registration has its own tests.
  ASSERT_TRUE(Frontend::RegisterScreens(manager, world, Frontend::GetBuiltScreenClasses(), owned, {}));
  // One screen per table entry, so the count equals the table's size.
  ASSERT_EQ(manager.GetScreenCount(), static_cast<int>(Frontend::GetScreenTable().size()));
  for (const ScreenTableEntry& entry : Frontend::GetScreenTable()) {
    Screen* screen = manager.FindScreen(entry.name);
    ASSERT_NE(screen, nullptr) << entry.name;
    EXPECT_EQ(screen->GetScriptName(), entry.script);
  }
  Frame();
  // After the first frame the current screen is QuelvinLogo, not the table's first row,
  // BriselLogo.
  EXPECT_EQ(trace, (std::vector<std::string>{"QuelvinLogo"}));
}

// With a maker for SongSelectScreen only, registration reports failure yet still adds every name
// that class serves.
TEST_F(RegistryTest, ANameWhoseClassHasNoMakerIsRefusedAndTheOthersKeepTheirOrder) {
  Frontend::ScreenClasses classes;
  classes["SongSelectScreen"] = [](const ScreenTableEntry& entry, const Frontend::ScreenWorld& w) {
    return std::make_unique<RealSongSelect>(entry, w);
  };
  SeamFaultsKeepGoing keepGoing;  // a Debug build stops where the first screen is missing
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Frontend::RegisterScreens(manager, world, classes, owned, {}));
  const std::string out = testing::internal::GetCapturedStdout();
  // The whole captured output is searched, so other missing-class lines printed beside this one do
  // not matter.
  EXPECT_NE(out.find("No screen class MainMenuScreen for the screen MainMenu"), std::string::npos) << out;
  std::vector<std::string> registered;
  for (int i = 0; i < manager.GetScreenCount(); ++i) {
    // Every registered screen must have come from the test's lambda.
    EXPECT_NE(dynamic_cast<RealSongSelect*>(manager.GetScreen(i)), nullptr);
    registered.push_back(manager.GetScreen(i)->GetName());
  }
  std::vector<std::string> songSelects;
  for (const ScreenTableEntry& entry : Frontend::GetScreenTable())
    if (std::string(entry.className) == "SongSelectScreen") songSelects.push_back(entry.name);
  EXPECT_EQ(registered, songSelects);  // one class, eight names, in table order
  EXPECT_EQ(songSelects.size(), 8u);
}

TEST_F(RegistryTest, EveryClassTheTableNamesHasAMaker) {
  const Frontend::ScreenClasses& classes = Frontend::GetBuiltScreenClasses();
  for (const ScreenTableEntry& entry : Frontend::GetScreenTable())
    EXPECT_TRUE(classes.count(entry.className)) << entry.name << ": " << entry.className;
}

// Late registrars run after the table; the first adds AcademyMenu, the second tries MainMenu,
// which AddScreen refuses with a negative index.
TEST_F(RegistryTest, LateScreensFollowTheTableAndADuplicateNameIsReported) {
  std::vector<Frontend::LateRegistrar> late = {
      [](Frontend::ScreenManager& m, const Frontend::ScreenWorld& w, std::vector<std::unique_ptr<Screen>>& owned) {
        owned.push_back(std::make_unique<Screen>("AcademyMenu", "scripts/Acad_MM.lua", w));
        // A negative index from AddScreen makes this registrar report failure.
        return m.AddScreen(owned.back().get()) >= 0;
      },
      [](Frontend::ScreenManager& m, const Frontend::ScreenWorld& w, std::vector<std::unique_ptr<Screen>>& owned) {
        owned.push_back(std::make_unique<Screen>("MainMenu", "", w));  // taken by the table
        return m.AddScreen(owned.back().get()) >= 0;
      }};
  SeamFaultsKeepGoing keepGoing;  // a Debug build stops on the duplicate
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Frontend::RegisterScreens(manager, world, Frontend::GetBuiltScreenClasses(), owned, late));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Duplicate screen name : MainMenu"), std::string::npos);
  const int tableSize = static_cast<int>(Frontend::GetScreenTable().size());
  // The refused duplicate adds nothing, so only AcademyMenu follows the table, at index tableSize.
  ASSERT_EQ(manager.GetScreenCount(), tableSize + 1);
  EXPECT_EQ(manager.GetScreen(tableSize)->GetName(), "AcademyMenu");
  Frame();
  // Late screens do not change which screen comes first.
  EXPECT_EQ(trace, (std::vector<std::string>{"QuelvinLogo"}));
}

TEST_F(RegistryTest, APlayerWalksFromTheLogosToTheSongSelectAndBack) {
  // Called without a late list, so only the table's screens are registered.
  ASSERT_TRUE(Frontend::RegisterScreens(manager, world, Frontend::GetBuiltScreenClasses(), owned));
  // Forty empty frames let the first logo's fade-in finish before any key is pressed.
  for (int i = 0; i < kSettleFrames; ++i) Frame();  // the logo fades in
  // The logos have no video here and move on by themselves; the save check
  // finds no save and asks whether to make one.
  Press(InputKey::Return);  // memory card: its answer leads to the title
  Press(InputKey::Return);  // title
  Press(InputKey::Down);    // main menu: SinglePlayer
  Press(InputKey::Return);
  Press(InputKey::Return);  // SinglePlayer: SongSelectSolo
  Press(InputKey::Escape);  // back to SinglePlayer
  Press(InputKey::Escape);  // its Back leads to the main menu, which keeps SinglePlayer chosen
  Press(InputKey::Up);
  Press(InputKey::Up);  // from the first item wraps to Options
  Press(InputKey::Return);
  Press(InputKey::Escape);  // Options goes back
  Press(InputKey::Return);  // the main menu kept Options chosen
  // Each visit appears once, since trace drops repeats; both menus come back to the item chosen
  // before leaving.
  const std::vector<std::string> expected = {"QuelvinLogo", "BriselLogo",   "MemoryCard",     "TitleScreen",
                                             "MainMenu",    "SinglePlayer", "SongSelectSolo", "SinglePlayer",
                                             "MainMenu",    "Options",      "MainMenu",       "Options"};
  EXPECT_EQ(trace, expected);
}

}  // namespace
