// The song screen through the headless frontend: a demo song sung by autoplay
// to its end, the pause menu's resume, retry and quit, and the entry and exit
// with a frame run inside every file open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/capture_devices.h"
#include "audio/mic_device.h"
#include "audio/mic_factory.h"
#include "content/content_database.h"
#include "content/player_profile.h"
#include "data/input_source.h"
#include "frontend/frontend_manager.h"
#include "frontend/game/lyrvan_game_screen.h"
#include "frontend/sound_events.h"
#include "game/game_scoring.h"
#include "platform/fake/fake_capture.h"
#include "platform/fake/fake_movie.h"
#include "platform/fake/fake_render.h"
#include "render/video_system.h"
#include "scene/component.h"
#include "support/frontend_rig.h"

namespace {

using Frontend::LyrvanGameScreen;
using platform::InputKey;
using testing_support::FrontendRig;

constexpr int kSongFrames = 60 * 30;  // a demo song and its lead-in at 30 frames a second

// A song of the staged game with a solo part, written into the set-up.
bool WriteSong(GameSetup& setup, GameMode gameMode = GameMode::kSolo, uint8_t autoplay = 1) {
  const ContentDatabase* content = GetContentDatabase();
  if (!content) return false;
  for (int i = 0; i < content->GetSongCount(); ++i) {
    const Song& song = *content->GetSong(i);
    if (!song.parts[kSongPartSolo] || !song.av) continue;
    setup = GameSetup();
    setup.playerCount = 1;
    setup.gameMode = gameMode;
    setup.autoplay = autoplay;
    setup.songId = song.id;
    setup.videoFile = song.av->video_filename;
    setup.trackFile[0] = song.parts[kSongPartSolo]->GetFilename();
    return true;
  }
  return false;
}

class GameScreen : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteSong(rig.Record().setup));
    // The song's movie: longer than its notes, at the frame rate the rig runs.
    rig.Movies().defaults.frameCount = kSongFrames;
    rig.Movies().defaults.rate = 30;
    rig.Movies().AddFile(rig.Record().setup.videoFile);
  }

  LyrvanGameScreen* Game() {
    return dynamic_cast<LyrvanGameScreen*>(rig.Manager().GetScreenManager().FindScreen("LyrvanGame"));
  }
  uint32_t VideoPauses() { return GetVideoSystem() ? GetVideoSystem()->PauseCount() : 0; }
  // Into the song, past its lead-in.
  void StartSong() {
    ASSERT_TRUE(rig.EnterWithSong("LyrvanGame"));
    ASSERT_TRUE(rig.RunUntilScreen("LyrvanGame"));
    for (int i = 0; i < 60 && Game()->GetSongState() != Frontend::kSongPlaying; ++i) rig.Frame();
    ASSERT_EQ(Game()->GetSongState(), Frontend::kSongPlaying);
  }
  // Start opens the menu; frames until it takes input.
  void OpenPauseMenu() {
    rig.Press(InputKey::Escape);
    ASSERT_TRUE(Game()->IsPaused());
    for (int i = 0; i < 120 && Game()->GetPauseMenuState() != Frontend::kPauseInput; ++i) rig.Frame();
    ASSERT_EQ(Game()->GetPauseMenuState(), Frontend::kPauseInput);
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
};

