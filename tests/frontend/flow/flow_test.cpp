// The play-flow screens in the real frontend: logos, title, menus, attract mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "app/game_rand.h"
#include "app/seam_fault.h"
#include "app/shell.h"
#include "content/content_database.h"
#include "data/strings.h"
#include "frontend/flow/attract_mode.h"
#include "frontend/flow/logo_screens.h"
#include "frontend/flow/menu_screens.h"
#include "frontend/flow/title_screen.h"
#include "frontend/flow/video_screen.h"
#include "frontend/frontend_manager.h"
#include "frontend/message_box.h"
#include "frontend/screen_manager.h"
#include "frontend/song_play.h"
#include "frontend/sound_events.h"
#include "platform/fake/fake_movie.h"
#include "render/renderer2d.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "support/drawn_rects.h"
#include "support/frontend_rig.h"

namespace {

using platform::InputKey;
using testing_support::FrontendRig;

Frontend::Screen* Find(FrontendRig& rig, const char* name) { return rig.Manager().GetScreenManager().FindScreen(name); }

void GoTo(FrontendRig& rig, const char* name) {
  if (rig.CurrentScreen() != name) rig.Manager().GetScreenManager().GoToScreen(name);
  ASSERT_TRUE(rig.RunUntilScreen(name)) << "stuck on " << rig.CurrentScreen();
}

// --- Logos -------------------------------------------------------------------------

struct LogoCase {
  const char* what;
  float acceptAt;  // seconds after the logo became active; < 0: no key
  bool finish;     // the video reaches its end
  bool leaves;
};

TEST(LogoScreens, AKeySkipsOnlyAfterTheFirstSecondAndTheVideosEndMovesOn) {
  const LogoCase cases[] = {
      {"Accept at 0.5 s is ignored", 0.5f, false, false},
      {"Accept at 0.9 s is ignored", 0.9f, false, false},
      {"Accept at 1.2 s skips", 1.2f, false, true},
      {"the video's end moves on", -1.0f, true, true},
      {"nothing happens while it plays", -1.0f, false, false},
  };
  for (const LogoCase& c : cases) {
    SCOPED_TRACE(c.what);
    FrontendRig rig(LYRVAN_STAGE_DIR);
    rig.Movies().AddFile(Frontend::kQuelvinLogoVideo);
    ASSERT_TRUE(rig.RunUntilScreen("QuelvinLogo"));
    auto* logo = dynamic_cast<Frontend::LogoScreen*>(Find(rig, "QuelvinLogo"));
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->GetClip(), nullptr) << "the logo video did not open";
    EXPECT_EQ(rig.Movies().Last()->path, Frontend::kQuelvinLogoVideo);
    const float frame = rig.GetFrameSeconds();
    while (c.acceptAt >= 0.0f && logo->GetTime() + frame < c.acceptAt) rig.Frame();
    if (c.acceptAt >= 0.0f) rig.Press(InputKey::Return);
    if (c.finish) rig.Movies().Last()->current = rig.Movies().Last()->frameCount;
    rig.Frames(3);
    EXPECT_EQ(rig.CurrentScreen() != "QuelvinLogo", c.leaves) << rig.CurrentScreen();
    if (c.leaves) EXPECT_EQ(rig.CurrentScreen(), "BriselLogo");
  }
}

