// The song-select screens through the headless frontend: each screen mode with
// its parts, difficulties and connected microphones writes the game set-up and
// reaches the song screen (or asks for microphones); the gig list; the preview
// over the video system; and the mends: a song without a part a mode needs
// cannot start, a song without a video starts with no preview, Accept with no
// song does nothing, and a scene without the screen's nodes is reported once
// per visit. What the screen draws is read from the recording device: the
// choice markers following Up and Down, the gig start's label against the
// empty list's note, the mark of a row both singers chose, and the duet's
// columns against the game it starts; then the stick after a visit and the
// microphone box's words and its Retry.
//
// Sections, in order: The set-up table; Microphones; Back; Gig; The preview;
// Mends; What the screen draws; The stick and the microphone box.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/input.h"
#include "app/pad.h"
#include "content/content_database.h"
#include "data/strings.h"
#include "frontend/flow/menu_screens.h"
#include "frontend/flow/song_preview.h"
#include "frontend/flow/song_select_screen.h"
#include "frontend/flow/song_wheel.h"
#include "frontend/flow/song_wheel_list.h"
#include "frontend/frontend_manager.h"
#include "frontend/generic_menu.h"
#include "frontend/message_box.h"
#include "frontend/results/microphone_screens.h"
#include "frontend/screen_manager.h"
#include "frontend/song_play.h"
#include "frontend/sound_events.h"
#include "platform/fake/fake_input.h"
#include "platform/fake/fake_movie.h"
#include "platform/fake/fake_render.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "render/video_fixed_func.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "scene/scene.h"
#include "support/drawn_rects.h"
#include "support/frontend_rig.h"

namespace {

using Frontend::SongSelectScreen;
using Frontend::SongSelectView;
using platform::InputKey;
using testing_support::FrontendRig;

constexpr int kRollFrames = 15;  // the roll-out and roll-in scripts run 0.3 s

// The staged catalogue's text, for catalogues changed by a test.
std::string StagedContent() {
  std::ifstream file(std::string(LYRVAN_STAGE_DIR) + "/content.xml");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void Erase(std::string& text, const std::string& what) {
  const size_t at = text.find(what);
  ASSERT_NE(at, std::string::npos) << what;
  text.erase(at, what.size());
}

class SongSelect : public testing::Test {
 protected:
  SongSelectScreen* Screen(const std::string& name) {
    return dynamic_cast<SongSelectScreen*>(rig.Manager().GetScreenManager().FindScreen(name));
  }
  SongSelectScreen* Current() {
    return dynamic_cast<SongSelectScreen*>(rig.Manager().GetScreenManager().GetCurrentScreen());
  }
  // Into a song select from the menu that leads to it.
  void Enter(const std::string& name, const std::string& from = "QuickPlay") {
    if (rig.CurrentScreen() != from) {
      ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen(from));
      ASSERT_TRUE(rig.RunUntilScreen(from));
    }
    rig.Manager().SetReturnScreen(from);
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen(name));
    ASSERT_TRUE(rig.RunUntilScreen(name));
    ASSERT_NE(Current(), nullptr);
  }
  void GoTo(const std::string& name) {
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen(name));
    ASSERT_TRUE(rig.RunUntilScreen(name));
  }
  // One press, then the frames a roll animation takes.
  void PressAndRoll(InputKey key) {
    rig.Press(key);
    rig.Frames(kRollFrames);
  }
  // Turns the wheel by holding Down until the front song is the one wanted.
  bool TurnTo(const std::string& songId) {
    for (int step = 0; step < 40; ++step) {
      const Song* front = Current()->GetFrontSong();
      if (front && front->id == songId) return true;
      for (int i = 0; i < 6; ++i) rig.Frame({InputKey::Down});
      rig.Frames(20);  // settles
    }
    return false;
  }
  // Installs a changed catalogue in place of the one the screens read, and
  // lets the wheel take it at the next entry.
  void UseCatalogue(const std::string& xml) {
    if (Frontend::SongWheelList* list = Frontend::GetSongWheelList()) list->Release();
    ASSERT_TRUE(rig.Content().LoadFromText(xml));
    changedCatalogue = true;
  }
  // The set-up of the play the song select handed to the named song screen;
  // an empty one when it holds none.
  GameSetup GameSetUp(const std::string& songScreen = "LyrvanGame") {
    const Frontend::SongPlay* play = rig.PlayOfSongScreen(songScreen);
    return play ? play->game.setup : GameSetup();
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
  bool changedCatalogue = false;
  void TearDown() override {
    if (changedCatalogue)
      if (Frontend::SongWheelList* list = Frontend::GetSongWheelList()) list->Release();
  }
};

// --- The set-up table ---------------------------------------------------------------

struct SetUpCase {
  const char* what;
  const char* screen;
  bool mic1, mic2;
  std::vector<InputKey> presses;  // after the roll-out, up to the start button's Accept
  int playerCount;
  int gameMode;
  int challenge;
  int part[2];  // -1: no track written
  int difficulty[2];
};

TEST(SongSelectSetUp, EachModeWritesItsGameSetUpAndStartsTheSong) {
  using K = InputKey;
  // A case a row: what it is, its keys, then what the set-up holds.
  // clang-format off
  const SetUpCase cases[] = {
      {"solo: part 1, easy", "SongSelectSolo", true, false,
       {K::Return, K::Down, K::Return, K::Up, K::Return}, 1, 0, 0, {1, -1}, {0, 1}},
      {"challenge: the solo part, medium", "SongSelectChallengeOnYourOwn", true, false,
       {K::Return, K::Return, K::Return}, 1, 0, 1, {0, -1}, {1, 1}},
      {"duet: singer 1 takes part 2 and hard, singer 2 moves to part 1", "SongSelectDuet", true, true,
       {K::Return, K::Down, K::Return, K::Down, K::Return, K::Return, K::Return}, 2, 2, 0, {2, 1}, {2, 1}},
      {"duet on one microphone: the solo track twice, one shared difficulty", "SongSelectDuet", true, false,
       {K::Return, K::Up, K::Return}, 1, 4, 0, {0, 0}, {0, 0}},
      {"versus: both on the solo part, the second hard", "SongSelectVersus", true, true,
       {K::Return, K::Return, K::Down, K::Return}, 2, 1, 0, {0, 0}, {1, 2}},
      {"team duet: parts 1 and 2", "TeamSongSelectDuet", true, true,
       {K::Return, K::Return, K::Return, K::Return, K::Return}, 2, 6, 0, {1, 2}, {1, 1}},
      {"team versus: the solo part each", "TeamSongSelectVersus", true, true,
       {K::Return, K::Return, K::Up, K::Return}, 2, 5, 0, {0, 0}, {1, 0}},
  };
  // clang-format on
  for (const SetUpCase& c : cases) {
    SCOPED_TRACE(c.what);
    FrontendRig fresh(LYRVAN_STAGE_DIR);
    fresh.SetMicrophoneConnected(0, c.mic1);
    fresh.SetMicrophoneConnected(1, c.mic2);
    auto& screens = fresh.Manager().GetScreenManager();
    ASSERT_TRUE(screens.GoToScreen("QuickPlay"));
    ASSERT_TRUE(fresh.RunUntilScreen("QuickPlay"));
    ASSERT_TRUE(screens.GoToScreen(c.screen));
    ASSERT_TRUE(fresh.RunUntilScreen(c.screen));
    auto* select = dynamic_cast<SongSelectScreen*>(screens.GetCurrentScreen());
    ASSERT_NE(select, nullptr);
    const Song* song = select->GetFrontSong();
    ASSERT_NE(song, nullptr);
    fresh.Press(InputKey::Return);  // the menu rolls out
    fresh.Frames(kRollFrames);
    for (InputKey key : c.presses) fresh.Press(key);
    EXPECT_EQ(select->GetMenu().GetView(), SongSelectView::kStartButton);
    const size_t from = fresh.Trace().size();
    fresh.Press(InputKey::Return);
    ASSERT_TRUE(fresh.RunUntilScreen("LyrvanGame")) << "on " << fresh.CurrentScreen();
    EXPECT_EQ(fresh.Trace()[from - 1], c.screen);
    const Frontend::SongPlay* play = fresh.PlayOfSongScreen();
    ASSERT_NE(play, nullptr);
    const GameSetup& setup = play->game.setup;
    EXPECT_EQ(setup.playerCount, c.playerCount);
    EXPECT_EQ(static_cast<int>(setup.gameMode), c.gameMode);
    EXPECT_EQ(setup.challenge, c.challenge);
    EXPECT_EQ(setup.gig, 0);
    EXPECT_EQ(setup.autoplay, 0);
    EXPECT_EQ(setup.songId, song->id);
    EXPECT_EQ(setup.videoFile, song->av->video_filename);
    for (int singer = 0; singer < 2; ++singer) {
      SCOPED_TRACE(singer);
      if (c.part[singer] < 0) continue;
      EXPECT_EQ(setup.trackFile[singer], song->parts[c.part[singer]]->GetFilename());
      EXPECT_EQ(static_cast<int>(setup.difficulty[singer]), c.difficulty[singer]);
    }
    // The song select's start was heard.
    int starts = 0;
    for (int event : fresh.Sounds()) starts += event == Frontend::SoundEvent::LyrvanStart;
    EXPECT_EQ(starts, 1);
  }
}

