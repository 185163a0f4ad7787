// The song screen as a player sees it, read from what the rig's recording
// device drew: the pause menu after Start (and gone after Continue) in every
// kind of song, the attract replay's scene and what follows a replay, a song
// whose movie file is missing, and the cursor resting over a song.
//
// Sections, in order: The pause menu; The lyrics; The attract replay; A song
// whose movie file is missing; The cursor; The menus' pictures during a song.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/shell.h"
#include "audio/mic_monitor.h"
#include "content/content_database.h"
#include "content/player_profile.h"
#include "data/strings.h"
#include "drawn_quads.h"
#include "frontend/flow/academy/academy_plan.h"
#include "frontend/flow/attract_mode.h"
#include "frontend/frontend_manager.h"
#include "frontend/game/lyric_lines.h"
#include "frontend/game/lyrvan_game_screen.h"
#include "frontend/generic_menu.h"
#include "frontend/screen_manager.h"
#include "frontend/screen_scene.h"
#include "frontend/song_play.h"
#include "platform/fake/fake_movie.h"
#include "platform/fake/fake_render.h"
#include "render/cursor.h"
#include "render/renderer2d.h"
#include "render/screen_entity.h"
#include "render/video_system.h"
#include "render/video_wait_prompt.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "scene/scene.h"
#include "support/frontend_rig.h"

namespace {

using Frontend::LyrvanGameScreen;
using platform::InputKey;
using testing_support::FrontendRig;

constexpr int kSongFrames = 60 * 30;  // a demo song and its lead-in at 30 frames a second
const drawn::Rect kWholeScreen{-100.0f, -100.0f, kLayoutWidth + 100.0f, kLayoutHeight + 100.0f};

class InGamePictures : public testing::Test {
 protected:
  void SetUp() override {
    rig.Movies().defaults.frameCount = kSongFrames;
    rig.Movies().defaults.rate = 30;
  }
  LyrvanGameScreen* Game(const char* name = "LyrvanGame") {
    return dynamic_cast<LyrvanGameScreen*>(rig.Manager().GetScreenManager().FindScreen(name));
  }
  // The first song with every part and a movie.
  const Song* FullSong() {
    const ContentDatabase* content = GetContentDatabase();
    for (int i = 0; content && i < content->GetSongCount(); ++i) {
      const Song* song = content->GetSong(i);
      if (song->av && song->parts[kSongPartSolo] && song->parts[kSongPartOne] && song->parts[kSongPartTwo]) return song;
    }
    return nullptr;
  }
  void StartSong() {
    ASSERT_TRUE(rig.EnterWithSong("LyrvanGame"));
    ASSERT_TRUE(rig.RunUntilScreen("LyrvanGame"));
    for (int i = 0; i < 60 && Game()->GetSongState() != Frontend::kSongPlaying; ++i) rig.Frame();
    ASSERT_EQ(Game()->GetSongState(), Frontend::kSongPlaying);
  }
  // One frame, and the quads it drew.
  std::vector<drawn::Quad> DrawFrame() {
    rig.Device().ClearRecord();
    rig.Frame();
    return drawn::Quads(rig.Device());
  }
  // The cursor's two images (the alternate one shows after the cursor was
  // hidden once).
  std::vector<platform::RenderTextureId> CursorImages() {
    std::vector<platform::RenderTextureId> images;
    Cursor* cursor = rig.Manager().GetCursor();
    for (ScreenEntity* entity : {cursor ? &cursor->Normal() : nullptr, cursor ? &cursor->Alternate() : nullptr}) {
      const auto* renderer = entity ? dynamic_cast<const TextureRenderer*>(entity->GetRenderer()) : nullptr;
      if (renderer && renderer->GetTexture()) images.push_back(renderer->GetTexture()->texture);
    }
    return images;
  }
  template <typename T>
  const T* Node(const char* name) {
    return dynamic_cast<const T*>(rig.FindNode(name));
  }