// Through a sound server the first logo stayed over a second past its clip:
// the clip's clock counts only sound the mixer has taken, so a starved sound
// stream held it. A logo ends by the wall clock a moment after its clip's
// length, whatever its clock says, and not before.
TEST(LogoScreens, AStalledClipClockHoldsTheLogoNoLongerThanTheClip) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  rig.Movies().defaults.frameCount = 9;  // 0.3 s at 30 pictures a second
  rig.Movies().defaults.rate = 30;
  rig.Movies().defaults.frameDue = false;  // its clock stands: no picture ever falls due
  rig.Movies().AddFile(Frontend::kQuelvinLogoVideo);
  ASSERT_TRUE(rig.RunUntilScreen("QuelvinLogo"));
  auto* logo = dynamic_cast<Frontend::LogoScreen*>(Find(rig, "QuelvinLogo"));
  ASSERT_NE(logo, nullptr);
  ASSERT_NE(logo->GetClip(), nullptr);
  EXPECT_NEAR(logo->GetClip()->Duration(), 0.3, 1e-6);
  const auto start = std::chrono::steady_clock::now();
  auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  rig.Frames(3);
  if (seconds() < 0.3) {
    EXPECT_EQ(rig.CurrentScreen(), "QuelvinLogo") << "the logo left before its clip's length";
  }
  // Once the wall clock is past the clip and its overrun (the clip opened
  // before `start`), the next frames leave, however slowly a loaded machine
  // runs them.
  const double due = logo->GetClip()->Duration() + Frontend::LogoScreen::kOverrunSeconds;
  constexpr int kFramesToLeave = 10;  // the change and the next screen's entry, with room
  while (rig.CurrentScreen() == "QuelvinLogo" && seconds() < due) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    rig.Frame();
  }
  for (int frame = 0; frame < kFramesToLeave && rig.CurrentScreen() == "QuelvinLogo"; ++frame) rig.Frame();
  EXPECT_EQ(rig.CurrentScreen(), "BriselLogo") << "the stalled clip held the logo";
}

TEST(LogoScreens, MissingLogoVideosMoveOnToTheSaveCheckWithoutWaiting) {
  FrontendRig rig(LYRVAN_STAGE_DIR);  // neither logo file exists
  ASSERT_TRUE(rig.RunUntilScreen("MemoryCard", 20));
  const std::vector<std::string> expected = {"QuelvinLogo", "BriselLogo", "MemoryCard"};
  EXPECT_EQ(rig.Trace(), expected);
}

// --- Menus -------------------------------------------------------------------------

struct RouteCase {
  const char* menu;
  int item;
  const char* target;
};

TEST(MenuScreens, EveryItemLeadsToItsScreen) {
  const RouteCase cases[] = {
      {"MainMenu", 0, "QuickPlay"},
      {"MainMenu", 1, "SinglePlayer"},
      {"MainMenu", 2, "Multiplayer"},
      {"MainMenu", 3, "Personalise"},
      {"MainMenu", 4, "Options"},
      {"QuickPlay", 0, "SongSelectSolo"},
      {"QuickPlay", 1, "SongSelectVersus"},
      {"QuickPlay", 2, "SongSelectDuet"},
      {"SinglePlayer", 0, "SongSelectSolo"},
      {"SinglePlayer", 1, "AcademyIntro"},
      {"SinglePlayer", 2, "SongSelectChallengeOnYourOwn"},
      {"SinglePlayer", 3, "GigModeSingle"},
      {"Multiplayer", 0, "SongSelectDuet"},
      {"Multiplayer", 1, "SongSelectVersus"},
      {"Multiplayer", 2, "GigModeMulti"},
      {"Multiplayer", 3, "TeamPlay"},
      {"Personalise", 0, "Skin"},
      {"Personalise", 1, "BarrelSelect"},
      {"Options", 0, "LoadSaveDelete"},
      {"Options", 1, "MicrophoneVolume"},
      {"Options", 2, "Credits"},
      {"Options", 3, "ChooseMicrophone"},
      {"Options", 4, "GraphicsSettings"},
  };
  FrontendRig rig(LYRVAN_STAGE_DIR);
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " item " + std::to_string(c.item));
    GoTo(rig, c.menu);
    auto* menu = dynamic_cast<Frontend::LyrvanGenericMenuScreen*>(Find(rig, c.menu));
    ASSERT_NE(menu, nullptr);
    rig.Frame();  // Personalise takes no input on its first active frame
    while (menu->GetMenu().GetSelectedIndex() != c.item) rig.Press(InputKey::Down);
    rig.Press(InputKey::Return);
    ASSERT_TRUE(rig.RunUntilScreen(c.target)) << "on " << rig.CurrentScreen();
  }
}