TEST_F(GameScreen, AnAutoplayedSongRunsToItsEndAndLeavesItsResults) {
  const std::string songId = rig.Record().setup.songId;
  PlayerProfile::Get().Reset();
  StartSong();
  const size_t from = rig.Trace().size();
  int frames = 0;
  while (Game()->GetSongState() == Frontend::kSongPlaying && frames < kSongFrames) {
    rig.Frame();
    ++frames;
  }
  // The song's last note ends near 40 s: its frames, not a jump to the end.
  EXPECT_GT(frames, 35 * 30);
  ASSERT_TRUE(rig.RunUntilScreen(Frontend::kFinalScoreBreakdownName, kSongFrames));
  EXPECT_EQ(std::vector<std::string>(rig.Trace().begin() + long(from) - 1, rig.Trace().end()),
            (std::vector<std::string>{"LyrvanGame", "FinalScoreBreakdown"}));
  const GameResults& results = rig.Record().results;
  // Autoplay sings every note exactly: the whole score total.
  EXPECT_GT(results.player[0].GetTotal(), 0.9f * kDefaultScoreTotal);
  EXPECT_EQ(results.player[0].GetSongId(), songId);
  float parts = 0.0f;
  for (int i = 0; i < 4; ++i) parts += results.player[0].GetParts()[i];
  EXPECT_NEAR(parts, results.player[0].GetTotal(), 1.0f);
  // One singer: the second record is zero throughout.
  EXPECT_EQ(results.player[1].GetTotal(), 0.0f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(results.player[1].GetParts()[i], 0.0f);
  // The screen let go of everything; autoplay is for one song only.
  EXPECT_EQ(VideoPauses(), 0u);
  EXPECT_FALSE(rig.Manager().IsPlaying());
  EXPECT_EQ(rig.Record().setup.autoplay, 0);
  EXPECT_EQ(Game()->GetVideo(), nullptr);
  EXPECT_FALSE(Game()->IsHudReady());
  // A solo song sung to its end is marked in the profile.
  const int table = PlayerProfile::GetSongTableIndex(songId);
  if (const SongRecord* record = PlayerProfile::Get().GetTableRecord(table)) {
    EXPECT_TRUE(record->sungSolo);
  }
}

TEST_F(GameScreen, StartPausesEverythingAndStartAgainResumes) {
  StartSong();
  const float before = GameScoring::Get().GetTime();
  OpenPauseMenu();
  EXPECT_EQ(VideoPauses(), Game()->GetVideo() ? 1u : 0u);
  rig.Frames(20);
  EXPECT_EQ(GameScoring::Get().GetTime(), before) << "the song clock ran while paused";
  rig.Press(InputKey::Escape);  // Start while the menu takes input: resume
  for (int i = 0; i < 120 && Game()->IsPaused(); ++i) rig.Frame();
  EXPECT_FALSE(Game()->IsPaused());
  EXPECT_EQ(Game()->GetPauseMenuState(), Frontend::kPauseHidden);
  EXPECT_EQ(VideoPauses(), 0u);
  rig.Frames(5);
  EXPECT_GT(GameScoring::Get().GetTime(), before);
}

TEST_F(GameScreen, UpAndDownWrapAroundTheThreeItems) {
  StartSong();
  OpenPauseMenu();
  struct Row {
    InputKey key;
    int item;
  };
  const Row rows[] = {
      {InputKey::Up, 2}, {InputKey::Up, 1}, {InputKey::Down, 2}, {InputKey::Down, 0}, {InputKey::Down, 1}};
  for (const Row& row : rows) {
    rig.Press(row.key);
    EXPECT_EQ(Game()->GetSelectedItem(), row.item);
  }
}

// The pointer over the pause menu: a hover selects the button under it (with
// the move sound, none over the chosen one), a click accepts the button under
// it and a click on none does nothing.
TEST_F(GameScreen, ThePointerHoversAndClicksThePauseButtons) {
  StartSong();
  OpenPauseMenu();
  // Layout units to the rig's 1280 x 720 pixels.
  const auto at = [this](float x, float y) { rig.SetPointer(int(x * 1280 / 1707), int(y * 720 / 960)); };
  glScene::Node* highlight = rig.FindNode(Frontend::kPauseHighlightNode);
  ASSERT_NE(highlight, nullptr);
  ASSERT_NE(rig.FindNode("pause_Button03"), nullptr);

  at(853.5f, 485.0f);  // the retry button
  size_t sounds = rig.Sounds().size();
  rig.Frame();
  EXPECT_EQ(Game()->GetSelectedItem(), Frontend::kPauseRetry);
  EXPECT_FLOAT_EQ(highlight->GetPosition().y, 485.0f);
  EXPECT_EQ(rig.Sounds().size(), sounds + 1);
  at(900.0f, 500.0f);  // moved, still over the chosen button
  sounds = rig.Sounds().size();
  rig.Frame();
  EXPECT_EQ(Game()->GetSelectedItem(), Frontend::kPauseRetry);
  EXPECT_EQ(rig.Sounds().size(), sounds);

  at(100.0f, 100.0f);  // over no button: the click does nothing
  rig.Frame();
  sounds = rig.Sounds().size();
  rig.Click();
  EXPECT_EQ(rig.ShowingBox(), nullptr);
  EXPECT_EQ(rig.Sounds().size(), sounds);
  EXPECT_EQ(Game()->GetSelectedItem(), Frontend::kPauseRetry);

  // A click straight on quit (no hover frame first) asks to quit.
  at(853.5f, 590.0f);
  rig.Click();
  EXPECT_EQ(Game()->GetSelectedItem(), Frontend::kPauseQuit);
  ASSERT_NE(rig.ShowingBox(), nullptr);
  ASSERT_TRUE(rig.AnswerBox(1));
  EXPECT_TRUE(rig.RunUntilScreen("SongSelectSolo", 200));
  EXPECT_EQ(VideoPauses(), 0u);
}

// A microphone plugged in after start-up (at the song select, say) is listed
// and opened when the song screen becomes active.
TEST_F(GameScreen, BecomingActiveListsAndOpensTheMicrophonesAfresh) {
  platform::fake::FakeCaptureBackend capture;
  Audio::InitMicMutex();
  Audio::SetCaptureBackend(&capture);
  Audio::CreateMicFactory();
  EXPECT_EQ(Audio::GetCaptureDeviceCount(), 0);
  // Player 1's microphone as the saved choice names it, plugged in now.
  Audio::CaptureDevice chosen;
  chosen.name = chosen.systemName = "USB Microphone";
  Audio::GetMicDevice(0).SetDevice(chosen);
  capture.devices = {"USB Microphone"};
  StartSong();
  EXPECT_EQ(Audio::GetCaptureDeviceCount(), 1);
  EXPECT_EQ(capture.openedNames, (std::vector<std::string>{"USB Microphone"}));
  EXPECT_TRUE(Audio::GetMicDevice(0).IsOpen());
  // The song's pitch chains hold the microphones: leave it before they go.
  OpenPauseMenu();
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.AnswerBox(1));
  ASSERT_TRUE(rig.RunUntilScreen("SongSelectSolo", 200));
  Audio::DestroyMicFactory();
  Audio::SetCaptureBackend(nullptr);
}