  // The pause menu on screen: its panel, its title and its three labels each
  // drawn whole inside their boxes, and the highlight over the first button.
  void ExpectPauseMenuDrawn(const std::vector<drawn::Quad>& quads) {
    const auto* shade = Node<glScene::Sprite>("pause_Shade");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(drawn::CountInside(quads, {drawn::SpriteTexture(*shade)}, drawn::SpriteRect(*shade), 0xC0), 1)
        << "the menu's panel";
    const auto* highlight = Node<glScene::Sprite>(Frontend::kPauseHighlightNode);
    const auto* first = Node<glScene::Sprite>("pause_Button01");
    ASSERT_NE(highlight, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_GE(drawn::CountInside(quads, {drawn::SpriteTexture(*highlight)}, drawn::SpriteRect(*first), 1) +
                  drawn::CountInside(quads, {drawn::SpriteTexture(*highlight)}, drawn::SpriteRect(*highlight), 1),
              1)
        << "the highlight";
    for (const char* name : {"pause_Title", "pause_Text01", "pause_Text02", "pause_Text03"}) {
      const auto* text = Node<glScene::Text>(name);
      ASSERT_NE(text, nullptr) << name;
      ASSERT_FALSE(text->GetText().empty()) << name;
      EXPECT_GE(drawn::CountInside(quads, drawn::FontPages(*text), drawn::TextBox(*text), 0xC0),
                drawn::InkedCharacters(text->GetText()))
          << name << " \"" << text->GetText() << "\"";
    }
  }
  void ExpectPauseMenuGone(const std::vector<drawn::Quad>& quads) {
    const auto* shade = Node<glScene::Sprite>("pause_Shade");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(drawn::CountInside(quads, {drawn::SpriteTexture(*shade)}, drawn::SpriteRect(*shade)), 0);
    for (const char* name : {"pause_Title", "pause_Text01", "pause_Text02", "pause_Text03"}) {
      const auto* text = Node<glScene::Text>(name);
      ASSERT_NE(text, nullptr) << name;
      EXPECT_EQ(drawn::CountInside(quads, drawn::FontPages(*text), drawn::TextBox(*text)), 0) << name;
    }
  }
  // Start, frames until the menu takes input.
  void OpenPauseMenu() {
    rig.Press(InputKey::Escape);
    ASSERT_TRUE(Game()->IsPaused()) << "Start did not pause the song";
    for (int i = 0; i < 120 && Game()->GetPauseMenuState() != Frontend::kPauseInput; ++i) rig.Frame();
    ASSERT_EQ(Game()->GetPauseMenuState(), Frontend::kPauseInput);
  }
  // Continue (Start again), frames until the song sings on.
  void Continue() {
    rig.Press(InputKey::Escape);
    for (int i = 0; i < 120 && Game()->IsPaused(); ++i) rig.Frame();
    ASSERT_FALSE(Game()->IsPaused());
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
};

// --- The pause menu --------------------------------------------------------------

// Start froze the song and the menu took its input blind: the menu's group is
// made hidden by its script and was never shown, in any kind of song.
struct PauseRow {
  const char* name;
  GameMode gameMode;
  int players;
  bool challenge;
  SongPart parts[2];
};

void PrintTo(const PauseRow& row, std::ostream* out) { *out << row.name; }

class PauseMenuPicture : public InGamePictures, public testing::WithParamInterface<PauseRow> {
 protected:
  // The row's kind of song over the song's parts.
  GameSetup& SetUpRow(const PauseRow& row, const Song& song) {
    GameSetup& setup = rig.Record().setup;
    rig.SetUpSoloSong(song);
    setup.gameMode = row.gameMode;
    setup.playerCount = row.players;
    setup.challenge = row.challenge ? 1 : 0;
    for (int p = 0; p < row.players; ++p) setup.trackFile[p] = song.parts[row.parts[p]]->GetFilename();
    return setup;
  }
};

TEST_P(PauseMenuPicture, DrawnAfterStartAndGoneAfterContinue) {
  const PauseRow& row = GetParam();
  const Song* song = FullSong();
  ASSERT_NE(song, nullptr);
  SetUpRow(row, *song);
  StartSong();
  rig.Frames(20);
  OpenPauseMenu();
  ExpectPauseMenuDrawn(DrawFrame());
  rig.Frames(10);
  ExpectPauseMenuDrawn(DrawFrame());  // it stays while it waits
  Continue();
  ExpectPauseMenuGone(DrawFrame());
  // And it comes back the next time.
  rig.Frames(10);
  OpenPauseMenu();
  ExpectPauseMenuDrawn(DrawFrame());
}

// The pause panel let what the song drew under it show through: a lesson's
// "Демонстрация" read faintly between the menu's buttons, and the note bars
// and the picture showed through it in every kind of song. Under the panel
// nothing of the song shows by more than a trace.
TEST_P(PauseMenuPicture, NothingOfTheSongShowsThroughThePanel) {
  constexpr float kTrace = 0.05f;  // of what was drawn, still on screen
  const PauseRow& row = GetParam();
  const Song* song = FullSong();
  ASSERT_NE(song, nullptr);
  GameSetup& setup = SetUpRow(row, *song);
  const bool lesson = row.gameMode == GameMode::kAcademyLesson;
  if (lesson) {
    setup.autoplay = 1;  // a demonstration, with its caption across the middle
    setup.academyTitleStringId = Academy::kFirstLessonTitleString;
  }
  StartSong();
  rig.Frames(20);
  OpenPauseMenu();
  rig.Frames(10);
  DrawFrame();
  const platform::fake::FakeRenderDevice& device = rig.Device();
  const auto* shade = Node<glScene::Sprite>("pause_Shade");
  ASSERT_NE(shade, nullptr);
  const drawn::Rect panel = drawn::SpriteRect(*shade);
  const std::vector<testing_support::DrawnRect> rects = testing_support::DrawnRects(device);
  // The menu's first draw: the first of a sprite of its group. What came
  // before is the song's.
  std::vector<const glScene::Sprite*> menuSprites;
  const glScene::Scene* scene = rig.Manager().GetScreenManager().GetCurrentScreen()->GetScreenScene()->GetScene();
  ASSERT_NE(scene, nullptr);
  for (const auto& component : scene->GetComponents())
    if (const auto* sprite = dynamic_cast<const glScene::Sprite*>(component.get()))
      if (sprite->GetParent() && sprite->GetParent()->GetName() == Frontend::kPauseGroupNode)
        menuSprites.push_back(sprite);
  size_t menuDraw = rects.size();
  for (size_t i = 0; i < rects.size() && menuDraw == rects.size(); ++i)
    for (const glScene::Sprite* sprite : menuSprites) {
      const drawn::Rect at = drawn::SpriteRect(*sprite);
      if (rects[i].texture == drawn::SpriteTexture(*sprite) && std::fabs(rects[i].left - at.left) < 1.0f &&
          std::fabs(rects[i].top - at.top) < 1.0f)
        menuDraw = i;
    }
  ASSERT_LT(menuDraw, rects.size()) << "the menu is not drawn";
  // Inside the panel, clear of its rounded corners.
  constexpr float kCorner = 40.0f;
  const drawn::Rect inside{panel.left + kCorner, panel.top + kCorner, panel.right - kCorner, panel.bottom - kCorner};
  int under = 0, captionGlyphs = 0;
  for (size_t i = 0; i < menuDraw; ++i) {
    const testing_support::DrawnRect& r = rects[i];
    // The part of the draw under the panel, looked at on a grid of points
    // (a caption can show in the gap between two buttons).
    const float left = std::max(r.left, inside.left), right = std::min(r.right, inside.right);
    const float top = std::max(r.top, inside.top), bottom = std::min(r.bottom, inside.bottom);
    if (left > right || top > bottom || r.Alpha() == 0) continue;
    ++under;
    // The demonstration's caption: its shadow's black glyphs across the screen's middle.
    if (lesson && (r.colour >> 8) == 0 && r.CentreY() > 480.0f && r.CentreY() < 580.0f) ++captionGlyphs;
    constexpr int kGrid = 9;
    float most = 0.0f, mostX = 0.0f, mostY = 0.0f;
    for (int gy = 0; gy < kGrid; ++gy)
      for (int gx = 0; gx < kGrid; ++gx) {
        const float x = left + (right - left) * static_cast<float>(gx) / (kGrid - 1);
        const float y = top + (bottom - top) * static_cast<float>(gy) / (kGrid - 1);
        const float through = testing_support::ShowingThrough(device, rects, i, x, y);
        if (through > most) {
          most = through;
          mostX = x;
          mostY = y;
        }
      }
    EXPECT_LE(most, kTrace) << "draw " << i << " at [" << r.left << "," << r.top << " - " << r.right << "," << r.bottom
                            << "] shows through at " << mostX << ", " << mostY;
  }
  EXPECT_GT(under, 0) << "nothing of the song lies under the panel";
  if (lesson) {
    EXPECT_GT(captionGlyphs, 5) << "the lesson's caption is not under the panel";
  }
}

constexpr SongPart kSolo = kSongPartSolo, kOne = kSongPartOne, kTwo = kSongPartTwo;

INSTANTIATE_TEST_SUITE_P(Modes, PauseMenuPicture,
                         testing::Values(PauseRow{"Solo", GameMode::kSolo, 1, false, {kSolo, kSolo}},
                                         PauseRow{"Versus", GameMode::kVersus, 2, false, {kSolo, kSolo}},
                                         PauseRow{"Duet", GameMode::kDuet, 2, false, {kOne, kTwo}},
                                         PauseRow{"Challenge", GameMode::kSolo, 1, true, {kSolo, kSolo}},
                                         PauseRow{"AcademyLesson", GameMode::kAcademyLesson, 1, false, {kSolo, kSolo}}),
                         [](const testing::TestParamInfo<PauseRow>& info) { return info.param.name; });

// The pause menu's highlight flashed down to nothing once every two seconds,
// leaving the menu for a moment with no item chosen on screen: it breathes as
// the menus' highlights do, never below their floor.
TEST_F(InGamePictures, ThePauseMenuHighlightPulsesWithoutFadingOutOfSight) {
  const Song* song = FullSong();
  ASSERT_NE(song, nullptr);
  rig.SetUpSoloSong(*song);
  StartSong();
  rig.Frames(20);
  OpenPauseMenu();
  const auto* highlight = Node<glScene::Sprite>(Frontend::kPauseHighlightNode);
  ASSERT_NE(highlight, nullptr);
  const platform::RenderTextureId texture = drawn::SpriteTexture(*highlight);
  ASSERT_NE(texture, 0u);
  int lowest = 255, highest = 0;
  for (int frame = 0; frame < 75; ++frame) {  // a whole flash and more at 30 frames a second
    int alpha = 0;
    for (const drawn::Quad& q : DrawFrame())
      if (q.texture == texture) alpha = std::max<int>(alpha, q.alpha);
    lowest = std::min(lowest, alpha);
    highest = std::max(highest, alpha);
  }
  EXPECT_GE(lowest, static_cast<int>(Frontend::kPulseAlphaFloor * 255.0f) - 1) << "the highlight faded out of sight";
  EXPECT_GE(highest, 250) << "it still breathes up to full";
}

// The retry and quit boxes stood over the pause panel, whose rounded rim stuck
// out above and below them: a box stands in the panel's place, over the song
// dimmed deeper still, and No hands the panel back.
TEST_F(InGamePictures, TheRetryAndQuitBoxesStandInThePanelsPlace) {
  constexpr float kTrace = 0.05f;  // of the song's picture, still on screen round the box
  const Song* song = FullSong();
  ASSERT_NE(song, nullptr);
  rig.SetUpSoloSong(*song);
  StartSong();
  rig.Frames(20);
  OpenPauseMenu();
  const auto* shade = Node<glScene::Sprite>("pause_Shade");
  const auto* button = Node<glScene::Sprite>("pause_Button01");
  ASSERT_NE(shade, nullptr);
  ASSERT_NE(button, nullptr);
  for (const char* item : {"retry", "quit"}) {
    SCOPED_TRACE(item);
    rig.Press(InputKey::Down);  // from Continue to Retry, then on to Quit
    rig.Press(InputKey::Return);
    ASSERT_NE(rig.ShowingBox(), nullptr);
    rig.Frames(2);
    const std::vector<drawn::Quad> quads = DrawFrame();
    EXPECT_EQ(drawn::CountInside(quads, {drawn::SpriteTexture(*shade)}, drawn::SpriteRect(*shade)), 0)
        << "the panel shows round the box";
    EXPECT_EQ(drawn::CountInside(quads, {drawn::SpriteTexture(*button)}, drawn::SpriteRect(*shade)), 0)
        << "its buttons show round the box";
    // Left of the box, above it and below it, the song's picture (its first
    // draw, over the whole screen) is a trace.
    const std::vector<testing_support::DrawnRect> rects = testing_support::DrawnRects(rig.Device());
    const auto picture = std::find_if(rects.begin(), rects.end(), [](const auto& r) {
      return r.Inside(-1.0f, -1.0f, kLayoutWidth + 1.0f, kLayoutHeight + 1.0f) && r.Width() > kLayoutWidth - 1.0f;
    });
    ASSERT_NE(picture, rects.end());
    const size_t draw = static_cast<size_t>(picture - rects.begin());
    for (const auto& [x, y] : {std::pair{200.0f, 480.0f}, {853.5f, 190.0f}, {853.5f, 695.0f}})
      EXPECT_LE(testing_support::ShowingThrough(rig.Device(), rects, draw, x, y), kTrace) << x << ", " << y;
    ASSERT_TRUE(rig.AnswerBox(0));  // No
    rig.Frames(3);
    EXPECT_TRUE(Game()->IsPaused());
    EXPECT_EQ(drawn::CountInside(DrawFrame(), {drawn::SpriteTexture(*shade)}, drawn::SpriteRect(*shade), 0xC0), 1)
        << "the panel did not come back";
  }
}

// --- The lyrics ------------------------------------------------------------------------

// Lyrics were drawn in the small default face scaled up, in a regular weight
// and with nothing around them, so a bright video washed them out: they are
// in the shared skin's bold face, every glyph on a dark rim of eight copies.
TEST_F(InGamePictures, TheLyricsAreInTheBoldFaceOnADarkRim) {
  const Song* song = FullSong();
  ASSERT_NE(song, nullptr);
  rig.SetUpSoloSong(*song);
  rig.Record().setup.autoplay = 1;
  StartSong();
  const auto* bold = rig.Manager().GetSharedSkinScene()->FindComponentAs<glScene::Font>(Frontend::kHudFont);
  ASSERT_NE(bold, nullptr);
  ASSERT_TRUE(bold->IsBuilt());
  EXPECT_EQ(Game()->GetHud().GetFont(), bold->GetChain());
  const std::vector<platform::RenderTextureId> pages = drawn::FontPages(bold->GetChain());
  // The lyric band of player 1: both lines' boxes and a little around them.
  const drawn::Rect band{0.0f, Frontend::kLaneZeroCurrentLineY - 30.0f, kLayoutWidth,
                         Frontend::kLaneZeroNextLineY + Frontend::kLineBoxHeight + 30.0f};
  int frames = 0, letters = 0, rims = 0;
  for (; frames < 30 * 30 && letters == 0; ++frames) {
    for (const drawn::Quad& q : DrawFrame()) {
      if (std::find(pages.begin(), pages.end(), q.texture) == pages.end() || !band.Contains(q.rect)) continue;
      const bool rim = (q.colour >> 8) == (Frontend::kLyricOutlineColour >> 8);
      rims += rim;
      letters += !rim;
    }
  }
  ASSERT_GT(letters, 5) << "no lyrics in the bold face after " << frames << " frames";
  EXPECT_EQ(rims, 8 * letters);
}

// --- The attract replay ------------------------------------------------------------

class AttractPictures : public InGamePictures {
 protected:
  // From the title left alone to the replay, some way into its song.
  void RunReplay() {
    attract = dynamic_cast<Frontend::AttractModeScreen*>(rig.Manager().GetScreenManager().FindScreen("AttractMode"));
    ASSERT_NE(attract, nullptr);
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("TitleScreen"));
    ASSERT_TRUE(rig.RunUntilScreen("TitleScreen"));
    attract->Tick(Frontend::AttractModeScreen::kIdleSeconds);
    ASSERT_TRUE(rig.RunUntilScreen(Frontend::kAttractReplayName));
    ASSERT_NE(rig.PlayOfSongScreen(Frontend::kAttractReplayName), nullptr);
    ASSERT_EQ(rig.PlayOfSongScreen(Frontend::kAttractReplayName)->game.setup.attract, 1);
    rig.Frames(75);
  }
  Frontend::AttractModeScreen* attract = nullptr;
};

// The replay showed the bare song: its scene, "scripts/attract.lua", was not
// shipped. Its badge (the game's name on a plate, what this is) and the hint
// that a key ends it are drawn over the song; its pieces fade off at the end.
TEST_F(AttractPictures, TheReplayShowsItsBadgeAndHintOverTheSong) {
  RunReplay();
  LyrvanGameScreen* replay = Game(Frontend::kAttractReplayName);
  ASSERT_NE(replay, nullptr);
  EXPECT_EQ(replay->GetSongState(), Frontend::kSongPlaying);
  const std::vector<drawn::Quad> quads = DrawFrame();
  const auto* plate = Node<glScene::Sprite>("attract_Plate");
  ASSERT_NE(plate, nullptr) << "the replay's scene is missing";
  EXPECT_EQ(drawn::CountInside(quads, {drawn::SpriteTexture(*plate)}, drawn::SpriteRect(*plate), 0xC0), 1);
  for (const char* name : {"attract_Name", "attract_Demo", "attract_Hint"}) {
    const auto* text = Node<glScene::Text>(name);
    ASSERT_NE(text, nullptr) << name;
    ASSERT_FALSE(text->GetText().empty()) << name;
    const drawn::Rect box = drawn::TextBox(*text);
    EXPECT_TRUE((drawn::Rect{0, 0, kLayoutWidth, kLayoutHeight}.Contains(box))) << name;
    EXPECT_GE(drawn::CountInside(quads, drawn::FontPages(*text), box, 0x40), drawn::InkedCharacters(text->GetText()))
        << name << " \"" << text->GetText() << "\"";
  }
  // The build number is cleared, and the badge keeps off the song's own pieces.
  const auto* build = Node<glScene::Text>(Frontend::kBuildNumberText);
  ASSERT_NE(build, nullptr);
  EXPECT_EQ(build->GetText(), "");
  const Frontend::SkinLayout& layout = rig.Manager().GetSkinLayout();
  const Frontend::ProgressBarLayout& progress = layout.progressBar;
  const drawn::Rect badge = drawn::SpriteRect(*plate);
  EXPECT_FALSE(
      badge.Overlaps({progress.bd_x, progress.bd_y, progress.bd_x + progress.bd_w, progress.bd_y + progress.bd_h}));
  const Frontend::ScorePlateLayout& score = layout.Player(0).score;
  EXPECT_FALSE(
      badge.Overlaps({score.plate_x, score.plate_y, score.plate_x + score.plate_w, score.plate_y + score.plate_h}));

  // Stopped by a key, the scene fades off with the song.
  rig.Press(InputKey::Return);
  rig.Frames(20);
  const std::vector<drawn::Quad> after = DrawFrame();
  EXPECT_EQ(drawn::CountInside(after, {drawn::SpriteTexture(*plate)}, drawn::SpriteRect(*plate), 0x10), 0);
  ASSERT_TRUE(rig.RunUntilScreen("TitleScreen"));
}

// After the replay had run once, every song started from a song select ran as
// the replay: the attract flag was never cleared. Start did nothing, nothing
// was monitored, and no result reached the profile. (The replay is a play of
// its own now, which its screen lets go of.)
TEST_F(AttractPictures, AfterAReplayASongFromTheSongSelectPausesAndRecordsItsResults) {
  PlayerProfile::Get().Reset();
  RunReplay();
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("TitleScreen"));
  EXPECT_EQ(rig.PlayOfSongScreen(Frontend::kAttractReplayName), nullptr);