TEST(MenuScreens, BackFromEachMenuLeadsWhereItShould) {
  const struct {
    const char* from;  // entered from here first
    const char* menu;
    const char* back;
  } cases[] = {
      {"TitleScreen", "MainMenu", "TitleScreen"},      {"MainMenu", "QuickPlay", "MainMenu"},
      {"MainMenu", "SinglePlayer", "MainMenu"},        {"MainMenu", "Multiplayer", "MainMenu"},
      {"MainMenu", "Personalise", "MainMenu"},         {"MainMenu", "Options", "MainMenu"},
      {"SongSelectSolo", "Options", "SongSelectSolo"},  // Options goes back to wherever it came from
  };
  FrontendRig rig(LYRVAN_STAGE_DIR);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.menu);
    GoTo(rig, c.from);
    GoTo(rig, c.menu);
    rig.Frame();  // Personalise takes no input on its first active frame
    rig.Press(InputKey::Escape);
    ASSERT_TRUE(rig.RunUntilScreen(c.back)) << "on " << rig.CurrentScreen();
  }
}

// Regression: Personalise takes no input on its first active frame, and a key
// pressed as it came in was lost there; it now acts in the frame after.
TEST(MenuScreens, AKeyPressedAsPersonaliseComesInActsAfterItsFirstFrame) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  GoTo(rig, "MainMenu");
  GoTo(rig, "Personalise");
  rig.TapWithinOneFrame({InputKey::Escape});
  EXPECT_EQ(rig.CurrentScreen(), "Personalise");
  EXPECT_EQ(Find(rig, "Personalise")->GetState(), Frontend::ScreenState::Active) << "the first frame took nothing";
  EXPECT_TRUE(rig.RunUntilScreen("MainMenu")) << "on " << rig.CurrentScreen();
}

TEST(MenuScreens, BackFromASongSelectReturnsToTheMenuWithItsHighlightKept) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  GoTo(rig, "MainMenu");
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Return);  // Multiplayer
  ASSERT_TRUE(rig.RunUntilScreen("Multiplayer"));
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Return);  // SongSelectVersus
  ASSERT_TRUE(rig.RunUntilScreen("SongSelectVersus"));
  EXPECT_EQ(rig.Manager().GetReturnScreen(), "Multiplayer");
  rig.Press(InputKey::Escape);  // the song select goes back
  ASSERT_TRUE(rig.RunUntilScreen("Multiplayer"));
  auto* multiplayer = dynamic_cast<Frontend::LyrvanGenericMenuScreen*>(Find(rig, "Multiplayer"));
  EXPECT_EQ(multiplayer->GetMenu().GetSelectedIndex(), 1);
  // And the main menu, entered forwards from Multiplayer, keeps its own.
  rig.Press(InputKey::Escape);
  ASSERT_TRUE(rig.RunUntilScreen("MainMenu"));
  auto* main = dynamic_cast<Frontend::LyrvanGenericMenuScreen*>(Find(rig, "MainMenu"));
  EXPECT_EQ(main->GetMenu().GetSelectedIndex(), 2);
  // From the title the main menu starts at its first item again.
  rig.Press(InputKey::Escape);
  ASSERT_TRUE(rig.RunUntilScreen("TitleScreen"));
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("MainMenu"));
  EXPECT_EQ(main->GetMenu().GetSelectedIndex(), 0);
}