// The HUD's textures are the screen's device resources: released by a display
// reset in a song and built again after it; released on leave for good.
TEST_F(GameScreen, DeviceResourcesAreTheHudsTextures) {
  const size_t before = rig.Device().textures.size();
  StartSong();
  const size_t inSong = rig.Device().textures.size();
  ASSERT_TRUE(Game()->GetHud().IsReady());
  Game()->ReleaseDeviceResources();
  EXPECT_FALSE(Game()->GetHud().IsReady());
  EXPECT_LT(rig.Device().textures.size() + 20, inSong) << "the HUD's textures are gone";
  rig.Frames(3);  // the song goes on without its HUD
  Game()->CreateDeviceResources();
  EXPECT_TRUE(Game()->GetHud().IsReady());
  rig.Frames(3);
  EXPECT_EQ(Game()->GetSongState(), Frontend::kSongPlaying);
  rig.Press(InputKey::Escape);
  for (int i = 0; i < 120 && Game()->GetPauseMenuState() != Frontend::kPauseInput; ++i) rig.Frame();
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.AnswerBox(1));
  ASSERT_TRUE(rig.RunUntilScreen("SongSelectSolo", 200));
  EXPECT_FALSE(Game()->GetHud().IsReady());
  // Outside a song a reset builds nothing.
  Game()->CreateDeviceResources();
  EXPECT_FALSE(Game()->GetHud().IsReady());
  EXPECT_LE(rig.Device().textures.size(), before + 20) << "the song's textures stayed";
}