  // As a player goes: the main menu, quick play, the solo song select, the
  // front song's part and difficulty, start.
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("MainMenu"));
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("QuickPlay"));
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("SongSelectSolo"));
  rig.Press(InputKey::Return);
  rig.Frames(15);
  for (int i = 0; i < 4; ++i) rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("LyrvanGame"));
  const Frontend::SongPlay* play = rig.PlayOfSongScreen();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->game.setup.attract, 0);
  const std::string songId = play->game.setup.songId;
  for (int i = 0; i < 60 && Game()->GetSongState() != Frontend::kSongPlaying; ++i) rig.Frame();
  EXPECT_EQ(Audio::GetMicMonitorCount(), 1) << "the singer's microphone is monitored";

  OpenPauseMenu();
  ExpectPauseMenuDrawn(DrawFrame());
  Continue();
  ASSERT_TRUE(rig.RunUntilScreen(Frontend::kFinalScoreBreakdownName, 2 * kSongFrames));
  const SongRecord* record = PlayerProfile::Get().GetTableRecord(PlayerProfile::GetSongTableIndex(songId));
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->sungSolo) << "the song reached the profile";
  EXPECT_EQ(play->game.results.player[0].GetSongId(), songId) << "the breakdown holds the play sung";
}

// --- A song whose movie file is missing --------------------------------------------

