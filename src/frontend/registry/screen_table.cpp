/*
 * Holds the screen table as one list built on first use, in registration order and grouped by kind
 * of screen. Each entry gives a name, the class that serves it, its scene script, its roads and,
 * for some, where Back leads. Several names share one class: eight of them use SongSelectScreen
 * with one script, and the registry makes one screen per entry from its class's maker. Every road
 * and back in the table names another entry of the table, so renaming an entry means renaming it
 * in each roads list and back that uses it.
 */
#include "frontend/registry/screen_table.h"

namespace Frontend {

namespace {

// The one scene script of every song-select name, kept in a single constant so the eight
// SongSelectScreen entries use the same script; the unnamed namespace keeps it to this file.
const char* const kSongSelectScript = "scripts/songSel.lua";

}  // namespace

// Returns the same table on every call; the registry reads it front to back, so moving an entry
// changes when its screen is registered.
const std::vector<ScreenTableEntry>& GetScreenTable() {
  // A function-local static is built once, on the first call, and lives until the program ends;
  // its name, class and script pointers point at string literals, which last as long. Entries that
  // leave out back keep the default "", so their Back returns to the previous screen. For example
  // MainMenu's next screen is QuickPlay, its first road, and its Back goes to TitleScreen.
  static const std::vector<ScreenTableEntry> table = {
      // Logo screens
      {"BriselLogo", "BriselLogoScreen", "", {"MemoryCard"}},
      {"QuelvinLogo", "QuelvinLogoScreen", "", {"BriselLogo"}},
      {"MemoryCard", "MemoryCardScreen", "", {"TitleScreen"}},
      // Menu screens
      {"TitleScreen", "TitleScreen", "scripts/title.lua", {"MainMenu"}},
      {"MainMenu",
       "MainMenuScreen",
       "scripts/mainmenu.lua",
       {"QuickPlay", "SinglePlayer", "Multiplayer", "Personalise", "Options"},
       "TitleScreen"},
      {"QuickPlay",
       "QuickPlayScreen",
       "scripts/quick.lua",
       {"SongSelectSolo", "SongSelectVersus", "SongSelectDuet"},
       "MainMenu"},
      {"SinglePlayer",
       "SinglePlayerScreen",
       "scripts/singlep.lua",
       {"SongSelectSolo", "AcademyIntro", "SongSelectChallengeOnYourOwn", "GigModeSingle"},
       "MainMenu"},
      {"Multiplayer",
       "MultiplayerScreen",
       "scripts/multip.lua",
       {"SongSelectDuet", "SongSelectVersus", "GigModeMulti", "TeamPlay"},
       "MainMenu"},
      {"Personalise", "PersonaliseScreen", "scripts/personal.lua", {"Skin", "BarrelSelect"}},
      {"Options",
       "OptionsScreen",
       "scripts/options.lua",
       {"LoadSaveDelete", "MicrophoneVolume", "Credits", "ChooseMicrophone", "GraphicsSettings"}},
      {"AttractModeReplay", "LyrvanGameScreen", "scripts/attract.lua", {}, "AttractMode"},
      {"AttractMode", "AttractModeScreen", "", {"TitleScreen"}, "TitleScreen"},
      // Single-player screens
      {"AcademyIntro", "AcademyIntroScreen", "scripts/Acad_T.lua", {"AcademyIntroVideo"}},
      {"AcademyIntroVideo", "VideoScreen", "scripts/vidpause.lua", {}},
      {"ChallengeMode", "ChallengeModeScreen", "", {}},
      {"PerformancePredictor", "PerformancePredictorScreen", "", {}},
      {"GigModeSingle", "SongSelectScreen", kSongSelectScript, {}},
      {"SongSelectSolo", "SongSelectScreen", kSongSelectScript, {"LyrvanGame"}},
      {"SongSelectChallengeOnYourOwn", "SongSelectScreen", kSongSelectScript, {"LyrvanGame"}},
      // Multiplayer and team screens
      {"GigModeMulti", "SongSelectScreen", kSongSelectScript, {}},
      {"SongSelectDuet", "SongSelectScreen", kSongSelectScript, {"LyrvanGame"}},
      {"SongSelectVersus", "SongSelectScreen", kSongSelectScript, {"LyrvanGame"}},
      {"TeamPlay", "TeamPlayScreen", "scripts/teamplay.lua", {"TeamName"}},
      {"TeamRound", "TeamRoundScreen", "scripts/teamrnd.lua", {"TeamSongSelectDuet", "TeamSongSelectVersus"}},
      {"TeamScoreBreakDown", "FinalScoreBreakdown", "scripts/finscore.lua", {"TeamRunTot"}},
      {"TeamSongSelectDuet", "SongSelectScreen", kSongSelectScript, {"LyrvanGame"}},
      {"TeamSongSelectVersus", "SongSelectScreen", kSongSelectScript, {"LyrvanGame"}},
      {"TeamName", "TeamNameBreakDown", "scripts/teamIn.lua", {"TeamPlayLogic"}},
      {"TeamRunTot", "TeamResultBreakDown", "scripts/teamRun.lua", {"TeamRound", "TeamWin"}},
      {"TeamWin", "TeamWinBreakDown", "scripts/teamWin.lua", {"MainMenu"}},
      {"TeamPlayLogic", "PerformActionScreen", "", {"TeamSongSelectDuet"}},
      // Option screens
      {"GraphicsSettings", "GraphicsSettingsScreen", "scripts/Graphics.lua", {}},
      {"ChooseMicrophone", "ChooseMicrophonesScreen", "scripts/ChooseM.lua", {}},
      {"MicrophoneVolume", "MicrophoneVolumeScreen", "scripts/micropho.lua", {}},
      {"Credits", "CreditsScreen", "scripts/credits.lua", {}},
      // Profile screens
      {"HighScores", "HighScores", "scripts/hiscores.lua", {"SongCompletedScreen"}, "MainMenu"},
      {"Profile", "ProfileScreen", "", {}},
      {"Skin", "SkinSelectScreen", "scripts/themes.lua", {}},
      {"ScoreTables", "ScoreTablesScreen", "scripts/stables.lua", {}},
      {"BarrelSelect", "BarrelSelectScreen", "scripts/bselect.lua", {"ScoreTables"}},
      // Save screens
      {"LoadSaveDelete", "LoadSaveDeleteScreen", "scripts/loadsave.lua", {}},
      // Game and results screens
      {"LyrvanGame", "LyrvanGameScreen", "scripts/pause.lua", {"FinalScoreBreakdown"}, "MainMenu"},
      {"RetryGame", "RetryGameScreen", "", {"LyrvanGame"}},
      {"FinalScoreBreakdown", "FinalScoreBreakdown", "scripts/finscore.lua", {"HighScores"}},
      {"GigModeScoreBreakdown", "GigModeScoreBreakdown", "scripts/gigscore.lua", {"MainMenu"}},
      {"SongCompletedScreen",
       "SongCompletedScreen",
       "scripts/endsng.lua",
       {"LyrvanGame", "SongSelectSolo", "HighScores", "MainMenu"},
       "MainMenu"},
  };
  // A reference, not a copy: every caller reads the one static table.
  return table;
}

}  // namespace Frontend