// Single Player came back on its first item after a song, but kept the item
// the player left by when they came back with Back: a menu comes back where
// the player left it, however they return, and only entered afresh from the
// menu behind it does it start at its first item.
TEST(MenuScreens, AMenuComesBackWhereThePlayerLeftItAfterASong) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  GoTo(rig, "MainMenu");
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Return);  // Single Player
  ASSERT_TRUE(rig.RunUntilScreen("SinglePlayer"));
  auto* single = dynamic_cast<Frontend::LyrvanGenericMenuScreen*>(Find(rig, "SinglePlayer"));
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->GetMenu().GetSelectedIndex(), 0);
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Return);  // the challenge
  ASSERT_TRUE(rig.RunUntilScreen("SongSelectChallengeOnYourOwn"));
  // A song and its results later, the results hand on to the menu.
  GoTo(rig, "SongCompletedScreen");
  GoTo(rig, "SinglePlayer");
  EXPECT_EQ(single->GetMenu().GetSelectedIndex(), 2);
  // Entered afresh from the main menu it starts at the top.
  rig.Press(InputKey::Escape);
  ASSERT_TRUE(rig.RunUntilScreen("MainMenu"));
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("SinglePlayer"));
  EXPECT_EQ(single->GetMenu().GetSelectedIndex(), 0);
}

TEST(MenuScreens, TheDeadEndsGoBackAndIgnoreAccept) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  for (const char* dead : {"ChallengeMode", "PerformancePredictor"}) {
    SCOPED_TRACE(dead);
    GoTo(rig, "MainMenu");
    GoTo(rig, dead);
    rig.Press(InputKey::Return);
    rig.Frames(5);
    EXPECT_EQ(rig.CurrentScreen(), dead);
    rig.Press(InputKey::Escape);
    EXPECT_TRUE(rig.RunUntilScreen("MainMenu"));
  }
}

// --- Title -------------------------------------------------------------------------

TEST(TitleScreen, BackAsksBeforeQuittingAndEscapeOnlyAsks) {
  const struct {
    const char* what;
    InputKey key;
    int answer;  // -1: leave the box up
  } cases[] = {
      {"Escape (Back and Start at once) only opens the box", InputKey::Escape, -1},
      {"staying ignores the next frame's input", InputKey::Escape, 0},
      {"quitting posts the quit message", InputKey::Escape, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetShellState();
    FrontendRig rig(LYRVAN_STAGE_DIR);
    GoTo(rig, "TitleScreen");
    rig.Press(c.key);
    ASSERT_NE(rig.ShowingBox(), nullptr);
    EXPECT_EQ(rig.ShowingBox()->GetText(), "Вы действительно хотите выйти из игры?");
    EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{"Нет", "Да"}));
    rig.Frames(5);
    EXPECT_EQ(rig.CurrentScreen(), "TitleScreen");
    // Not on its way to the main menu under the box either.
    EXPECT_EQ(Find(rig, "TitleScreen")->GetState(), Frontend::ScreenState::Active);
    if (c.answer < 0) continue;
    ASSERT_TRUE(rig.AnswerBox(c.answer));
    if (c.answer == 1) {
      rig.Frame();
      EXPECT_TRUE(IsQuitMessagePosted());
      continue;
    }
    EXPECT_FALSE(IsQuitMessagePosted());
    rig.Frame({InputKey::Return});  // the frame after the box: ignored
    rig.Frames(3);
    EXPECT_EQ(rig.CurrentScreen(), "TitleScreen");
    rig.Press(InputKey::Return);
    EXPECT_TRUE(rig.RunUntilScreen("MainMenu"));
  }
  ResetShellState();
}

// The info bar asks for the key when the start-up probe found no controller;
// the manager takes the probe's answer from the world the game hands it.
TEST(TitleScreen, TheInfoBarFollowsTheStartUpControllerProbe) {
  for (bool absent : {false, true}) {
    SCOPED_TRACE(absent ? "no controller at start" : "a controller at start");
    FrontendRig rig(LYRVAN_STAGE_DIR);
    rig.Manager().SetControllerAbsentAtStart(absent);
    GoTo(rig, "TitleScreen");
    auto* info = dynamic_cast<glScene::Text*>(rig.FindNode(Frontend::kTitleInfoBarNode));
    ASSERT_NE(info, nullptr);
    const std::string expected = absent ? GetString(GetStringId("FRONTEND_InfobarABtn")) + std::string(" ") +
                                              GetString(GetStringId("FRONTEND_Continue")) + " " +
                                              GetString(GetStringId("FRONTEND_ExitGame"))
                                        : GetString(GetStringId("FRONTEND_TitleScreen")) + std::string(" ") +
                                              GetString(GetStringId("FRONTEND_ExitGame"));
    EXPECT_EQ(info->GetText(), expected);
  }
  for (bool absent : {false, true}) {
    Frontend::FrontendWorld world;
    world.controllerAbsentAtStart = absent;
    Frontend::FrontendManager manager(world);
    EXPECT_EQ(manager.IsControllerAbsentAtStart(), absent);
  }
}