// Its prompt ran off the left edge (two lines centred as one) and Start then
// quit the whole game. Each line is centred on its own inside the screen, and
// Start leaves the wait for the song select the song was chosen in.
TEST_F(InGamePictures, AMissingMovieAsksForItThenStartReturnsToTheSongSelect) {
  PlayerProfile::Get().Reset();
  const Song* song = FullSong();
  ASSERT_NE(song, nullptr);
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("SongSelectSolo"));
  ASSERT_TRUE(rig.RunUntilScreen("SongSelectSolo"));
  rig.SetUpSoloSong(*song);
  rig.Movies().RemoveFile(song->av->video_filename);

  std::vector<drawn::Quad> prompt;
  int promptFrames = 0;
  rig.SetVideoWaitHook([&](int frames) {
    promptFrames = frames;
    if (frames == 4) prompt = drawn::Quads(rig.Device());
    rig.Device().ClearRecord();
    return frames >= 6;
  });
  rig.Device().ClearRecord();
  const size_t from = rig.Trace().size();
  ASSERT_TRUE(rig.EnterWithSong("LyrvanGame"));
  for (int i = 0; i < 200 && !rig.Visited("LyrvanGame", from); ++i) rig.Frame();
  ASSERT_TRUE(rig.RunUntilScreen("SongSelectSolo", 200)) << "on " << rig.CurrentScreen();
  EXPECT_EQ(promptFrames, 6) << "the prompt waited until Start";
  EXPECT_FALSE(IsQuitRequested()) << "Start quit the game";
  EXPECT_EQ(std::vector<std::string>(rig.Trace().begin() + long(from) - 1, rig.Trace().end()),
            (std::vector<std::string>{"SongSelectSolo", "LyrvanGame", "SongSelectSolo"}));
  const SongRecord* record = PlayerProfile::Get().GetTableRecord(PlayerProfile::GetSongTableIndex(song->id));
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->sungSolo);
  EXPECT_FALSE(rig.Manager().IsPlaying());
  EXPECT_EQ(GetVideoSystem()->PauseCount(), 0u);

  // The prompt: one prompt frame's glyphs, every one inside the screen, in
  // two lines each centred by itself.
  const std::string text = GetString(kVideoWaitPromptString);
  const size_t lineBreak = text.find('\n');
  ASSERT_NE(lineBreak, std::string::npos);
  const std::vector<platform::RenderTextureId> pages = drawn::FontPages(nullptr);
  std::vector<drawn::Rect> glyphs;
  for (const drawn::Quad& q : prompt)
    if (std::find(pages.begin(), pages.end(), q.texture) != pages.end()) glyphs.push_back(q.rect);
  ASSERT_EQ(static_cast<int>(glyphs.size()), drawn::InkedCharacters(text));
  const drawn::Rect screen{0, 0, kLayoutWidth, kLayoutHeight};
  float firstTop = 1e9f;
  for (const drawn::Rect& g : glyphs) {
    EXPECT_TRUE(screen.Contains(g)) << g.left << "," << g.top << " .. " << g.right << "," << g.bottom;
    firstTop = std::min(firstTop, g.top);
  }
  drawn::Rect line[2] = {{1e9f, 1e9f, -1e9f, -1e9f}, {1e9f, 1e9f, -1e9f, -1e9f}};
  int count[2] = {0, 0};
  const int firstLineGlyphs = drawn::InkedCharacters(text.substr(0, lineBreak));
  for (const drawn::Rect& g : glyphs) {
    // Glyphs of the second line start a line height further down.
    const int l = g.top > firstTop + 40.0f ? 1 : 0;
    ++count[l];
    line[l] = {std::min(line[l].left, g.left), std::min(line[l].top, g.top), std::max(line[l].right, g.right),
               std::max(line[l].bottom, g.bottom)};
  }
  EXPECT_EQ(count[0], firstLineGlyphs);
  for (int l = 0; l < 2; ++l) EXPECT_NEAR(line[l].CentreX(), kLayoutWidth / 2, 20.0f) << "line " << l + 1;
}