// --- Microphones --------------------------------------------------------------------

TEST(SongSelectMicrophones, TooFewMicrophonesAskAndEachAnswerLeadsOn) {
  const struct {
    const char* what;
    const char* screen;
    bool mic1, mic2;
    bool asks;
  } entries[] = {
      {"solo with the first", "SongSelectSolo", true, false, false},
      {"solo with none", "SongSelectSolo", false, false, true},
      {"solo with only the second", "SongSelectSolo", false, true, true},
      {"versus with one", "SongSelectVersus", true, false, true},
      {"duet with one becomes the one-microphone duet", "SongSelectDuet", true, false, false},
      {"gig for two with one", "GigModeMulti", true, false, true},
      {"team versus with both", "TeamSongSelectVersus", true, true, false},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(e.what);
    FrontendRig fresh(LYRVAN_STAGE_DIR);
    fresh.SetMicrophoneConnected(0, e.mic1);
    fresh.SetMicrophoneConnected(1, e.mic2);
    ASSERT_TRUE(fresh.Manager().GetScreenManager().GoToScreen("Multiplayer"));
    ASSERT_TRUE(fresh.RunUntilScreen("Multiplayer"));
    fresh.Manager().SetReturnScreen("Multiplayer");
    ASSERT_TRUE(fresh.Manager().GetScreenManager().GoToScreen(e.screen));
    for (int i = 0; i < 60 && !fresh.ShowingBox(); ++i) fresh.Frame();
    EXPECT_EQ(fresh.ShowingBox() != nullptr, e.asks);
    if (!e.asks) continue;
    EXPECT_EQ(fresh.BoxLabels(), (std::vector<std::string>{"Повторить", "Выйти"}));
    // Leaving goes back to the menu that led here.
    ASSERT_TRUE(fresh.AnswerBox(1));
    EXPECT_TRUE(fresh.RunUntilScreen("Multiplayer")) << "on " << fresh.CurrentScreen();
  }

  // Retry with the microphone still out: choose one. With it back: stay.
  {
    FrontendRig fresh(LYRVAN_STAGE_DIR);
    fresh.SetMicrophoneConnected(1, false);
    ASSERT_TRUE(fresh.Manager().GetScreenManager().GoToScreen("SongSelectVersus"));
    for (int i = 0; i < 60 && !fresh.ShowingBox(); ++i) fresh.Frame();
    ASSERT_NE(fresh.ShowingBox(), nullptr);
    ASSERT_TRUE(fresh.AnswerBox(0));
    EXPECT_TRUE(fresh.RunUntilScreen("ChooseMicrophone"));
  }
  FrontendRig back(LYRVAN_STAGE_DIR);
  back.SetMicrophoneConnected(1, false);
  ASSERT_TRUE(back.Manager().GetScreenManager().GoToScreen("SongSelectVersus"));
  for (int i = 0; i < 60 && !back.ShowingBox(); ++i) back.Frame();
  ASSERT_NE(back.ShowingBox(), nullptr);
  back.SetMicrophoneConnected(1, true);
  ASSERT_TRUE(back.AnswerBox(0));
  back.Frames(10);
  EXPECT_EQ(back.ShowingBox(), nullptr);
  EXPECT_EQ(back.CurrentScreen(), "SongSelectVersus");
}

TEST_F(SongSelect, AMicrophoneLostWhileChoosingAsksAndStartsNothing) {
  Enter("SongSelectVersus", "Multiplayer");
  PressAndRoll(InputKey::Return);
  rig.SetMicrophoneConnected(1, false);
  rig.Frame();
  ASSERT_NE(rig.ShowingBox(), nullptr);
  EXPECT_TRUE(Current()->IsMicrophoneBoxShowing());
  rig.SetMicrophoneConnected(1, true);
  ASSERT_TRUE(rig.AnswerBox(0));
  rig.Frames(5);
  EXPECT_EQ(rig.CurrentScreen(), "SongSelectVersus");
  EXPECT_EQ(Current()->GetMenu().GetView(), SongSelectView::kSongFocus);
}

// --- Back ------------------------------------------------------------------------------

TEST_F(SongSelect, BackStepsOutOfTheMenuThenLeavesForTheReturnScreen) {
  Enter("SongSelectSolo");
  PressAndRoll(InputKey::Return);
  rig.Press(InputKey::Return);  // part column
  rig.Press(InputKey::Return);  // difficulty column
  EXPECT_EQ(Current()->GetMenu().GetView(), SongSelectView::kDifficultyColumn);
  rig.Press(InputKey::Escape);
  rig.Press(InputKey::Escape);
  PressAndRoll(InputKey::Escape);  // rolls in
  EXPECT_EQ(Current()->GetMenu().GetView(), SongSelectView::kBrowse);
  rig.Press(InputKey::Escape);
  EXPECT_TRUE(rig.RunUntilScreen("QuickPlay"));
}