TEST(TitleScreen, StartsTheIdleCountdownAndStopsItOnLeaving) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  auto* attract = dynamic_cast<Frontend::AttractModeScreen*>(Find(rig, "AttractMode"));
  ASSERT_NE(attract, nullptr);
  GoTo(rig, "TitleScreen");
  EXPECT_TRUE(attract->IsEnabled());
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("MainMenu"));
  EXPECT_FALSE(attract->IsEnabled());
}

// --- Attract mode ------------------------------------------------------------------

TEST(AttractMode, TwentyReplaysNeverRepeatASongAndEachReturnsToTheTitle) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  GameSeed(FrontendRig::kRandomSeed);
  auto* attract = dynamic_cast<Frontend::AttractModeScreen*>(Find(rig, "AttractMode"));
  auto* title = Find(rig, "TitleScreen");
  ASSERT_NE(attract, nullptr);
  GoTo(rig, "TitleScreen");
  const ContentDatabase& content = *GetContentDatabase();
  std::vector<std::string> songs;
  for (int replay = 0; replay < 20; ++replay) {
    SCOPED_TRACE(replay);
    // Left alone a little less than the idle time, nothing happens.
    attract->Tick(Frontend::AttractModeScreen::kIdleSeconds - 1.0f);
    rig.Frame();
    EXPECT_EQ(rig.CurrentScreen(), "TitleScreen");
    rig.Frames(static_cast<int>(1.5f / rig.GetFrameSeconds()));
    ASSERT_TRUE(rig.RunUntilScreen(Frontend::kAttractReplayName)) << "on " << rig.CurrentScreen();
    const Frontend::SongPlay* play = rig.PlayOfSongScreen(Frontend::kAttractReplayName);
    ASSERT_NE(play, nullptr);
    const GameSetup& setup = play->game.setup;
    EXPECT_EQ(setup.attract, 1);
    EXPECT_EQ(setup.autoplay, 1);
    EXPECT_EQ(setup.challenge, 0);
    EXPECT_EQ(setup.gameMode, GameMode::kSolo);
    EXPECT_EQ(setup.playerCount, 1);
    EXPECT_EQ(setup.difficulty[0], Difficulty::kEasy);
    const Song* song = content.FindSong(setup.songId);
    ASSERT_NE(song, nullptr);
    ASSERT_NE(song->parts[kSongPartSolo], nullptr);
    EXPECT_EQ(setup.trackFile[0], song->parts[kSongPartSolo]->GetFilename());
    EXPECT_EQ(setup.videoFile, song->av->video_filename);
    if (!songs.empty()) EXPECT_NE(setup.songId, songs.back()) << "the same song twice in a row";
    songs.push_back(setup.songId);
    // Accept within the first second of the replay does not end it.
    rig.Press(InputKey::Return);
    rig.Frames(3);
    EXPECT_EQ(rig.CurrentScreen(), Frontend::kAttractReplayName);
    rig.Frames(40);
    rig.Press(InputKey::Return);
    ASSERT_TRUE(rig.RunUntilScreen("TitleScreen")) << "on " << rig.CurrentScreen();
    EXPECT_FLOAT_EQ(title->GetFadeInDuration(), Frontend::TitleScreen::kOverlayFadeIn);
  }
  EXPECT_EQ(attract->GetReplayCount(), 20);
}