// The replay's movie missing: an idle title is not held behind the prompt
// (nobody is there to answer it); the replay goes straight back to the title.
TEST_F(AttractPictures, AReplayWhoseMovieIsMissingGoesBackToTheTitleWithoutAsking) {
  const ContentDatabase* content = GetContentDatabase();
  for (const std::string& id : content->GetAttractSongs())
    if (const Song* song = content->FindSong(id); song && song->av) rig.Movies().RemoveFile(song->av->video_filename);
  int promptFrames = 0;
  rig.SetVideoWaitHook([&](int frames) {
    promptFrames = frames;
    return true;
  });
  attract = dynamic_cast<Frontend::AttractModeScreen*>(rig.Manager().GetScreenManager().FindScreen("AttractMode"));
  ASSERT_NE(attract, nullptr);
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("TitleScreen"));
  ASSERT_TRUE(rig.RunUntilScreen("TitleScreen"));
  const size_t from = rig.Trace().size();
  attract->Tick(Frontend::AttractModeScreen::kIdleSeconds);
  for (int i = 0; i < 200 && !rig.Visited(Frontend::kAttractReplayName, from); ++i) rig.Frame();
  ASSERT_TRUE(rig.Visited(Frontend::kAttractReplayName, from));
  ASSERT_TRUE(rig.RunUntilScreen("TitleScreen", 200));
  EXPECT_EQ(promptFrames, 0);
  EXPECT_EQ(rig.PlayOfSongScreen(Frontend::kAttractReplayName), nullptr);
  EXPECT_FALSE(IsQuitRequested());
  EXPECT_TRUE(attract->IsEnabled()) << "the title counts down to the next replay";
}