// Regression: keys pressed while the columns rolled out or in were ignored,
// so a quick player's Enter after the one that opened the song's menu, or a
// second Esc after the one that closed it, did nothing. Each key waits until
// the columns are still and then acts, in order.
TEST_F(SongSelect, KeysPressedWhileTheColumnsRollActOnceTheyAreStill) {
  const struct {
    const char* what;
    std::vector<InputKey> before;  // pressed and rolled first
    std::vector<InputKey> taps;    // in one frame, the first starting a roll
    SongSelectView view;           // where the taps lead, kBrowse: the song select left
  } cases[] = {
      {"rolling out", {}, {InputKey::Return, InputKey::Return, InputKey::Return}, SongSelectView::kDifficultyColumn},
      {"rolling in", {InputKey::Return}, {InputKey::Escape, InputKey::Escape}, SongSelectView::kBrowse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Enter("SongSelectSolo");
    for (InputKey key : c.before) PressAndRoll(key);
    for (InputKey key : c.taps) rig.Input().TapKey(key);
    rig.Frames(2 * kRollFrames + 2 * int(c.taps.size()));
    if (c.view == SongSelectView::kBrowse) {
      EXPECT_TRUE(rig.RunUntilScreen("QuickPlay")) << rig.CurrentScreen();
    } else {
      ASSERT_EQ(rig.CurrentScreen(), "SongSelectSolo");
      EXPECT_EQ(Current()->GetMenu().GetView(), c.view);
      for (int i = 0; i < 3; ++i) PressAndRoll(InputKey::Escape);  // out of the menu again
    }
  }
}

// --- Gig ------------------------------------------------------------------------------

TEST_F(SongSelect, TheGigListTakesSongsBackRemovesTheLastAndStartHandsTheListOn) {
  Enter("GigModeSingle", "SinglePlayer");
  SongSelectScreen* gig = Current();
  auto addFront = [&] {
    PressAndRoll(InputKey::Return);
    for (int i = 0; i < 3; ++i) rig.Press(InputKey::Return);  // part, difficulty, the add button
    rig.Press(InputKey::Return);
    rig.Frames(kRollFrames);
  };
  addFront();
  addFront();
  ASSERT_EQ(gig->GetGigList().GetCount(), 2);
  EXPECT_EQ(gig->GetMenu().GetView(), SongSelectView::kBrowse);
  const Song* front = gig->GetFrontSong();
  auto* row = dynamic_cast<glScene::Text*>(rig.FindNode("SongSelect_Gig_Button02_txt"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetText(), "2.  " + front->name);
  EXPECT_EQ(gig->GetGigList().GetSong(1)->trackFile[0], front->parts[kSongPartSolo]->GetFilename());

  // Back in browse removes the last song and stays.
  rig.Press(InputKey::Escape);
  rig.Frames(3);
  EXPECT_EQ(gig->GetGigList().GetCount(), 1);
  EXPECT_EQ(rig.CurrentScreen(), "GigModeSingle");

  // The gig start hands the list to gig mode, whose chain sings it.
  rig.Press(InputKey::Right);
  EXPECT_EQ(gig->GetMenu().GetView(), SongSelectView::kGigStart);
  const std::string firstSong = gig->GetGigList().GetSong(0)->songId;
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("GigModePlayGame0")) << "on " << rig.CurrentScreen();
  EXPECT_TRUE(rig.Visited("GigModeSetupGame0", 0));
  const GameSetup played = GameSetUp("GigModePlayGame0");
  EXPECT_EQ(played.gig, 1);
  EXPECT_EQ(played.playerCount, 1);
  EXPECT_EQ(played.songId, firstSong);
}

// --- The preview ------------------------------------------------------------------------

// Start-up used to decode and upload every listed song's cover while it built
// the song list (14 s and 485 MB for a thousand songs). The list is still
// built at start-up, but no cover is read or made until a song select shows
// the wheel, however long the menus before it run.
// After a song the song select opened on the first song, not on the one just
// sung: the wheel comes back with the song in front that was in front when the
// player left.
TEST_F(SongSelect, TheWheelComesBackWithTheSongThePlayerLeftInFront) {
  Enter("SongSelectSolo");
  const std::vector<Frontend::SongBarrelItem>& items = Frontend::GetSongBarrel().GetItems();
  ASSERT_GE(items.size(), 3u);
  const std::string sung = items[2].song->id;
  ASSERT_TRUE(TurnTo(sung));
  GoTo("SongCompletedScreen");  // the song, its results
  Enter("SongSelectSolo");
  ASSERT_NE(Current()->GetFrontSong(), nullptr);
  EXPECT_EQ(Current()->GetFrontSong()->id, sung);
  // The songs either side stand in their places round it.
  const Frontend::SongBarrel& wheel = Frontend::GetSongBarrel();
  const int front = wheel.GetFrontSlot();
  ASSERT_GT(front, 0);
  EXPECT_EQ(wheel.GetSlot(front - 1).item, 1);
  EXPECT_EQ(wheel.GetSlot(front + 1).item, 3 % static_cast<int>(items.size()));
}

TEST_F(SongSelect, StartUpAndTheMenusBeforeSongSelectMakeNoCover) {
  auto wheelCovers = [] {
    int textured = 0;
    for (const auto& item : Frontend::GetSongBarrel().GetItems()) textured += item.texture ? 1 : 0;
    return textured;
  };
  Frontend::SongWheelList* list = Frontend::GetSongWheelList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->IsBuilt()) << "start-up builds the song list";
  ASSERT_GT(Frontend::GetSongBarrel().GetItemCount(), 0);
  EXPECT_EQ(wheelCovers(), 0);
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("QuickPlay"));
  ASSERT_TRUE(rig.RunUntilScreen("QuickPlay"));
  rig.Frames(60);
  EXPECT_EQ(wheelCovers(), 0);
  EXPECT_EQ(list->GetCovers().CountRequested(), 0);

  Enter("SongSelectSolo");
  rig.RunUntil([&] { return wheelCovers() > 0; });  // the worker decodes meanwhile
  EXPECT_GT(wheelCovers(), 0) << "the wheel in sight asks for its covers";
}

// Fault: a process ended from inside a frame (Xlib calls exit() when the
// display goes away) tore the shared song list down after the wheel it empties
// was gone: a use after free on the way out.
TEST_F(SongSelect, AnExitWhileTheSongSelectShowsCoversEndsCleanly) {
  Enter("SongSelectSolo");
  Frontend::SongWheelList* list = Frontend::GetSongWheelList();
  ASSERT_NE(list, nullptr);
  // Every cover asked for has arrived, so the worker is idle: a worker still
  // decoding when the process ends keeps its buffers on a stack the leak
  // check cannot read.
  auto pending = [list] { return list->GetCovers().CountPending(); };
  rig.RunUntil([&] { return list->GetCovers().CountLoaded() > 0 && pending() == 0; });  // the worker decodes meanwhile
  ASSERT_GT(list->GetCovers().CountLoaded(), 0);
  ASSERT_EQ(pending(), 0);
  EXPECT_EXIT(std::exit(0), testing::ExitedWithCode(0), "");
}