TEST(AttractMode, ThePickGivesUpCleanlyWhenNoSongQualifies) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  const ContentDatabase& content = *GetContentDatabase();
  const int count = static_cast<int>(content.GetAttractSongs().size());
  ASSERT_GT(count, 0);
  // Every draw names the one index that may not be repeated.
  int usable = 0;
  for (int i = 0; i < count; ++i) {
    const int pick = Frontend::PickAttractSong(content, i, [] { return 0; });
    if (pick >= 0) {
      EXPECT_NE(pick, i);
      ++usable;
    }
  }
  EXPECT_GT(usable, 0);
  // An index outside the list is never returned, whatever the draws.
  for (int seed = 0; seed < 50; ++seed) {
    GameSeed(static_cast<uint32_t>(seed));
    const int pick = Frontend::PickAttractSong(content, Frontend::kNoAttractIndex, GameRand);
    EXPECT_GE(pick, 0);
    EXPECT_LT(pick, count);
  }
  // Without a random source nothing is picked.
  EXPECT_EQ(Frontend::PickAttractSong(content, Frontend::kNoAttractIndex, nullptr), -1);
  EXPECT_FALSE(Frontend::WriteAttractSetup(content, -1, &rig.Record().setup));
  EXPECT_FALSE(Frontend::WriteAttractSetup(content, count, &rig.Record().setup));
}

// --- Video screens -----------------------------------------------------------------