// --- The cursor ----------------------------------------------------------------------

// The game's cursor stayed over the song while the pointer rested: it is
// hidden once the pointer has been still a while, and shows again as soon as
// it moves. On a menu it stays.
TEST_F(InGamePictures, TheCursorHidesWhileThePointerRestsOverASong) {
  const std::vector<platform::RenderTextureId> images = CursorImages();
  ASSERT_EQ(images.size(), 2u);
  auto cursorDrawn = [&](const std::vector<drawn::Quad>& quads) {
    return drawn::CountInside(quads, images, kWholeScreen) > 0;
  };

  rig.SetPointer(900, 300);
  rig.Frame();
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("MainMenu"));
  ASSERT_TRUE(rig.RunUntilScreen("MainMenu"));
  rig.Frames(90);
  EXPECT_TRUE(cursorDrawn(DrawFrame())) << "a menu keeps its cursor";

  const Song* song = FullSong();
  ASSERT_NE(song, nullptr);
  rig.SetUpSoloSong(*song);
  StartSong();
  rig.SetPointer(700, 400);  // the player moves the mouse in the song
  EXPECT_TRUE(cursorDrawn(DrawFrame()));
  rig.Frames(static_cast<int>(Frontend::kCursorRestSeconds / rig.GetFrameSeconds()) + 5);
  EXPECT_FALSE(cursorDrawn(DrawFrame())) << "the resting pointer stays over the song";
  rig.Frames(30);
  EXPECT_FALSE(cursorDrawn(DrawFrame()));
  rig.SetPointer(710, 405);
  EXPECT_TRUE(cursorDrawn(DrawFrame())) << "a moved pointer shows at once";
}

TEST_F(AttractPictures, TheCursorDoesNotSitOverTheReplay) {
  const std::vector<platform::RenderTextureId> images = CursorImages();
  ASSERT_EQ(images.size(), 2u);
  rig.SetPointer(640, 360);
  RunReplay();
  ASSERT_FALSE(rig.Manager().GetCursor()->IsHidden()) << "the replay shows the cursor";
  EXPECT_EQ(drawn::CountInside(DrawFrame(), images, kWholeScreen), 0);
  rig.SetPointer(600, 300);  // moved: it shows (and the next key ends the replay)
  EXPECT_GT(drawn::CountInside(DrawFrame(), images, kWholeScreen), 0);
}