// Covers are made as the wheel is about to show them, off the main thread:
// until one arrives its slot shows the placeholder (a card in the plates'
// colour inside the preview frame's outline), then the cover itself.
TEST_F(SongSelect, AWheelSlotShowsThePlaceholderUntilItsCoverArrives) {
  Enter("SongSelectSolo");
  Frontend::SongWheelList* list = Frontend::GetSongWheelList();
  ASSERT_NE(list, nullptr);
  // The list made afresh, as after a display change: no cover is loaded.
  list->Release();
  list->Build(*GetContentDatabase(), GetLanguage(), &Frontend::GetSongBarrel());
  Frontend::GetSongBarrel().Reset(IsWideScreen());
  ASSERT_EQ(list->GetCovers().CountLoaded(), 0);
  const int front = Frontend::GetSongBarrel().GetSlot(Frontend::GetSongBarrel().GetFrontSlot()).item;
  ASSERT_GE(front, 0);

  const platform::RenderTextureId white = GetWhiteTexture() ? GetWhiteTexture()->texture : 0;
  auto isPlaceholder = [white](const platform::fake::FakeRenderDevice::Draw& draw) {
    const uint32_t colour = Frontend::SongSelectScreenView::kCoverPlaceholderColour;
    return draw.texture == white && !draw.vertices.empty() && draw.vertices[0].r == (colour >> 24) &&
           draw.vertices[0].g == ((colour >> 16) & 0xFF) && draw.vertices[0].b == ((colour >> 8) & 0xFF);
  };
  rig.Device().ClearRecord();
  rig.Frame();
  int placeholders = 0;
  for (const auto& draw : rig.Device().draws) placeholders += isPlaceholder(draw) ? 1 : 0;
  EXPECT_GE(placeholders, 1) << "the first frame asks for the covers and shows placeholders";
  EXPECT_GT(list->GetCovers().CountRequested(), 0);

  rig.RunUntil([&] { return list->GetCovers().IsLoaded(front); });  // the worker decodes meanwhile
  ASSERT_TRUE(list->GetCovers().IsLoaded(front));
  const TextureHandle* cover = Frontend::GetSongBarrel().GetItems()[static_cast<size_t>(front)].texture;
  ASSERT_NE(cover, nullptr);
  // Every cover of the six slots arrives; the worker may take seconds on a
  // loaded machine, so the wait is for what it does, bounded by the clock.
  const auto coversBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  do {
    rig.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (list->GetCovers().CountPending() > 0 && std::chrono::steady_clock::now() < coversBy);
  ASSERT_EQ(list->GetCovers().CountPending(), 0);
  rig.Frames(2);  // the last one arrived is on its slot
  rig.Device().ClearRecord();
  rig.Frame();
  bool coverDrawn = false;
  placeholders = 0;
  for (const auto& draw : rig.Device().draws) {
    coverDrawn = coverDrawn || draw.texture == cover->texture;
    placeholders += isPlaceholder(draw) ? 1 : 0;
  }
  EXPECT_TRUE(coverDrawn);
  EXPECT_EQ(placeholders, 0) << "every shipped song has its cover";
  // Only the songs in and near view were asked for.
  EXPECT_LE(list->GetCovers().CountLoaded(), Frontend::GetSongBarrel().GetItemCount());
}

TEST_F(SongSelect, TheFrontSongPreviewsAfterTheDwellAndClosesWhenTheWheelTurns) {
  Enter("SongSelectSolo");
  Frontend::SongPreview* preview = Frontend::GetSongPreview();
  ASSERT_NE(preview, nullptr);
  auto* videos = dynamic_cast<VideoSystemFixedFunc*>(GetVideoSystem());
  ASSERT_NE(videos, nullptr);
  rig.RunUntil([preview] { return preview->GetState() == Frontend::SongPreview::State::kShowing; });  // its worker
  ASSERT_EQ(preview->GetState(), Frontend::SongPreview::State::kShowing);
  EXPECT_EQ(preview->GetLoadingSongId(), Current()->GetFrontSong()->id);
  EXPECT_EQ(videos->VideoCount(), 1);  // the preview alone: the menu's video is closed here
  ASSERT_TRUE(TurnTo("2"));
  rig.RunUntil([preview] { return preview->GetLoadingSongId() == "2"; });
  rig.RunUntil([preview] { return preview->GetState() == Frontend::SongPreview::State::kShowing; });  // its worker
  EXPECT_EQ(preview->GetLoadingSongId(), "2");
  EXPECT_LE(videos->VideoCount(), 1);
  // Leaving closes it.
  rig.Press(InputKey::Escape);
  ASSERT_TRUE(rig.RunUntilScreen("QuickPlay"));
  EXPECT_EQ(preview->GetState(), Frontend::SongPreview::State::kIdle);
}

// --- Mends ------------------------------------------------------------------------------

TEST_F(SongSelect, ASongWithoutThePartsAModeNeedsIsShownUnavailableAndCannotStart) {
  std::string xml = StagedContent();
  Erase(xml, R"(<SongData id="paper_boats_part1" part="part1"/>)");
  Erase(xml, R"(<SongData id="paper_boats_part2" part="part2"/>)");
  UseCatalogue(xml);
  Enter("SongSelectDuet", "Multiplayer");
  ASSERT_TRUE(TurnTo("2"));
  EXPECT_FALSE(Current()->CanStartFrontSong());
  PressAndRoll(InputKey::Return);
  // The part rows the song lacks are greyed, and so is the start button.
  glScene::Node* part = rig.FindNode("SongSelect_Solo_Right_Button_Part2");
  ASSERT_NE(part, nullptr);
  EXPECT_NE(part->GetColor(), 0xFFFFFFFFu);
  glScene::Node* note = rig.FindNode("SongSelect_Lyrvan_Button_Disabled_txt");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->IsVisible());
  for (int i = 0; i < 5; ++i) rig.Press(InputKey::Return);  // each singer's part and difficulty
  EXPECT_EQ(Current()->GetMenu().GetView(), SongSelectView::kStartButton);
  rig.Press(InputKey::Return);
  rig.Frames(30);
  EXPECT_EQ(rig.CurrentScreen(), "SongSelectDuet");
  EXPECT_EQ(rig.PlayOfSongScreen(), nullptr) << "no play was started";

  // Solo, where the song still has its solo part, starts it.
  Enter("SongSelectSolo");
  ASSERT_TRUE(TurnTo("2"));
  EXPECT_TRUE(Current()->CanStartFrontSong());
}

TEST_F(SongSelect, ASongWithoutAVideoStartsWithNoPreview) {
  std::string xml = StagedContent();
  const std::string av = R"(av_id="northbound_train")";
  const size_t at = xml.find(av);
  ASSERT_NE(at, std::string::npos);
  xml.replace(at, av.size(), R"(av_id="no_such_video")");
  UseCatalogue(xml);
  Enter("SongSelectSolo");
  ASSERT_TRUE(TurnTo("3"));
  Frontend::SongPreview* preview = Frontend::GetSongPreview();
  ASSERT_NE(preview, nullptr);
  // A preview of a song turned past may still be opening or closing on its
  // worker: let it settle (a loaded machine can take seconds) before counting.
  const auto settleBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  rig.Frames(60);  // past the dwell, so the front song's turn has come
  while (preview->GetState() != Frontend::SongPreview::State::kIdle && std::chrono::steady_clock::now() < settleBy) {
    rig.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the worker opens or closes meanwhile
  }
  ASSERT_EQ(preview->GetState(), Frontend::SongPreview::State::kIdle);
  const size_t opens = rig.Movies().OpenAttempts();
  rig.Frames(60);  // well past the dwell
  EXPECT_EQ(preview->GetState(), Frontend::SongPreview::State::kIdle);
  EXPECT_EQ(rig.Movies().OpenAttempts(), opens);
  PressAndRoll(InputKey::Return);
  for (int i = 0; i < 4; ++i) rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("LyrvanGame"));
  EXPECT_EQ(GameSetUp().songId, "3");
  EXPECT_EQ(GameSetUp().videoFile, "");
}

TEST_F(SongSelect, AcceptWithNoSongDoesNothing) {
  // Every song renumbered past the standard ones: none is listed.
  std::string xml = StagedContent();
  const std::string song = "<Song id=\"";
  for (size_t at = xml.find(song); at != std::string::npos; at = xml.find(song, at + 1))
    xml.insert(at + song.size(), "100");
  UseCatalogue(xml);
  Enter("SongSelectSolo");
  EXPECT_EQ(Current()->GetFrontSong(), nullptr);
  const size_t sounds = rig.Sounds().size();
  rig.Press(InputKey::Return);
  rig.Frames(kRollFrames);
  EXPECT_EQ(Current()->GetMenu().GetView(), SongSelectView::kBrowse);
  EXPECT_EQ(rig.Sounds().size(), sounds);
  for (int i = 0; i < 10; ++i) rig.Frame({InputKey::Down});  // an empty wheel turns nothing
  rig.Press(InputKey::Escape);
  EXPECT_TRUE(rig.RunUntilScreen("QuickPlay"));
}

