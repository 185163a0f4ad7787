#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content_database.h"
#include "data/input_source.h"
#include "data/strings.h"
#include "frontend/frontend_manager.h"
#include "frontend/message_box.h"
#include "frontend/registry/screen_table.h"
#include "frontend/screen.h"
#include "platform/fake/fake_movie.h"
#include "scene/component.h"
#include "scene/scene.h"
#include "support/frontend_rig.h"

namespace {

using platform::InputKey;
using testing_support::FrontendRig;

// What the game prints when its data is short of something.
const char* const kDataFaults[] = {
    "failed to find",
    "Cannot find texture",
    "is not a texture",
    "Duplicate component name",
    "Duplicate screen name",
    "cannot change",
    "Skin ",
    "error",
};

// The string keys of the current screen's texts that the string table lacks.
std::vector<std::string> UnknownKeys(FrontendRig& rig) {
  std::vector<std::string> unknown;
  Frontend::Screen* screen = rig.Manager().GetScreenManager().GetCurrentScreen();
  Frontend::ScreenScene* holder = screen ? screen->GetScreenScene() : nullptr;
  glScene::Scene* scene = holder ? holder->GetScene() : nullptr;
  if (!scene) return unknown;
  for (const auto& component : scene->GetComponents())
    if (const auto* text = dynamic_cast<const glScene::Text*>(component.get()))
      for (const std::string& key : text->GetLines())
        if (GetStringId(key) == kNoStringId) unknown.push_back(text->GetName() + ": " + key);
  return unknown;
}

std::string FirstFault(const std::string& out) {
  for (const char* fault : kDataFaults) {
    const size_t at = out.find(fault);
    if (at != std::string::npos) {
      const size_t start = out.rfind('\n', at);
      const size_t end = out.find('\n', at);
      return out.substr(start == std::string::npos ? 0 : start + 1, end == std::string::npos ? end : end - start);
    }
  }
  return "";
}

// The first shipped song with a solo part and a movie, as a song select
// writes it; its movie is one the fake library plays.
bool WriteShippedSong(FrontendRig& rig) {
  const ContentDatabase* content = GetContentDatabase();
  for (int i = 0; content && i < content->GetSongCount(); ++i) {
    const Song* song = content->GetSong(i);
    if (!song || !song->parts[kSongPartSolo] || !song->av) continue;
    rig.SetUpSoloSong(*song);
    rig.Movies().AddFile(song->av->video_filename);
    return true;
  }
  return false;
}

TEST(FrontendData, EveryRegisteredScreenEntersOnTheShippedDataWithoutAMissingPiece) {
  testing::internal::CaptureStdout();
  {
    FrontendRig rig(LYRVAN_STAGE_DIR);
    ASSERT_NE(rig.Manager().GetLoadedSkin(), nullptr) << "the default skin did not load";
    ASSERT_NE(rig.Manager().GetCursor(), nullptr);
    ASSERT_NE(rig.Manager().GetMenuBackground().GetTile(15), nullptr) << "a background tile is missing";
    // The song screens sing a shipped song.
    ASSERT_TRUE(WriteShippedSong(rig));
    // Every registered screen: the table's and those registered after it.
    std::vector<std::string> names;
    for (int i = 0; i < rig.Manager().GetScreenManager().GetScreenCount(); ++i)
      names.push_back(rig.Manager().GetScreenManager().GetScreen(i)->GetName());
    ASSERT_GE(names.size(), Frontend::GetScreenTable().size());
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      const size_t from = rig.Trace().size();
      // Handed the rig's play, as the song's road hands it to the screens on it.
      ASSERT_TRUE(rig.EnterWithSong(name) || rig.CurrentScreen() == name);
      // Screens that move on by themselves (logos without video, the attract
      // screen) are current for a frame only.
      EXPECT_TRUE(rig.RunUntilScreen(name, 60) || rig.Visited(name, from)) << "stuck on " << rig.CurrentScreen();
      EXPECT_EQ(UnknownKeys(rig), std::vector<std::string>{}) << "texts whose keys the string table lacks";
      if (rig.ShowingBox()) rig.AnswerBox(1);  // the save check asks
      rig.Frames(2);
    }
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(FirstFault(out), "") << out;
}

TEST(FrontendData, EveryShippedFrontendSkinLoadsWhole) {
  testing::internal::CaptureStdout();
  {
    FrontendRig rig(LYRVAN_STAGE_DIR);
    const ContentDatabase* content = GetContentDatabase();
    ASSERT_NE(content, nullptr);
    ASSERT_GE(content->GetFrontendSkins().size(), 2u) << "the skin select screen has a choice to offer";
    for (const Skin& skin : content->GetFrontendSkins()) {
      SCOPED_TRACE(skin.root);
      rig.Manager().SelectSkin(skin.id);
      rig.Manager().LoadSkin();
      ASSERT_NE(rig.Manager().GetLoadedSkin(), nullptr);
      EXPECT_EQ(rig.Manager().GetLoadedSkin()->id, skin.id);
      for (int tile = 0; tile < 16; ++tile) EXPECT_NE(rig.Manager().GetMenuBackground().GetTile(tile), nullptr) << tile;
      EXPECT_NE(rig.Manager().GetCursor(), nullptr);
      EXPECT_TRUE(rig.Manager().HasSoundEvent(0));
      EXPECT_EQ(rig.Manager().GetMenuBackground().GetVideoFile(), skin.root + "/menu.vid");
      EXPECT_NE(GetStringId("SKIN_" + skin.name), kNoStringId) << "the skin's name for the skin select screen";
      for (const std::string& file : {skin.icon, skin.banner}) {
        jynDisk::InputSource* source = jynDisk::OpenInputSource(skin.root + "/" + file);
        EXPECT_NE(source, nullptr) << file;
        if (source) jynDisk::CloseInputSource(source);
      }
    }
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(FirstFault(out), "") << out;
}

TEST(FrontendData, APlayerWalksFromTheLogosToASongAndBackToTheMenus) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  ASSERT_TRUE(rig.RunUntilScreen("MemoryCard"));  // the logos have no video here and move on
  rig.Frame();
  ASSERT_NE(rig.ShowingBox(), nullptr);  // no save yet: make one?
  ASSERT_TRUE(rig.AnswerBox(0));
  ASSERT_TRUE(rig.RunUntilScreen("TitleScreen"));
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.Settle());
  ASSERT_EQ(rig.CurrentScreen(), "MainMenu");
  rig.Press(InputKey::Return);  // QuickPlay
  ASSERT_TRUE(rig.Settle());
  rig.Press(InputKey::Return);  // SongSelectSolo
  ASSERT_TRUE(rig.Settle());
  rig.Press(InputKey::Return);  // the front song's menu rolls out
  rig.Frames(15);
  for (int i = 0; i < 3; ++i) rig.Press(InputKey::Return);  // its part, its difficulty, the start button
  rig.Press(InputKey::Return);                              // LyrvanGame
  ASSERT_TRUE(rig.RunUntilScreen("LyrvanGame"));
  rig.Press(InputKey::Escape);  // Start pauses the song
  rig.Frames(30);
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Return);  // quit, and yes
  ASSERT_TRUE(rig.AnswerBox(1));
  ASSERT_TRUE(rig.RunUntilScreen("SongSelectSolo"));
  const std::vector<std::string> expected = {"QuelvinLogo", "BriselLogo",     "MemoryCard", "TitleScreen",   "MainMenu",
                                             "QuickPlay",   "SongSelectSolo", "LyrvanGame", "SongSelectSolo"};
  EXPECT_EQ(rig.Trace(), expected);
  // Every choice of a menu or stand-in was heard (the main menu, quick play,
  // the song select, the pause menu's quit), and the pause opening.
  int selects = 0, pauses = 0;
  for (int event : rig.Sounds()) {
    selects += event == Frontend::SoundEvent::MenuSelect;
    pauses += event == Frontend::SoundEvent::ScoreTableExpanding;
  }
  EXPECT_EQ(selects, 4);
  EXPECT_EQ(pauses, 1);
}