TEST(VideoScreen, ThePathAndSoundTrackByFolderAndLanguageFlags) {
  const struct {
    bool folderFlag;
    bool languageFile;
    const char* path;
    int track;
  } cases[] = {
      {true, true, "songs/Academy/AC_MAIN/INTRO_1/ru.vid", Frontend::kClipOwnSound},
      {true, false, "songs/Academy/AC_MAIN/INTRO_1/en.vid", 8},
      {false, false, "songs/Academy/AC_MAIN/INTRO_1.vid", 8},
      {false, true, "songs/Academy/AC_MAIN/INTRO_1.vid", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Frontend::VideoPath video =
        Frontend::BuildVideoPath("songs/Academy/AC_MAIN/INTRO_1", c.folderFlag, c.languageFile, "ru", 8);
    EXPECT_EQ(video.path, c.path);
    EXPECT_EQ(video.soundTrack, c.track);
  }
}

class VideoScreenTest : public ::testing::Test {
 protected:
  void Enter() {
    video = dynamic_cast<Frontend::VideoScreen*>(Find(rig, "AcademyIntroVideo"));
    ASSERT_NE(video, nullptr);
    video->SetNextScreen("SinglePlayer");
    video->SetBackScreen("MainMenu");
    GoTo(rig, "TitleScreen");
    GoTo(rig, "AcademyIntroVideo");
    rig.Frames(2);  // the clip opens after a moment
  }
  std::string LanguageFile() const {
    return Frontend::BuildVideoPath("songs/Academy/AC_MAIN/INTRO_1", true, true, GetLanguageCode(), GetLanguage()).path;
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
  Frontend::VideoScreen* video = nullptr;
};

TEST_F(VideoScreenTest, PlaysTheLanguagesFileAndMovesOnAtItsEnd) {
  rig.Movies().AddFile(LanguageFile());
  Enter();
  ASSERT_NE(video->GetClip(), nullptr);
  EXPECT_EQ(rig.Movies().Last()->path, LanguageFile());
  rig.Frames(10);
  EXPECT_EQ(rig.CurrentScreen(), "AcademyIntroVideo");
  rig.Movies().Last()->current = rig.Movies().Last()->frameCount;
  EXPECT_TRUE(rig.RunUntilScreen("SinglePlayer"));
}

TEST_F(VideoScreenTest, AMissingFileOpensNothingAndAcceptStillSkips) {
  Enter();
  EXPECT_EQ(video->GetClip(), nullptr);
  rig.Frames(30);
  EXPECT_EQ(rig.CurrentScreen(), "AcademyIntroVideo") << "a screen without its clip does not end by itself";
  rig.Press(InputKey::Return);
  EXPECT_TRUE(rig.RunUntilScreen("SinglePlayer"));
}

TEST_F(VideoScreenTest, ThePauseMenuResumesOrQuitsAfterItsQuestion) {
  const struct {
    const char* what;
    bool quitItem;
    int answer;  // to the quit question
    const char* after;
  } cases[] = {
      {"resume", false, -1, "AcademyIntroVideo"},
      {"quit, then no", true, 0, "AcademyIntroVideo"},
      {"quit, then yes", true, 1, "MainMenu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rig.Movies().AddFile(LanguageFile());
    Enter();
    const size_t sounds = rig.Sounds().size();
    rig.Press(InputKey::Escape);  // Start (with Back) pauses
    ASSERT_TRUE(video->IsPaused());
    ASSERT_GT(rig.Sounds().size(), sounds);
    EXPECT_EQ(rig.Sounds()[sounds], Frontend::SoundEvent::ScoreTableExpanding);
    rig.Frames(15);  // "Show_Pause" runs out
    ASSERT_EQ(video->GetPauseState(), Frontend::VideoScreen::PauseState::Active);
    glScene::Node* pauseGroup = rig.FindNode(Frontend::kVideoPauseGroup);
    ASSERT_NE(pauseGroup, nullptr);
    EXPECT_TRUE(pauseGroup->IsVisible());
    EXPECT_EQ(pauseGroup->GetColor() & 0xFFu, 0xFFu) << "the pause menu did not fade in";
    if (c.quitItem) rig.Press(InputKey::Down);
    rig.Press(InputKey::Return);
    if (c.answer >= 0) {
      ASSERT_NE(rig.ShowingBox(), nullptr);
      EXPECT_EQ(rig.ShowingBox()->GetText(), rig.Manager().StringById(Frontend::kVideoQuitQuestion));
      EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{rig.Manager().StringById(Frontend::kVideoQuitNo),
                                                           rig.Manager().StringById(Frontend::kVideoQuitYes)}));
      ASSERT_TRUE(rig.AnswerBox(c.answer));
    }
    if (c.answer == 1) {
      EXPECT_FLOAT_EQ(video->GetFadeOutDuration(), Frontend::VideoScreen::kQuitFadeOut);
      EXPECT_TRUE(rig.RunUntilScreen(c.after));
      continue;
    }
    rig.Frames(15);  // "Hide_Pause" runs out
    EXPECT_EQ(video->GetPauseState(), Frontend::VideoScreen::PauseState::None);
    EXPECT_FALSE(video->IsPaused());
    EXPECT_EQ(rig.CurrentScreen(), c.after);
    GoTo(rig, "TitleScreen");
  }
}

// Regression: keys pressed while the pause menu came in were lost; they act,
// in order, once it is in.
TEST_F(VideoScreenTest, KeysPressedWhileThePauseMenuComesInActOnceItIsIn) {
  rig.Movies().AddFile(LanguageFile());
  Enter();
  rig.Press(InputKey::Escape);
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Return);
  ASSERT_EQ(video->GetPauseState(), Frontend::VideoScreen::PauseState::Showing);
  EXPECT_EQ(rig.ShowingBox(), nullptr);
  rig.Frames(15);  // "Show_Pause" runs out
  ASSERT_NE(rig.ShowingBox(), nullptr) << "Down chose the quit item and Return asked";
  EXPECT_EQ(rig.ShowingBox()->GetText(), rig.Manager().StringById(Frontend::kVideoQuitQuestion));
  ASSERT_TRUE(rig.AnswerBox(0));
}