// A scene without any of the screen's nodes: each is reported once per visit,
// and the screen still works.
class BareScene final : public Frontend::ScreenScene {
 public:
  void Load() override { scene_ = std::make_unique<glScene::Scene>(); }
  void Unload() override { scene_.reset(); }
  bool IsLoaded() const override { return scene_ != nullptr; }
  void Update(float dt) override {
    if (scene_) scene_->Update(dt);
  }
  void Render() override {}
  void RunCommand(const std::string&) override {}
  void StopCommand(const std::string&) override {}
  bool IsCommandRunning(const std::string&) const override { return false; }
  bool HasScript(const std::string&) const override { return false; }
  bool IsScriptRunning(const std::string&) const override { return false; }
  glScene::Scene* GetScene() override { return scene_.get(); }

 private:
  std::unique_ptr<glScene::Scene> scene_;
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SongSelectScene, AMissingNodeIsReportedOncePerVisitAndNeverStopsTheScreen) {
  Frontend::ScreenManager manager;
  Frontend::ScreenWorld world;
  world.screens = &manager;
  world.makeScene = [](const std::string&) { return std::make_unique<BareScene>(); };
  Frontend::Screen menu("QuickPlay", "", world);
  SongSelectScreen select("SongSelectSolo", world, Frontend::SongSelectWorld{});
  manager.AddScreen(&menu);
  manager.AddScreen(&select);
  testing::internal::CaptureStdout();
  for (int visit = 0; visit < 2; ++visit) {
    ASSERT_TRUE(manager.GoToScreen("QuickPlay"));
    for (int i = 0; i < 5; ++i) manager.Update(1.0f / 30.0f);
    ASSERT_TRUE(manager.GoToScreen("SongSelectSolo"));
    for (int i = 0; i < 60; ++i) {
      manager.Update(1.0f / 30.0f);
      manager.Render();
    }
    EXPECT_EQ(select.GetState(), Frontend::ScreenState::Active);
    EXPECT_TRUE(select.GetMissingNodes().count("SongSelect_Carousel_Highlight"));
    EXPECT_TRUE(select.GetMissingNodes().count("mic1_on"));
  }
  const std::string out = testing::internal::GetCapturedStdout();
  // Looked up every frame, reported once in each of the two visits.
  EXPECT_EQ(Count(out, "no node SongSelect_Carousel_Highlight\n"), 2u) << out;
  EXPECT_EQ(Count(out, "no node mic1_on\n"), 2u);
  EXPECT_EQ(Count(out, "no node title\n"), 2u);
}

// --- What the screen draws ----------------------------------------------------------
//
// These read the recording device: the quads a frame drew, in layout units.

using DrawnQuad = testing_support::DrawnRect;

// The quads of the last frame drawn with one of these textures, not fully
// transparent, in the layout (the wheel's through its own viewport).
std::vector<DrawnQuad> QuadsOf(const platform::fake::FakeRenderDevice& device,
                               const std::vector<platform::RenderTextureId>& textures) {
  std::vector<DrawnQuad> quads;
  for (const testing_support::DrawnRect& r : testing_support::DrawnRects(device))
    if (!r.video && r.Alpha() > 0 && std::find(textures.begin(), textures.end(), r.texture) != textures.end())
      quads.push_back(r);
  return quads;
}

// The device texture a sprite node draws with (0 when it has none).
platform::RenderTextureId TextureOf(const glScene::Node* node) {
  const auto* sprite = dynamic_cast<const glScene::Sprite*>(node);
  const glScene::Texture* texture = sprite ? sprite->GetTexture() : nullptr;
  return texture && texture->GetHandle() ? texture->GetHandle()->texture : 0;
}

// The device textures of a text node's font pages.
std::vector<platform::RenderTextureId> PagesOf(const glScene::Node* node) {
  std::vector<platform::RenderTextureId> pages;
  const auto* text = dynamic_cast<const glScene::Text*>(node);
  const glScene::Font* font = text ? text->GetFont() : nullptr;
  for (const ::Font* page = font ? font->GetChain() : nullptr; page; page = page->next)
    if (page->page) pages.push_back(page->page->texture);
  return pages;
}

// Where a text node lays its lines out (a sprite's own box otherwise).
Box3 BoxOf(const glScene::Node* node) {
  Box3 box = node->GetBounds();
  const auto* text = dynamic_cast<const glScene::Text*>(node);
  if (!text) return box;
  box.minimum.x += text->BoxOriginX();
  box.minimum.y += text->BoxOriginY();
  box.maximum = {box.minimum.x + text->GetBoxSize().x, box.minimum.y + text->GetBoxSize().y, box.minimum.z};
  return box;
}

bool Inside(const DrawnQuad& quad, const Box3& box) {
  return quad.CentreX() >= box.minimum.x && quad.CentreX() <= box.maximum.x && quad.CentreY() >= box.minimum.y &&
         quad.CentreY() <= box.maximum.y;
}

size_t CountInside(const std::vector<DrawnQuad>& quads, const Box3& box) {
  size_t n = 0;
  for (const DrawnQuad& quad : quads) n += Inside(quad, box);
  return n;
}

// Characters a text draws a glyph for (UTF-8 code points other than blanks).
size_t GlyphsOf(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80 && c != ' ';
  return n;
}

class SongSelectDrawn : public SongSelect {
 protected:
  // One frame drawn afresh.
  const platform::fake::FakeRenderDevice& DrawFrame() {
    rig.Device().ClearRecord();
    rig.Frame();
    return rig.Device();
  }
  glScene::Node* Node(const std::string& name) {
    glScene::Node* node = rig.FindNode(name);
    EXPECT_NE(node, nullptr) << name;
    return node;
  }
};