// Pause, choose an item, answer its box: where the game goes and what is kept.
struct LeaveRow {
  const char* name;
  int downs;           // from resume
  int answer;          // 1 confirms
  const char* screen;  // current afterwards
};

// The microphone prompt over a song: a lost microphone pauses the song and
// asks; plugging it back resumes nothing by itself, leaving quits to the main
// menu (the prompt's hooks reach the song screen through the registry).
TEST_F(GameScreen, ALostMicrophonePausesTheSongAndLeavingQuitsToTheMainMenu) {
  rig.Manager().SetPadRemovedCheckEnabled(true);
  StartSong();
  rig.Frames(10);
  ASSERT_EQ(rig.ShowingBox(), nullptr);
  rig.SetMicrophoneConnected(0, false);
  rig.Frames(3);
  ASSERT_NE(rig.ShowingBox(), nullptr);
  EXPECT_TRUE(Game()->IsPaused());
  ASSERT_TRUE(rig.AnswerBox(1));
  ASSERT_TRUE(rig.RunUntilScreen(Frontend::kMainMenuName, 200));
  EXPECT_EQ(VideoPauses(), 0u);
  EXPECT_FALSE(rig.Manager().IsPlaying());
}

class GameScreenLeave : public GameScreen, public testing::WithParamInterface<LeaveRow> {};