// The quit box stood over the pause panel, whose rim stuck out round it with
// the clip's captions faintly behind: the box stands in the panel's place, and
// round it the clip is no more than a trace.
TEST_F(VideoScreenTest, TheQuitBoxStandsInThePanelsPlaceOverTheDimmedClip) {
  constexpr float kTrace = 0.05f;  // of the clip's picture, still on screen round the box
  rig.Movies().AddFile(LanguageFile());
  Enter();
  rig.Press(InputKey::Escape);
  rig.Frames(15);  // "Show_Pause" runs out
  ASSERT_EQ(video->GetPauseState(), Frontend::VideoScreen::PauseState::Active);
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Return);
  ASSERT_NE(rig.ShowingBox(), nullptr);
  rig.Frames(2);
  rig.Device().ClearRecord();
  rig.Frame();
  const std::vector<testing_support::DrawnRect> rects = testing_support::DrawnRects(rig.Device());
  for (const char* name : {"VideoPause_Shade", "VideoPause_button01", "VideoPause_button02"}) {
    const auto* sprite = dynamic_cast<const glScene::Sprite*>(rig.FindNode(name));
    ASSERT_NE(sprite, nullptr) << name;
    const glScene::Texture* texture = sprite->GetTexture();
    ASSERT_TRUE(texture && texture->GetHandle()) << name;
    const Box3 at = sprite->GetBounds();
    EXPECT_EQ(std::count_if(rects.begin(), rects.end(),
                            [&](const testing_support::DrawnRect& r) {
                              return r.texture == texture->GetHandle()->texture && r.Alpha() > 0 &&
                                     std::fabs(r.left - at.minimum.x) < 1.0f && std::fabs(r.top - at.minimum.y) < 1.0f;
                            }),
              0)
        << name << " shows round the box";
  }
  // The clip's picture: the first draw over the whole screen.
  const auto picture = std::find_if(rects.begin(), rects.end(), [](const testing_support::DrawnRect& r) {
    return r.Inside(-1.0f, -1.0f, 1708.0f, 961.0f) && r.Width() > 1706.0f && r.Height() > 959.0f;
  });
  ASSERT_NE(picture, rects.end());
  const size_t draw = static_cast<size_t>(picture - rects.begin());
  for (const auto& [x, y] : {std::pair{150.0f, 480.0f}, {853.5f, 120.0f}, {853.5f, 700.0f}})
    EXPECT_LE(testing_support::ShowingThrough(rig.Device(), rects, draw, x, y), kTrace) << x << ", " << y;
  ASSERT_TRUE(rig.AnswerBox(0));  // No: the menu goes and the clip plays on
  rig.Frames(15);
  EXPECT_FALSE(video->IsPaused());
}

TEST_F(VideoScreenTest, TheMicrophonePromptDoesNotStopAVideoScreen) {
  rig.Manager().SetPadRemovedCheckEnabled(true);
  rig.SetMicrophoneConnected(0, false);
  Enter();
  rig.Frames(5);
  EXPECT_EQ(rig.ShowingBox(), nullptr);
  rig.Press(InputKey::Return);
  EXPECT_TRUE(rig.RunUntilScreen("SinglePlayer"));
}

TEST_F(VideoScreenTest, ANextScreenTheGameLacksLeadsBackInstead) {
  SeamFaultsKeepGoing keepGoing;  // a Debug build stops on the unknown name
  Enter();
  video->SetNextScreen("NoSuchScreen");
  rig.Press(InputKey::Return);
  EXPECT_TRUE(rig.RunUntilScreen("TitleScreen")) << "stranded on " << rig.CurrentScreen();
}

TEST_F(VideoScreenTest, ItsTexturesGoWithTheVisit) {
  for (int visit = 0; visit < 3; ++visit) {
    Enter();
    EXPECT_GE(video->HeldTextures(), 4) << "the info bar's textures";
    rig.Press(InputKey::Return);
    ASSERT_TRUE(rig.RunUntilScreen("SinglePlayer"));
    EXPECT_EQ(video->HeldTextures(), 0) << "a visit left textures behind";
  }
}

}  // namespace