// --- The menus' pictures during a song ---------------------------------------------

// Every texture of the menus' two skins: its handle, and the picture the
// recording device holds for it (empty when it has none).
struct SkinPicture {
  std::string file;
  TextureHandle* handle;
  platform::RenderTextureId id;  // the device's texture when taken
  std::vector<uint8_t> texels;
};
std::vector<SkinPicture> SkinPictures(const FrontendRig& rig) {
  std::vector<SkinPicture> pictures;
  const Frontend::FrontendManager& manager = rig.Manager();
  for (const glScene::Scene* scene : {manager.GetFrontendSkinScene(), manager.GetSharedSkinScene()}) {
    for (const auto& component : scene->GetComponents()) {
      const auto* texture = dynamic_cast<const glScene::Texture*>(component.get());
      if (!texture || !texture->GetHandle()) continue;
      const auto made = rig.Device().textures.find(texture->GetHandle()->texture);
      pictures.push_back({texture->GetFileName(), texture->GetHandle(), texture->GetHandle()->texture,
                          made == rig.Device().textures.end() ? std::vector<uint8_t>() : made->second.texels});
    }
  }
  return pictures;
}

// Every quad of the last frame was drawn from a texture the device holds.
void ExpectNoDrawFromAMissingTexture(const FrontendRig& rig, const char* when) {
  for (const auto& draw : rig.Device().draws)
    if (!draw.yuv && draw.texture != 0)
      EXPECT_TRUE(rig.Device().textures.count(draw.texture))
          << when << ": drawn from texture " << draw.texture << ", which the device no longer holds";
}

// The menus' skins stayed on the device through a song, 17 MB that nothing
// drew while the video covered the screen. Now they are given back while a
// song covers the screen, the pause menu keeps what it shows, and after the
// song every menu picture is on the device again, texel for texel, and the
// menus draw them.
TEST_F(InGamePictures, TheMenusPicturesAreGivenBackDuringASongAndDrawnAgainAfterIt) {
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("MainMenu"));
  ASSERT_TRUE(rig.RunUntilScreen("MainMenu"));
  rig.Frames(30);
  rig.SetPointer(400, 300);
  rig.Frame();
  const std::vector<SkinPicture> before = SkinPictures(rig);
  std::vector<SkinPicture> drawnByTheMenu;
  rig.Device().ClearRecord();
  rig.Frame();
  // (The pointer is left out: once it was hidden it shows its other image.)
  for (const SkinPicture& p : before)
    if (p.handle->boundScene == GetSceneCount() && p.file.rfind("textures/cursors/", 0) != 0)
      drawnByTheMenu.push_back(p);
  ASSERT_FALSE(drawnByTheMenu.empty()) << "the main menu draws the skins' pictures";

  ASSERT_TRUE(rig.SetUpStandardSong(GameMode::kVersus, 2));
  rig.Record().setup.autoplay = 1;
  rig.Movies().AddFile(rig.Record().setup.videoFile);
  StartSong();
  ASSERT_TRUE(Game()->CoversScreen()) << "the song's video covers the screen";
  rig.Frames(Frontend::MenuTextureParking::kCoveredFramesBeforeParking + 5);
  const std::vector<TextureHandle*> parked = rig.Manager().GetMenuTextureParking().Parked();
  size_t parkedBytes = 0;
  for (const TextureHandle* handle : parked) {
    EXPECT_TRUE(IsTextureParked(handle));
    for (const SkinPicture& p : before)
      if (p.handle == handle) parkedBytes += p.texels.size();
  }
  EXPECT_TRUE(IsTextureParked(rig.Manager().GetMenuBackground().GetTile(0))) << "the menu background's tiles";
  EXPECT_GT(parkedBytes, size_t{4} << 20) << parked.size() << " textures parked";
  for (const SkinPicture& p : before)
    if (IsTextureParked(p.handle))
      EXPECT_EQ(rig.Device().textures.count(p.id), 0u) << p.file << " is still on the device";
  rig.Device().ClearRecord();
  rig.Frame();
  ExpectNoDrawFromAMissingTexture(rig, "in the song");

  // The pointer stays: it shows the moment the mouse moves.
  Cursor* cursor = rig.Manager().GetCursor();
  ASSERT_NE(cursor, nullptr);
  for (ScreenEntity* entity : {&cursor->Normal(), &cursor->Alternate()}) {
    const auto* renderer = dynamic_cast<const TextureRenderer*>(entity->GetRenderer());
    ASSERT_TRUE(renderer && renderer->GetTexture());
    EXPECT_FALSE(IsTextureParked(renderer->GetTexture())) << "the pointer's images";
  }
  // The pause menu shows whole, from textures that were never parked.
  for (const char* name : {"pause_Shade", "pause_Button01", Frontend::kPauseHighlightNode}) {
    const auto* sprite = Node<glScene::Sprite>(name);
    ASSERT_TRUE(sprite && sprite->GetTexture()) << name;
    EXPECT_FALSE(IsTextureParked(sprite->GetTexture()->GetHandle())) << name;
  }
  OpenPauseMenu();
  ExpectPauseMenuDrawn(DrawFrame());
  ExpectNoDrawFromAMissingTexture(rig, "in the pause menu");
  Continue();

  // After the song: every picture is made again within a few frames, the same
  // texels as before, and nothing was drawn from a missing texture meanwhile.
  ASSERT_TRUE(rig.RunUntilScreen("FinalScoreBreakdown", kSongFrames + 200));
  for (int i = 0; i < 10; ++i) {
    rig.Device().ClearRecord();
    rig.Frame();
    ExpectNoDrawFromAMissingTexture(rig, "on the breakdown");
  }
  EXPECT_TRUE(rig.Manager().GetMenuTextureParking().Parked().empty());
  for (const SkinPicture& p : SkinPictures(rig)) {
    EXPECT_FALSE(IsTextureParked(p.handle)) << p.file;
    for (const SkinPicture& q : before)
      if (q.handle == p.handle) {
        EXPECT_TRUE(p.texels == q.texels) << p.file << " was made again differently";
      }
  }
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("MainMenu"));
  ASSERT_TRUE(rig.RunUntilScreen("MainMenu"));
  rig.Frames(30);
  rig.SetPointer(400, 300);  // the pointer, hidden while it rested over the song, shows again
  rig.Device().ClearRecord();
  rig.Frame();
  ExpectNoDrawFromAMissingTexture(rig, "on the main menu");
  for (const SkinPicture& p : drawnByTheMenu) {
    EXPECT_EQ(p.handle->boundScene, GetSceneCount()) << p.file << ": the main menu draws it as it did before the song";
    EXPECT_TRUE(rig.Device().textures.count(p.handle->texture)) << p.file;
  }
}