TEST_P(GameScreenLeave, ConfirmedOrDeclined) {
  const LeaveRow& row = GetParam();
  PlayerProfile::Get().Reset();
  const uint32_t awardsBefore = PlayerProfile::Get().GetAwardBits();
  StartSong();
  rig.Frames(30);
  OpenPauseMenu();
  for (int i = 0; i < row.downs; ++i) rig.Press(InputKey::Down);
  rig.Press(InputKey::Return);
  ASSERT_NE(rig.ShowingBox(), nullptr);
  const size_t from = rig.Trace().size();
  ASSERT_TRUE(rig.AnswerBox(row.answer));
  rig.Frames(3);
  if (row.answer != 1) {
    EXPECT_TRUE(Game()->IsPaused());
    EXPECT_EQ(Game()->GetPauseMenuState(), Frontend::kPauseInput);
    EXPECT_EQ(rig.CurrentScreen(), "LyrvanGame");
    return;
  }
  ASSERT_TRUE(rig.RunUntilScreen(row.screen, 200));
  // Left while paused: the video pause nests back to none.
  EXPECT_EQ(VideoPauses(), 0u);
  EXPECT_FALSE(Game()->IsPaused() && rig.CurrentScreen() != "LyrvanGame");
  if (std::string(row.screen) == "LyrvanGame") {
    EXPECT_TRUE(rig.Visited(Frontend::kRetryGameName, from));
    // Started again from the beginning, autoplay kept.
    EXPECT_EQ(Game()->GetSongState(), Frontend::kSongLeadIn);
    EXPECT_EQ(rig.Record().setup.autoplay, 1);
    EXPECT_FALSE(Game()->IsPaused());
  } else {
    // The scores of the moment are recorded, the profile is left alone.
    EXPECT_EQ(rig.Record().results.player[0].GetSongId(), rig.Record().setup.songId);
    EXPECT_EQ(PlayerProfile::Get().GetAwardBits(), awardsBefore);
    const int table = PlayerProfile::GetSongTableIndex(rig.Record().setup.songId);
    if (const SongRecord* record = PlayerProfile::Get().GetTableRecord(table)) {
      EXPECT_FALSE(record->sungSolo);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pause, GameScreenLeave,
                         testing::Values(LeaveRow{"RetryConfirmed", 1, 1, "LyrvanGame"},
                                         LeaveRow{"RetryDeclined", 1, 0, "LyrvanGame"},
                                         LeaveRow{"QuitConfirmed", 2, 1, "SongSelectSolo"},
                                         LeaveRow{"QuitDeclined", 2, 0, "LyrvanGame"}),
                         [](const testing::TestParamInfo<LeaveRow>& info) { return info.param.name; });

TEST_F(GameScreen, AnUnknownSongStillEntersAndCanBeLeft) {
  GameSetup& setup = rig.Record().setup;
  setup.songId = "999999";
  setup.trackFile[0] = "songs/nowhere/solo.xml";
  setup.videoFile = "";  // no movie named: nothing to wait for
  ASSERT_TRUE(rig.EnterWithSong("LyrvanGame"));
  ASSERT_TRUE(rig.RunUntilScreen("LyrvanGame"));
  EXPECT_EQ(Game()->GetTitleText(), "\n");
  rig.Frames(90);
  if (rig.CurrentScreen() == "LyrvanGame" && Game()->GetSongState() != Frontend::kSongFinished) {
    OpenPauseMenu();
    rig.Press(InputKey::Down);
    rig.Press(InputKey::Down);
    rig.Press(InputKey::Return);
    ASSERT_TRUE(rig.AnswerBox(1));
  }
  for (int i = 0; i < 200 && rig.CurrentScreen() == "LyrvanGame"; ++i) rig.Frame();
  ASSERT_TRUE(rig.Settle());
  EXPECT_NE(rig.CurrentScreen(), "LyrvanGame");
  EXPECT_EQ(VideoPauses(), 0u);
}

// A frame run from inside every file open of the entry and the exit.
FrontendRig* g_nestedRig = nullptr;
int g_nestedFrames = 0;
void NestedFrame() {
  static bool inside = false;
  if (!g_nestedRig || inside) return;
  inside = true;
  ++g_nestedFrames;
  g_nestedRig->NestedFrame();
  inside = false;
}

TEST_F(GameScreen, EntryAndExitSurviveAFrameInsideEveryFileOpen) {
  g_nestedRig = &rig;
  jynDisk::SetLoadTickHook(NestedFrame);
  StartSong();
  rig.Frames(10);
  OpenPauseMenu();
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.AnswerBox(1));
  EXPECT_TRUE(rig.RunUntilScreen("SongSelectSolo", 200));
  jynDisk::SetLoadTickHook(nullptr);
  g_nestedRig = nullptr;
  EXPECT_GT(g_nestedFrames, 0) << "no file was opened on the way";
  EXPECT_EQ(VideoPauses(), 0u);
}

TEST(RetryGameScreen, HandsThePlayBackAsItWasToTheScreenItCameFrom) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("MainMenu"));
  ASSERT_TRUE(rig.RunUntilScreen("MainMenu"));
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("Credits"));
  ASSERT_TRUE(rig.RunUntilScreen("Credits"));
  rig.Record().setup.autoplay = 1;
  size_t from = rig.Trace().size();
  ASSERT_TRUE(rig.EnterWithSong(Frontend::kRetryGameName));
  rig.Frames(3);
  EXPECT_TRUE(rig.Visited(Frontend::kRetryGameName, from));
  EXPECT_TRUE(rig.RunUntilScreen("Credits", 60));
  EXPECT_EQ(rig.Record().setup.autoplay, 1) << "a retry sings the set-up as it was sung";
  // Entered by name without a play: nothing to sing again, the main menu.
  from = rig.Trace().size();
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen(Frontend::kRetryGameName));
  EXPECT_TRUE(rig.RunUntilScreen(Frontend::kMainMenuName, 60));
  EXPECT_TRUE(rig.Visited(Frontend::kRetryGameName, from));
}

}  // namespace