TEST(FrontendData, TheMicrophonePromptStopsASongAndItsFirstAnswerGoesOn) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  rig.Manager().GetScreenManager().GoToScreen("MainMenu");
  ASSERT_TRUE(rig.RunUntilScreen("MainMenu"));
  rig.Manager().SetPadRemovedCheckEnabled(true);
  rig.Manager().SetPlaying(true);
  rig.SetMicrophoneConnected(0, false);
  rig.Frame();
  ASSERT_NE(rig.ShowingBox(), nullptr);
  EXPECT_EQ(rig.ShowingBox()->GetText(), "Пожалуйста, подключите микрофон.");
  EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{"Повторить", "Выйти"}));
  const std::string screen = rig.CurrentScreen();
  rig.Frames(5);
  EXPECT_TRUE(rig.Manager().IsPausedByBox());
  rig.SetMicrophoneConnected(0, true);
  ASSERT_TRUE(rig.AnswerBox(0));
  rig.Frame();
  EXPECT_EQ(rig.ShowingBox(), nullptr);
  EXPECT_FALSE(rig.Manager().IsPausedByBox());
  EXPECT_EQ(rig.CurrentScreen(), screen);
}

TEST(FrontendData, TheSavePromptAsksInTheGamesLanguage) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  ASSERT_TRUE(rig.Settle());
  Frontend::MessageBoxW* box = rig.Manager().GetMessageBox();
  box->ShowTwoButtons("", Frontend::kSavePromptYesId, Frontend::kSavePromptNoId, nullptr, nullptr);
  EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{"Да", "Нет"}));
  EXPECT_TRUE(rig.AnswerBox(1));
  rig.Frame();
  EXPECT_EQ(rig.ShowingBox(), nullptr);
}