// The song's video and the menus' pictures were on the device at once until
// the video had covered the screen for half a second: the peak of a song's
// memory. Now the song gives them back as it opens, before its video makes
// its buffers: the background's tiles too when the video will cover the
// screen from its first picture, and only when a letterbox leaves the
// background showing beside the video are they kept; the pointer stays.
// Nothing it draws meanwhile is missing, and what it gave back stays given
// back until the video covers the screen.
class MenusPicturesAsTheSongOpens : public InGamePictures, public ::testing::WithParamInterface<bool> {};

TEST_P(MenusPicturesAsTheSongOpens, AreGivenBackBeforeTheSongsVideoOpens) {
  const bool letterbox = GetParam();
  if (letterbox) {
    rig.Device().Resize(1024, 768);
    SetScreenSize(1024, 768);
  }
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("MainMenu"));
  ASSERT_TRUE(rig.RunUntilScreen("MainMenu"));
  rig.Frames(30);
  rig.Device().ClearRecord();
  rig.Frame();
  const std::vector<SkinPicture> before = SkinPictures(rig);

  ASSERT_TRUE(rig.SetUpStandardSong(GameMode::kVersus, 2));
  rig.Record().setup.autoplay = 1;
  rig.Movies().AddFile(rig.Record().setup.videoFile);
  ASSERT_TRUE(rig.EnterWithSong("LyrvanGame"));
  // The first frame of the song's screen: it has opened its video, and the
  // video has covered the screen for a frame at most.
  const auto entered = [&] {
    const Frontend::Screen* current = rig.Manager().GetScreenManager().GetCurrentScreen();
    return current && current->GetName() == "LyrvanGame";
  };
  for (int i = 0; i < 200 && !entered(); ++i) rig.Frame();
  ASSERT_TRUE(entered());
  std::vector<const TextureHandle*> tiles;
  for (int i = 0; i < Frontend::MenuBackground::kTileCount; ++i)
    tiles.push_back(rig.Manager().GetMenuBackground().GetTile(i));
  size_t parkedBytes = 0, tilesParked = 0;
  std::vector<SkinPicture> parked;  // (what the pause menu shows stays)
  for (const SkinPicture& p : before) {
    const bool tile = std::find(tiles.begin(), tiles.end(), p.handle) != tiles.end();
    if (tile && IsTextureParked(p.handle)) ++tilesParked;
    if (tile && letterbox) {
      EXPECT_FALSE(IsTextureParked(p.handle)) << p.file << ": a tile shows beside the letterboxed video";
    } else if (IsTextureParked(p.handle)) {
      parkedBytes += p.texels.size();
      parked.push_back(p);
      EXPECT_EQ(rig.Device().textures.count(p.id), 0u) << p.file << " is still on the device";
    }
  }
  EXPECT_GT(parkedBytes, size_t{1} << 20) << parked.size() << " of the menus' pictures given back as the song opens";
  if (!letterbox) {
    EXPECT_EQ(tilesParked, std::count_if(before.begin(), before.end(),
                                         [&](const SkinPicture& p) {
                                           return std::find(tiles.begin(), tiles.end(), p.handle) != tiles.end();
                                         }))
        << "the tiles go before the video that covers them makes its buffers";
    EXPECT_GT(tilesParked, 0u);
  }
  for (int i = 0; i < 60 && !Game()->CoversScreen(); ++i) {
    rig.Device().ClearRecord();
    rig.Frame();
    ExpectNoDrawFromAMissingTexture(rig, "before the video covers the screen");
  }
  EXPECT_EQ(Game()->CoversScreen(), !letterbox) << "the song's video covers the screen unless a letterbox shows";
  for (const SkinPicture& p : parked)
    EXPECT_TRUE(IsTextureParked(p.handle)) << p.file << " was made again before the video covered the screen";
  rig.Frames(Frontend::MenuTextureParking::kCoveredFramesBeforeParking + 5);
  EXPECT_EQ(IsTextureParked(tiles[0]), !letterbox) << "the tiles, while the video covers them";
  rig.Device().ClearRecord();
  rig.Frame();
  ExpectNoDrawFromAMissingTexture(rig, "in the song");
}

INSTANTIATE_TEST_SUITE_P(Screens, MenusPicturesAsTheSongOpens, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Letterboxed") : std::string("Wide");
                         });

}  // namespace