// Up and Down moved the singer's choice but never its markers: the tab and the
// row cursor stayed on the row the column opened on.
TEST_F(SongSelectDrawn, AChoiceMarkerAndTheRowCursorMoveWithUpAndDown) {
  const struct {
    const char* what;
    int accepts;  // after the roll-out, to reach the column
    InputKey key;
    const char* tab;
    const char* cursor;
    float columnX;
    float rowsMoved;
  } cases[] = {
      {"the part column, Down", 1, InputKey::Down, "SongSelect_Solo_Right_Button_Selection_P1_Solo",
       "SongSelect_Solo_Right_Button_Selection", 290.0f, +1.0f},
      {"the difficulty column, Up", 2, InputKey::Up, "SongSelect_Solo_Left_Button_Selection_P1_Solo",
       "SongSelect_Solo_Left_Button_Selection", 1417.0f, -1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Enter("SongSelectSolo");
    PressAndRoll(InputKey::Return);
    for (int i = 0; i < c.accepts; ++i) rig.Press(InputKey::Return);
    rig.Frames(kRollFrames);
    // The column's own quads of the tab's and the cursor's textures.
    auto inColumn = [&](const char* name, float width) {
      std::vector<DrawnQuad> found;
      for (const DrawnQuad& q : QuadsOf(rig.Device(), {TextureOf(Node(name))}))
        if (std::fabs(q.CentreX() - c.columnX) < 220.0f && std::fabs(q.Width() - width) < 1.0f) found.push_back(q);
      return found;
    };
    DrawFrame();
    const std::vector<DrawnQuad> tabBefore = inColumn(c.tab, 12.0f), cursorBefore = inColumn(c.cursor, 350.0f);
    ASSERT_EQ(tabBefore.size(), 1u);
    ASSERT_EQ(cursorBefore.size(), 1u);
    rig.Press(c.key);
    DrawFrame();
    const std::vector<DrawnQuad> tabAfter = inColumn(c.tab, 12.0f), cursorAfter = inColumn(c.cursor, 350.0f);
    ASSERT_EQ(tabAfter.size(), 1u);
    ASSERT_EQ(cursorAfter.size(), 1u);
    EXPECT_NEAR(tabAfter[0].CentreY() - tabBefore[0].CentreY(), c.rowsMoved * 75.0f, 0.5f);
    EXPECT_NEAR(cursorAfter[0].CentreY() - cursorBefore[0].CentreY(), c.rowsMoved * 75.0f, 0.5f);
    rig.Press(InputKey::Escape);
    rig.Press(InputKey::Escape);
    PressAndRoll(InputKey::Escape);
  }
}

// The empty gig list drew "Start the gig" over "Add up to five songs" in the
// start button's place.
TEST_F(SongSelectDrawn, TheGigStartShowsItsLabelOnlyOverAListAndItsNoteOnlyWithout) {
  Enter("GigModeSingle", "SinglePlayer");
  rig.Frames(kRollFrames);
  const std::vector<platform::RenderTextureId> label = PagesOf(Node("SongSelect_Lyrvan_Gig_Button_txt"));
  const std::vector<platform::RenderTextureId> note = PagesOf(Node("SongSelect_Lyrvan_Gig_Button_Disabled_txt"));
  ASSERT_FALSE(label.empty());
  ASSERT_FALSE(note.empty());
  ASSERT_NE(label, note) << "the label and the note must be told apart by their fonts";
  auto place = [&] { return Node("SongSelect_Lyrvan_Gig_Button_Disabled")->GetBounds(); };  // the button's plate
  auto expectShows = [&](bool listed) {
    const platform::fake::FakeRenderDevice& device = DrawFrame();
    EXPECT_EQ(CountInside(QuadsOf(device, label), place()) > 0, listed);
    EXPECT_EQ(CountInside(QuadsOf(device, note), place()) > 0, !listed);
  };
  {
    SCOPED_TRACE("empty");
    expectShows(false);
  }
  PressAndRoll(InputKey::Return);
  for (int i = 0; i < 3; ++i) rig.Press(InputKey::Return);  // part, difficulty, the add button
  rig.Press(InputKey::Return);
  rig.Frames(kRollFrames);
  ASSERT_EQ(Current()->GetGigList().GetCount(), 1);
  {
    SCOPED_TRACE("one song");
    expectShows(true);
  }
  rig.Press(InputKey::Escape);  // takes the song off again
  rig.Frames(kRollFrames);
  ASSERT_EQ(Current()->GetGigList().GetCount(), 0);
  {
    SCOPED_TRACE("emptied");
    expectShows(false);
  }
}

// The mark of a row both singers chose was a bar across the row's middle,
// which struck its label out.
TEST_F(SongSelectDrawn, TheMarkOfARowBothSingersChoseLeavesItsLabelClear) {
  Enter("SongSelectVersus", "Multiplayer");
  PressAndRoll(InputKey::Return);
  rig.Press(InputKey::Return);  // the difficulty column: both singers start on the middle row
  rig.Frames(kRollFrames);
  glScene::Node* both = Node("SongSelect_Solo_Left_Button_Selection_Both");
  glScene::Node* row = Node("SongSelect_Solo_Left_Button_Medium");
  glScene::Node* label = Node("SongSelect_Solo_Left_Button_Medium_Text");
  ASSERT_TRUE(both && row && label);
  const Box3 rowBox = row->GetBounds();
  const platform::fake::FakeRenderDevice& device = DrawFrame();
  std::vector<DrawnQuad> marks;  // the difficulty column's (the part column has one of its own)
  for (const DrawnQuad& q : QuadsOf(device, {TextureOf(both)}))
    if (std::fabs(q.CentreX() - (rowBox.minimum.x + rowBox.maximum.x) * 0.5f) < 1.0f) marks.push_back(q);
  ASSERT_EQ(marks.size(), 1u);
  const DrawnQuad& mark = marks[0];
  EXPECT_NEAR(mark.CentreY(), (rowBox.minimum.y + rowBox.maximum.y) * 0.5f, 0.5f);
  EXPECT_GE(mark.Width(), rowBox.maximum.x - rowBox.minimum.x) << "it marks the whole row";

  const auto texture = device.textures.find(TextureOf(both));
  ASSERT_NE(texture, device.textures.end());
  const platform::fake::FakeRenderDevice::Texture& texels = texture->second;
  const std::vector<DrawnQuad> glyphs = QuadsOf(device, PagesOf(label));
  size_t checked = 0;
  for (const DrawnQuad& glyph : glyphs) {
    if (!Inside(glyph, rowBox)) continue;
    ++checked;
    // Every texel of the mark drawn under the glyph is clear.
    const float top = std::max(glyph.top, mark.top), bottom = std::min(glyph.bottom, mark.bottom);
    if (top >= bottom) continue;
    auto texelX = [&](float x) {
      const float u = mark.u0 + (x - mark.left) / mark.Width() * (mark.u1 - mark.u0);
      return std::clamp(static_cast<int>(u * static_cast<float>(texels.width)), 0, texels.width - 1);
    };
    auto texelY = [&](float y) {
      const float v = mark.v0 + (y - mark.top) / mark.Height() * (mark.v1 - mark.v0);
      return std::clamp(static_cast<int>(v * static_cast<float>(texels.height)), 0, texels.height - 1);
    };
    for (int y = texelY(top); y <= texelY(bottom); ++y)
      for (int x = texelX(std::max(glyph.left, mark.left)); x <= texelX(std::min(glyph.right, mark.right)); ++x)
        ASSERT_EQ(texels.texels[(static_cast<size_t>(y) * texels.width + x) * 4 + 3], 0)
            << "the mark covers the label at texel " << x << ", " << y;
  }
  EXPECT_EQ(checked, GlyphsOf(dynamic_cast<glScene::Text*>(label)->GetText()));
}

// The rolled-out song's and the part and difficulty columns' key hint said
// only "[Esc] Назад": a player who had chosen a song was not told which keys
// work there. Each view's hint names its keys, as the wheel's and the start
// button's do, and every letter of it is drawn on the info bar.
TEST_F(SongSelectDrawn, EachColumnsHintNamesTheKeysThatWorkThere) {
  const struct {
    const char* what;
    int accepts;        // after the roll-out, to reach the column
    const char* moves;  // the keys that move there
    const char* choice;
  } cases[] = {
      {"the song", 0, "[Влево/Вправо]", "Партия и сложность"},
      {"the part column", 1, "[Вверх/Вниз]", "партию"},
      {"the difficulty column", 2, "[Вверх/Вниз]", "сложность"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Enter("SongSelectSolo");
    PressAndRoll(InputKey::Return);
    for (int i = 0; i < c.accepts; ++i) rig.Press(InputKey::Return);
    rig.Frames(kRollFrames);
    glScene::Node* bar = Node(Frontend::SongSelectNode::kInfoBar);
    const auto* hint = dynamic_cast<glScene::Text*>(bar);
    ASSERT_NE(hint, nullptr);
    const std::string text = hint->GetText();
    for (const std::string& key : {std::string(c.moves), std::string("[Enter]"), std::string("[Esc]")})
      EXPECT_NE(text.find(key), std::string::npos) << "\"" << text << "\" does not name " << key;
    EXPECT_NE(text.find(c.choice), std::string::npos) << "\"" << text << "\" does not say what they choose";
    const platform::fake::FakeRenderDevice& device = DrawFrame();
    EXPECT_EQ(CountInside(QuadsOf(device, PagesOf(bar)), BoxOf(bar)), GlyphsOf(text)) << "\"" << text << "\"";
    for (int i = 0; i < c.accepts; ++i) rig.Press(InputKey::Escape);
    PressAndRoll(InputKey::Escape);
  }
}

// The chosen song's and the chosen row's highlights pulsed down to nothing once
// a second, so for a moment nothing on screen said what Enter would choose:
// the pulse breathes as the menus' does, never below their floor.
TEST_F(SongSelectDrawn, TheHighlightPulsesWithoutFadingOutOfSight) {
  const struct {
    const char* what;
    int accepts;  // after the roll-out, to reach the view; -1: the wheel turning, no roll-out
    const char* highlight;
  } cases[] = {
      {"the wheel", -1, Frontend::SongSelectNode::kCarouselHighlight},
      {"the part column", 1, Frontend::SongSelectNode::kPartHighlightP1},
      {"the difficulty column", 2, Frontend::SongSelectNode::kDifficultyHighlightP1},
  };
  const int floor = static_cast<int>(Frontend::kPulseAlphaFloor * 255.0f) - 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Enter("SongSelectSolo");
    rig.Frames(kRollFrames);
    if (c.accepts >= 0) PressAndRoll(InputKey::Return);
    for (int i = 0; i < c.accepts; ++i) PressAndRoll(InputKey::Return);
    const platform::RenderTextureId texture = TextureOf(Node(c.highlight));
    ASSERT_NE(texture, 0u);
    int lowest = 255, highest = 0;
    for (int frame = 0; frame < 45; ++frame) {  // a whole cycle and more
      const std::vector<DrawnQuad> drawn = testing_support::DrawnRectsOf(DrawFrame(), texture);
      int alpha = 0;
      for (const DrawnQuad& q : drawn) alpha = std::max<int>(alpha, q.Alpha());
      lowest = std::min(lowest, alpha);
      highest = std::max(highest, alpha);
    }
    EXPECT_GE(lowest, floor) << "the highlight faded out of sight";
    EXPECT_GE(highest, 250) << "it still breathes up to full";
    rig.Manager().GetScreenManager().GoToScreen("QuickPlay");
    ASSERT_TRUE(rig.RunUntilScreen("QuickPlay"));
  }
}

// Regression: the wheel turned only while Up or Down was held and then settled
// back to the nearest slot, so a tap (down and up within one frame) or a short
// press left the same song in front. Each press now brings exactly the next or
// previous song, read from the cover drawn largest (the wheel's front).
TEST_F(SongSelectDrawn, EachPressBringsExactlyTheNextOrPreviousSongToTheFront) {
  Enter("SongSelectSolo");
  rig.Frames(kRollFrames);
  Frontend::SongWheelList* list = Frontend::GetSongWheelList();
  ASSERT_NE(list, nullptr);
  const Frontend::SongBarrel& wheel = Frontend::GetSongBarrel();
  const int count = wheel.GetItemCount();
  ASSERT_GT(count, 2);
  const int first = wheel.GetSlot(wheel.GetFrontSlot()).item;
  // The cover drawn largest once the wheel has come to rest, as an item.
  auto frontDrawn = [&](int expected) {
    rig.RunUntil([&] { return list->GetCovers().IsLoaded(expected); });  // the worker decodes meanwhile
    for (int frame = 0; frame < 120 && wheel.IsMoving(); ++frame) rig.Frame();
    const platform::fake::FakeRenderDevice& device = DrawFrame();
    int item = -1;
    float largest = 0.0f;
    for (const DrawnQuad& quad : testing_support::DrawnRects(device)) {
      if (quad.video || quad.Alpha() == 0 || quad.Width() * quad.Height() <= largest) continue;
      for (int i = 0; i < count; ++i) {
        const TextureHandle* cover = wheel.GetItems()[static_cast<size_t>(i)].texture;
        if (cover && cover->texture == quad.texture) {
          item = i;
          largest = quad.Width() * quad.Height();
        }
      }
    }
    return item;
  };
  ASSERT_EQ(frontDrawn(first), first);
  const struct {
    const char* what;
    std::function<void()> press;
    int songsOn;  // from the first song
  } steps[] = {
      {"one tap of Down", [&] { rig.TapWithinOneFrame({InputKey::Down}); }, 1},
      {"a second tap", [&] { rig.TapWithinOneFrame({InputKey::Down}); }, 2},
      {"two taps in one long frame",
       [&] {
         rig.TapWithinOneFrame({InputKey::Down, InputKey::Down});
       },
       4},
      {"Down held three frames, a person's quick press",
       [&] {
         for (int i = 0; i < 3; ++i) rig.Frame({InputKey::Down});
       },
       5},
      {"a tap of Up", [&] { rig.TapWithinOneFrame({InputKey::Up}); }, 4},
      {"one notch of the mouse wheel towards the player", [&] { rig.TurnWheel(-1); }, 5},
      {"a tap of Down and one of Up",
       [&] {
         rig.TapWithinOneFrame({InputKey::Down, InputKey::Up});
       },
       5},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.press();
    const int expected = (first + step.songsOn) % count;
    EXPECT_EQ(frontDrawn(expected), expected);
    EXPECT_EQ(Current()->GetFrontSong(), wheel.GetItems()[static_cast<size_t>(expected)].song);
  }
}

// A duet entered with two microphones opened as the one-microphone duet (they
// were counted before they were open again), and a duet chosen on one
// microphone started as a two-lane duet on the solo track once a second was
// plugged in: the columns drawn and the game started must agree.
TEST(SongSelectDuet, TheDuetIsDecidedOnEntryAndTheColumnsAndTheGameAgree) {
  const struct {
    const char* what;
    bool secondAtEntry;
    bool secondPluggedWhileChoosing;
    const char* title;
    bool secondSingerMarked;
    int playerCount, gameMode;
    int part[2];
  } cases[] = {
      {"two microphones: a duet of two singers", true, false, "Дуэт", true, 2, 2, {1, 2}},
      {"one microphone: the duet on one microphone", false, false, "Дуэт на одном микрофоне", false, 1, 4, {0, 0}},
      {"one at entry, the second plugged in while choosing",
       false,
       true,
       "Дуэт на одном микрофоне",
       false,
       1,
       4,
       {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FrontendRig rig(LYRVAN_STAGE_DIR);
    rig.SetMicrophoneConnected(1, c.secondAtEntry);
    auto& screens = rig.Manager().GetScreenManager();
    ASSERT_TRUE(screens.GoToScreen("Multiplayer"));
    ASSERT_TRUE(rig.RunUntilScreen("Multiplayer"));
    rig.Manager().SetReturnScreen("Multiplayer");
    ASSERT_TRUE(screens.GoToScreen("SongSelectDuet"));
    ASSERT_TRUE(rig.RunUntilScreen("SongSelectDuet"));
    auto* select = dynamic_cast<SongSelectScreen*>(screens.GetCurrentScreen());
    ASSERT_NE(select, nullptr);
    const Song* song = select->GetFrontSong();
    ASSERT_NE(song, nullptr);
    rig.Press(InputKey::Return);
    rig.Frames(kRollFrames);
    if (c.secondPluggedWhileChoosing) rig.SetMicrophoneConnected(1, true);
    rig.Press(InputKey::Return);  // the first column
    rig.Frames(kRollFrames);

    // The title names the mode, and player 2's tabs stand in the columns only
    // when a second singer chooses.
    rig.Device().ClearRecord();
    rig.Frame();
    glScene::Node* title = rig.FindNode("title");
    ASSERT_NE(title, nullptr);
    const std::vector<DrawnQuad> titleGlyphs = QuadsOf(rig.Device(), PagesOf(title));
    EXPECT_EQ(CountInside(titleGlyphs, BoxOf(title)), GlyphsOf(c.title));
    size_t secondTabs = 0;
    for (const char* name :
         {"SongSelect_Solo_Right_Button_Selection_P2", "SongSelect_Solo_Left_Button_Selection_P2",
          "SongSelect_Solo_Right_Button_Selection_Both", "SongSelect_Solo_Left_Button_Selection_Both"}) {
      glScene::Node* tab = rig.FindNode(name);
      ASSERT_NE(tab, nullptr) << name;
      if (tab->IsVisible()) secondTabs += QuadsOf(rig.Device(), {TextureOf(tab)}).size();
    }
    EXPECT_EQ(secondTabs > 0, c.secondSingerMarked);

    for (int i = 0; i < 8 && select->GetMenu().GetView() != SongSelectView::kStartButton; ++i)
      rig.Press(InputKey::Return);
    ASSERT_EQ(select->GetMenu().GetView(), SongSelectView::kStartButton);
    rig.Press(InputKey::Return);
    ASSERT_TRUE(rig.RunUntilScreen("LyrvanGame")) << "on " << rig.CurrentScreen();
    const Frontend::SongPlay* play = rig.PlayOfSongScreen();
    ASSERT_NE(play, nullptr);
    const GameSetup& setup = play->game.setup;
    EXPECT_EQ(setup.playerCount, c.playerCount);
    EXPECT_EQ(static_cast<int>(setup.gameMode), c.gameMode);
    for (int singer = 0; singer < 2; ++singer)
      EXPECT_EQ(setup.trackFile[singer], song->parts[c.part[singer]]->GetFilename()) << "singer " << singer;
  }
}

// --- The stick and the microphone box -------------------------------------------------

// Leaving a song select switched the stick's buttons off, so after one visit
// the stick no longer moved any menu.
TEST_F(SongSelect, TheStickStillSteersTheMenusAfterASongSelect) {
  rig.Input().controllerPresent = true;
  InitInputAndPad(rig.Input());  // the controller is read from the start, as in the game
  auto stickDown = [&] {
    rig.Input().controller.leftY = -20000;
    rig.Frame();
    rig.Input().controller.leftY = 0;
    rig.Frame();
  };
  for (bool rolledOut : {false, true}) {
    SCOPED_TRACE(rolledOut ? "left from the columns" : "left from the wheel");
    Enter("SongSelectSolo");
    if (rolledOut) {
      PressAndRoll(InputKey::Return);
      rig.Press(InputKey::Return);
      ASSERT_EQ(Current()->GetMenu().GetView(), SongSelectView::kPartColumn);
      const int part = Current()->GetMenu().GetChoices().part[0];
      stickDown();  // the columns are steered with the stick as well
      EXPECT_NE(Current()->GetMenu().GetChoices().part[0], part);
      rig.Press(InputKey::Escape);
      PressAndRoll(InputKey::Escape);
    }
    rig.Press(InputKey::Escape);
    ASSERT_TRUE(rig.RunUntilScreen("QuickPlay"));
    auto* menu = dynamic_cast<Frontend::LyrvanGenericMenuScreen*>(rig.Manager().GetScreenManager().GetCurrentScreen());
    ASSERT_NE(menu, nullptr);
    const int before = menu->GetMenu().GetSelectedIndex();
    stickDown();
    EXPECT_NE(menu->GetMenu().GetSelectedIndex(), before);
  }
}

// The box said "connect a microphone" when one was connected and the mode
// needed a second.
TEST(SongSelectMicrophones, TheBoxSaysWhichMicrophoneIsMissing) {
  const std::string any = "Пожалуйста, подключите микрофон.";
  const std::string second = "Для этого режима нужны два микрофона. Подключите второй.";
  const struct {
    const char* screen;
    bool mic1, mic2;
    std::string text;
  } cases[] = {
      {"SongSelectSolo", false, false, any},       {"SongSelectVersus", false, false, any},
      {"SongSelectVersus", true, false, second},   {"GigModeMulti", true, false, second},
      {"TeamSongSelectDuet", true, false, second},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + (c.mic1 ? " with the first" : " with none"));
    FrontendRig rig(LYRVAN_STAGE_DIR);
    rig.SetMicrophoneConnected(0, c.mic1);
    rig.SetMicrophoneConnected(1, c.mic2);
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen(c.screen));
    for (int i = 0; i < 60 && !rig.ShowingBox(); ++i) rig.Frame();
    ASSERT_NE(rig.ShowingBox(), nullptr);
    EXPECT_EQ(rig.ShowingBox()->GetText(), c.text);
  }
}

// Retry with the second microphone still missing sent the player to choose
// one, and coming back from there without it showed the box again, whose
// Retry sent them there again: a loop only Leave broke.
TEST(SongSelectMicrophones, BackFromChoosingWithoutTheMicrophoneGoesBackToTheMenu) {
  for (bool plugged : {false, true}) {
    SCOPED_TRACE(plugged ? "plugged in while choosing" : "still missing");
    FrontendRig rig(LYRVAN_STAGE_DIR);
    rig.SetMicrophoneConnected(1, false);
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("Multiplayer"));
    ASSERT_TRUE(rig.RunUntilScreen("Multiplayer"));
    rig.Manager().SetReturnScreen("Multiplayer");
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("SongSelectVersus"));
    for (int i = 0; i < 60 && !rig.ShowingBox(); ++i) rig.Frame();
    ASSERT_NE(rig.ShowingBox(), nullptr);
    ASSERT_TRUE(rig.AnswerBox(0));  // Retry
    ASSERT_TRUE(rig.RunUntilScreen("ChooseMicrophone"));
    if (plugged) rig.SetMicrophoneConnected(1, true);
    // Esc at once: leaving must not wait for the chooser's device list, which
    // is made on another thread (a press made before it arrived was lost).
    rig.Press(InputKey::Escape);
    if (plugged) {
      ASSERT_TRUE(rig.RunUntilScreen("SongSelectVersus"));
      rig.Frames(30);
      EXPECT_EQ(rig.ShowingBox(), nullptr);
      EXPECT_EQ(rig.CurrentScreen(), "SongSelectVersus");
      continue;
    }
    EXPECT_TRUE(rig.RunUntilScreen("Multiplayer")) << "on " << rig.CurrentScreen();
    EXPECT_EQ(rig.ShowingBox(), nullptr);
    // A later visit asks again.
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("SongSelectVersus"));
    for (int i = 0; i < 60 && !rig.ShowingBox(); ++i) rig.Frame();
    EXPECT_NE(rig.ShowingBox(), nullptr);
  }
}

}  // namespace