TEST(FrontendData, TheTitleStartsTheSkinsMenuVideoAndABoxPausesIt) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  ASSERT_TRUE(rig.RunUntilScreen("QuelvinLogo"));
  EXPECT_TRUE(rig.Manager().IsMenuVideoStopped());
  rig.Manager().GetScreenManager().GoToScreen("TitleScreen");
  ASSERT_TRUE(rig.RunUntilScreen("TitleScreen"));
  ASSERT_FALSE(rig.Manager().IsMenuVideoStopped());
  rig.Frames(3);  // the video system opens and starts it as it is serviced
  auto movie = rig.Movies().Last();
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->path, "frontend/skins/default/menu.vid");
  EXPECT_FALSE(movie->paused);
  rig.Manager().GetMessageBox()->ShowOneButton("Note", 380, nullptr, nullptr);
  rig.Frame();
  EXPECT_TRUE(movie->paused);
  rig.AnswerBox(0);
  rig.Frame();
  EXPECT_FALSE(movie->paused);
}

TEST(FrontendData, QuittingToTheMainMenuStartsTheMenuVideoFromTheBeginning) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  rig.Manager().GetScreenManager().GoToScreen("TitleScreen");
  ASSERT_TRUE(rig.RunUntilScreen("TitleScreen"));
  rig.Frames(3);
  auto before = rig.Movies().Last();
  ASSERT_NE(before, nullptr);
  ASSERT_TRUE(before->open);
  rig.Manager().GetScreenManager().GetCurrentScreen()->QuitToMainMenu();
  ASSERT_TRUE(rig.RunUntilScreen("MainMenu"));
  auto after = rig.Movies().Last();
  ASSERT_NE(after, before);
  EXPECT_FALSE(before->open);
  EXPECT_TRUE(after->open);
  EXPECT_EQ(after->path, "frontend/skins/default/menu.vid");
}

TEST(FrontendData, TheSharedScriptLeavesTheScreensTheirOwnCommands) {
  // The first command of a name wins, so one in the shared script would
  // replace every screen's own.
  FrontendRig rig(LYRVAN_STAGE_DIR);
  // A screen built from the shared script alone (its own script is "").
  rig.Manager().GetScreenManager().GoToScreen("Profile");
  ASSERT_TRUE(rig.RunUntilScreen("Profile"));
  Frontend::ScreenScene* scene = rig.Manager().GetScreenManager().GetCurrentScreen()->GetScreenScene();
  ASSERT_NE(scene, nullptr);
  for (const char* command : {Frontend::kCommandBackground, Frontend::kCommandOnEnter, Frontend::kCommandOnEnterNormal,
                              Frontend::kCommandOnEnterGig, Frontend::kCommandOnExit, Frontend::kCommandOnExitBack})
    EXPECT_FALSE(scene->HasScript(command)) << command;
}

FrontendRig* g_loadingRig = nullptr;
int g_nestedFrames = 0;

void FrameInsideALoad() {
  if (!g_loadingRig) return;
  ++g_nestedFrames;
  g_loadingRig->NestedFrame();
}

TEST(FrontendData, AWholeFrameInsideEveryFileOpenHarmsNoScreenOrSkin) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  g_loadingRig = &rig;
  jynDisk::SetLoadTickHook(FrameInsideALoad);
  // The frontend skin loads again from the memory card's leave (every file
  // open then runs a frame), and every screen is built once.
  rig.Manager().UnloadSkin();
  ASSERT_TRUE(rig.RunUntilScreen("MemoryCard"));
  rig.Frame();
  ASSERT_TRUE(rig.AnswerBox(1));  // no save: go on without one
  ASSERT_TRUE(rig.RunUntilScreen("TitleScreen"));
  EXPECT_NE(rig.Manager().GetLoadedSkin(), nullptr);
  for (const Frontend::ScreenTableEntry& entry : Frontend::GetScreenTable()) {
    const size_t from = rig.Trace().size();
    rig.Manager().GetScreenManager().GoToScreen(entry.name);
    EXPECT_TRUE(rig.RunUntilScreen(entry.name, 60) || rig.Visited(entry.name, from)) << entry.name;
    if (rig.ShowingBox()) rig.AnswerBox(1);
  }
  jynDisk::SetLoadTickHook(nullptr);
  g_loadingRig = nullptr;
  // At least every background tile of the skin was read inside a frame.
  EXPECT_GE(g_nestedFrames, Frontend::MenuBackground::kTileCount);
}

}  // namespace
