// The academy through the headless frontend: its registration with and
// without settings or songs, the title and menu, the microphone box, and the
// warm-up and lesson chains walked with scripted pass scores, with the
// progress bytes and the profile's award bits after each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/content_database.h"
#include "content/player_profile.h"
#include "frontend/flow/academy/academy_plan.h"
#include "frontend/flow/academy/academy_progress.h"
#include "frontend/flow/academy/academy_screens.h"
#include "frontend/flow/perform_action_screen.h"
#include "frontend/flow/video_screen.h"
#include "frontend/frontend_manager.h"
#include "frontend/game/lyrvan_game_screen.h"
#include "frontend/message_box.h"
#include "frontend/registry/academy_registration.h"
#include "frontend/registry/screen_table.h"
#include "frontend/song_play.h"
#include "frontend/sound_events.h"
#include "platform/fake/fake_movie.h"
#include "platform/fake/fake_render.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "scene/component.h"
#include "support/drawn_rects.h"
#include "support/frontend_rig.h"

namespace {

using platform::InputKey;
using testing_support::FrontendRig;

constexpr uint32_t kAlwaysFails = std::numeric_limits<uint32_t>::max();
constexpr int kChainFrames = 9000;  // more than any chain needs at the rig's pace

std::vector<std::string> AllChainNames() {
  std::vector<std::string> names;
  for (const Academy::Chain& chain : Academy::BuildAcademyPlan(1))
    for (const std::string& name : Academy::ChainScreenNames(chain)) names.push_back(name);
  return names;
}

// Every clip and song video opens; the songs run at ten video frames a rig
// frame's worth of song clock, so a short exercise takes about a hundred frames.
void PrepareMovies(FrontendRig& rig) {
  rig.Movies().defaults.rate = 10;
  rig.Movies().defaults.frameCount = 300;
  for (const Academy::Chain& chain : Academy::BuildAcademyPlan(1))
    for (const Academy::VideoStep& video : chain.videos) rig.Movies().AddFile(video.folder + "/en.vid");
}

Frontend::Screen* Find(FrontendRig& rig, const std::string& name) {
  return rig.Manager().GetScreenManager().FindScreen(name);
}

Frontend::AcademyMenuScreen* Menu(FrontendRig& rig) {
  return dynamic_cast<Frontend::AcademyMenuScreen*>(Find(rig, Academy::kAcademyMenuName));
}

bool EnterMenu(FrontendRig& rig) {
  return rig.Manager().GetScreenManager().GoToScreen(Academy::kAcademyMenuName) &&
         rig.RunUntilScreen(Academy::kAcademyMenuName);
}

std::vector<bool> EnabledItems(FrontendRig& rig) {
  std::vector<bool> enabled;
  for (int i = 0; i < Frontend::kAcademyMenuItems; ++i) enabled.push_back(Menu(rig)->IsItemEnabled(i));
  return enabled;
}

// --- Registration -----------------------------------------------------------------

TEST(AcademyRegistration, WithTheSettingsEveryChainScreenIsRegisteredAfterTheTable) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  const Frontend::ScreenManager& screens = rig.Manager().GetScreenManager();
  const int table = static_cast<int>(Frontend::GetScreenTable().size());
  const std::vector<std::string> names = AllChainNames();
  ASSERT_EQ(screens.GetScreenCount(), table + 1 + static_cast<int>(names.size()));
  EXPECT_EQ(screens.GetScreen(table)->GetName(), Academy::kAcademyMenuName);
  for (const std::string& name : names) EXPECT_NE(screens.FindScreen(name), nullptr) << name;
  // Each kind of step is made by its class and wired as the plan says.
  for (const Academy::Chain& chain : Academy::BuildAcademyPlan(1)) {
    for (const Academy::VideoStep& step : chain.videos) {
      auto* video = dynamic_cast<Frontend::VideoScreen*>(screens.FindScreen(step.name));
      ASSERT_NE(video, nullptr) << step.name;
      EXPECT_EQ(video->GetNextScreen(), step.next);
      EXPECT_EQ(video->GetBackScreen(), Academy::kAcademyMenuName);
    }
    for (const Academy::GameStep& step : chain.games) {
      auto* setup = dynamic_cast<Frontend::PerformActionScreen*>(screens.FindScreen(step.prefix + "Setup"));
      ASSERT_NE(setup, nullptr) << step.prefix;
      EXPECT_EQ(setup->GetNextScreen(), step.prefix + "Ingame");
      EXPECT_NE(dynamic_cast<Frontend::LyrvanGameScreen*>(screens.FindScreen(step.prefix + "Ingame")), nullptr);
    }
    for (const Academy::UnlockStep& step : chain.unlocks)
      EXPECT_NE(dynamic_cast<Frontend::PerformActionScreen*>(screens.FindScreen(step.name)), nullptr);
  }
}

// Regression: without its settings the academy's menu led to screens that
// were never made.
TEST(AcademyRegistration, WithoutTheSettingsOnlyTheMenuIsMadeAndItOffersNothing) {
  FrontendRig rig(LYRVAN_STAGE_DIR, {[](Frontend::ScreenManager& manager, const Frontend::ScreenWorld& world,
                                        std::vector<std::unique_ptr<Frontend::Screen>>& owned) {
                    Frontend::AcademySources sources;
                    sources.successScore = [](uint32_t*) { return false; };
                    return Frontend::RegisterAcademyScreens(manager, world, owned, sources);
                  }});
  const int table = static_cast<int>(Frontend::GetScreenTable().size());
  EXPECT_EQ(rig.Manager().GetScreenManager().GetScreenCount(), table + 1);
  for (const std::string& name : AllChainNames()) EXPECT_EQ(Find(rig, name), nullptr) << name;
  ASSERT_TRUE(EnterMenu(rig));
  EXPECT_EQ(EnabledItems(rig), std::vector<bool>(5, false));
  for (int item = 0; item < 5; ++item) {
    Menu(rig)->GetMenu().MoveHighlightTo(item);
    rig.Press(InputKey::Return);
    rig.Frames(20);
    EXPECT_EQ(rig.CurrentScreen(), Academy::kAcademyMenuName) << "item " << item;
  }
  // Back still leads out.
  rig.Press(InputKey::Escape);
  EXPECT_TRUE(rig.RunUntilScreen("SinglePlayer"));
}

// Regression: a song missing from the catalogue was used through a null
// record at start-up; now its chain is left out and its item is not offered.
TEST(AcademyRegistration, ASongTheCatalogueLacksLeavesOutItsChainOnly) {
  std::ifstream file(std::string(LYRVAN_STAGE_DIR) + "/content.xml");
  std::stringstream text;
  text << file.rdbuf();
  std::string xml = text.str();
  const size_t song = xml.find("<Song id=\"1003\"");
  ASSERT_NE(song, std::string::npos);
  xml.erase(song, xml.find("</Song>", song) + 7 - song);
  ContentDatabase content;
  ASSERT_TRUE(content.LoadFromText(xml));
  ASSERT_EQ(content.FindSong("1003"), nullptr);
  FrontendRig rig(LYRVAN_STAGE_DIR, {[&content](Frontend::ScreenManager& manager, const Frontend::ScreenWorld& world,
                                                std::vector<std::unique_ptr<Frontend::Screen>>& owned) {
                    Frontend::AcademySources sources;
                    sources.successScore = Academy::ReadSuccessScore;
                    Frontend::ScreenWorld lessons = world;
                    lessons.content = &content;
                    return Frontend::RegisterAcademyScreens(manager, lessons, owned, sources);
                  }});
  const std::vector<Academy::Chain> plan = Academy::BuildAcademyPlan(1);
  for (size_t c = 0; c < plan.size(); ++c)
    for (const std::string& name : Academy::ChainScreenNames(plan[c]))
      EXPECT_EQ(Find(rig, name) != nullptr, plan[c].title != "Pitch") << name;
  ASSERT_TRUE(EnterMenu(rig));
  EXPECT_EQ(EnabledItems(rig), (std::vector<bool>{true, false, true, true, true}));
}

// --- Title and menu ------------------------------------------------------------------

TEST(AcademyScreens, TheTitleLeadsThroughTheWelcomeToTheMenuWithEveryItemOpen) {
  Academy::ResetPlayerDataManager();
  FrontendRig rig(LYRVAN_STAGE_DIR);
  PrepareMovies(rig);
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen(Academy::kAcademyIntroName));
  ASSERT_TRUE(rig.RunUntilScreen(Academy::kAcademyIntroName));
  EXPECT_EQ(rig.Manager().GetMenuBackground().GetVideoFile(), Frontend::kAcademyMenuVideo);
  auto* info = dynamic_cast<glScene::Text*>(rig.FindNode(Frontend::kAcademyTitleInfoNode));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetText(), rig.Manager().StringByKey("FRONTEND_TitleScreen") + " " +
                                 rig.Manager().StringByKey("FRONTEND_InfobarBBtn") + " " +
                                 rig.Manager().StringByKey("FRONTEND_InfobarBack"));
  const size_t sounds = rig.Sounds().size();
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen(Academy::kAcademyIntroVideoName));
  EXPECT_EQ(rig.Sounds().size(), sounds + 1);
  EXPECT_EQ(rig.Sounds().back(), Frontend::SoundEvent::ProIntro);
  EXPECT_FALSE(rig.Manager().GetMenuBackground().IsEnabled());
  rig.Press(InputKey::Return);  // skip the welcome
  ASSERT_TRUE(rig.RunUntilScreen(Academy::kAcademyMenuName));
  EXPECT_EQ(EnabledItems(rig), std::vector<bool>(5, true)) << "every lesson is open from the first visit";
  EXPECT_TRUE(rig.Manager().GetMenuBackground().IsEnabled());
  // Back: to the single-player menu, with the skin's own menu video again.
  rig.Press(InputKey::Escape);
  ASSERT_TRUE(rig.RunUntilScreen("SinglePlayer"));
  EXPECT_NE(rig.Manager().GetMenuBackground().GetVideoFile(), Frontend::kAcademyMenuVideo);
}

TEST(AcademyScreens, ALockedLessonIsNotOffered) {
  Academy::ResetPlayerDataManager();
  Academy::GetPlayerDataManager().SetByte(Academy::PlayerDataManager::LockByte(3), 1);
  FrontendRig rig(LYRVAN_STAGE_DIR);
  ASSERT_TRUE(EnterMenu(rig));
  EXPECT_EQ(EnabledItems(rig), (std::vector<bool>{true, true, true, false, true}));
  Menu(rig)->GetMenu().MoveHighlightTo(3);
  rig.Press(InputKey::Return);
  rig.Frames(20);
  EXPECT_EQ(rig.CurrentScreen(), Academy::kAcademyMenuName);
  Academy::ResetPlayerDataManager();
}

struct MicrophoneCase {
  const char* name;
  int answer;
  bool plugInFirst;
  const char* returnScreen;
  const char* expected;
};

class AcademyMicrophone : public testing::TestWithParam<MicrophoneCase> {};

TEST_P(AcademyMicrophone, TheMenuAsksForMicrophoneOne) {
  const MicrophoneCase& c = GetParam();
  FrontendRig rig(LYRVAN_STAGE_DIR);
  rig.Manager().SetReturnScreen(c.returnScreen);
  rig.SetMicrophoneConnected(0, false);
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen(Academy::kAcademyMenuName));
  for (int i = 0; i < 300 && !rig.ShowingBox(); ++i) rig.Frame();
  ASSERT_NE(rig.ShowingBox(), nullptr);
  EXPECT_EQ(rig.ShowingBox()->GetText(), rig.Manager().StringByKey(Frontend::kInsertMicrophoneKey));
  EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{rig.Manager().StringById(Frontend::kRetryLabelId),
                                                       rig.Manager().StringById(Frontend::kQuitLabelId)}));
  if (c.plugInFirst) rig.SetMicrophoneConnected(0, true);
  ASSERT_TRUE(rig.AnswerBox(c.answer));
  rig.Frames(30);
  EXPECT_TRUE(rig.RunUntilScreen(c.expected, 120)) << rig.CurrentScreen();
  // Retrying with the microphone still out asks again; plugged in, the menu
  // stays, and the press that answered chose nothing in it.
  if (c.answer == 0) EXPECT_EQ(rig.ShowingBox() != nullptr, !c.plugInFirst);
}

INSTANTIATE_TEST_SUITE_P(Answers, AcademyMicrophone,
                         testing::Values(MicrophoneCase{"RetryPluggedIn", 0, true, "SinglePlayer", "AcademyMenu"},
                                         MicrophoneCase{"RetryStillOut", 0, false, "SinglePlayer", "AcademyMenu"},
                                         MicrophoneCase{"LeaveToTheReturnScreen", 1, false, "QuickPlay", "QuickPlay"},
                                         MicrophoneCase{"LeaveWithoutAReturnScreen", 1, false, "", "SinglePlayer"}),
                         [](const testing::TestParamInfo<MicrophoneCase>& info) {
                           return std::string(info.param.name);
                         });

// --- Chains --------------------------------------------------------------------------

class AcademyChain : public testing::Test {
 protected:
  void SetUp() override {
    Academy::ResetPlayerDataManager();
    PlayerProfile::Get().Reset();
    PrepareMovies(rig);
  }
  void TearDown() override { Academy::ResetPlayerDataManager(); }

  // The graded game of that prefix passes or fails whatever is sung.
  void Script(const std::string& prefix, bool pass) {
    auto* game = dynamic_cast<Frontend::LyrvanGameScreen*>(Find(rig, prefix + "Ingame"));
    ASSERT_NE(game, nullptr) << prefix;
    game->SetPassScore(pass ? 0 : kAlwaysFails);
  }

  // From the academy menu, the chain of the item, each clip skipped once it
  // shows, until the menu comes back; the screens passed, action screens left out.
  std::vector<std::string> Walk(int item) {
    EXPECT_TRUE(EnterMenu(rig));
    from_ = rig.Trace().size();
    Menu(rig)->GetMenu().MoveHighlightTo(item);
    rig.Press(InputKey::Return);
    EXPECT_TRUE(rig.RunUntilScreen(Academy::kMenuTargets[item]));
    // The lesson's clips play alone, without the menu's video under them.
    EXPECT_FALSE(rig.Manager().GetMenuBackground().IsEnabled());
    for (int i = 0; i < kChainFrames; ++i) {
      Frontend::Screen* current = rig.Manager().GetScreenManager().GetCurrentScreen();
      if (auto* game = dynamic_cast<Frontend::LyrvanGameScreen*>(current); game && game->GetSongPlay())
        lastSung_ = game->GetSongPlay()->game.setup;
      if (current && current->GetName() == Academy::kAcademyMenuName &&
          current->GetState() == Frontend::ScreenState::Active)
        break;
      auto* video = dynamic_cast<Frontend::VideoScreen*>(current);
      if (video && video->GetState() == Frontend::ScreenState::Active)
        rig.Press(InputKey::Return);
      else
        rig.Frame();
    }
    std::vector<std::string> shown;
    for (size_t i = from_; i < rig.Trace().size(); ++i)
      if (!dynamic_cast<Frontend::PerformActionScreen*>(Find(rig, rig.Trace()[i]))) shown.push_back(rig.Trace()[i]);
    return shown;
  }
  bool Visited(const std::string& name) const { return rig.Visited(name, from_); }
  uint32_t Awards() const { return PlayerProfile::Get().GetAwardBits(); }
  std::vector<int> Bytes() const {
    const auto& bytes = Academy::GetPlayerDataManager().Bytes();
    return std::vector<int>(bytes.begin(), bytes.end());
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
  size_t from_ = 0;
  GameSetup lastSung_;  // the set-up of the last game the walk saw sung
};

TEST_F(AcademyChain, APassOnTheFirstAttemptSkipsTheSecondAndFailingBothOfPartTwoStillUnlocks) {
  // Accuracy's lock set by hand: finishing Pitch clears it.
  Academy::GetPlayerDataManager().SetByte(Academy::PlayerDataManager::LockByte(2), 1);
  Script("PitchPart1ProperAttempt1", true);
  Script("PitchPart2ProperAttempt1", false);
  Script("PitchPart2ProperAttempt2", false);
  const std::vector<std::string> expected = {
      "PitchIntro", "PitchPart1CheatIngame",          "PitchYouGo1", "PitchPart1ProperAttempt1Ingame",
      "PitchWin",   "PitchPart2CheatIngame",          "PitchYouGo2", "PitchPart2ProperAttempt1Ingame",
      "PitchLose2", "PitchPart2ProperAttempt2Ingame", "PitchFail2",  "AcademyMenu"};
  EXPECT_EQ(Walk(1), expected);
  EXPECT_TRUE(Visited("PitchUnlockNext"));
  EXPECT_EQ(Bytes(), (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Awards(), 1u << (kAwardAcademyWarmUps + 1));
  // The academy's games sang in mode 3 with the lesson's strings.
  const GameSetup& setup = lastSung_;
  EXPECT_EQ(setup.gameMode, GameMode::kAcademyLesson);
  EXPECT_EQ(setup.songId, "1003");
  EXPECT_EQ(setup.academyTitleStringId, 92);
  EXPECT_EQ(setup.academyPartStringId, 89);
  EXPECT_EQ(EnabledItems(rig), std::vector<bool>(5, true));
  EXPECT_TRUE(rig.Manager().GetMenuBackground().IsEnabled());
}

TEST_F(AcademyChain, AFailedFirstAttemptGivesASecondAndTheLastLessonGivesTheCoursesAward) {
  Script("HarmonyPart1ProperAttempt1", false);
  Script("HarmonyPart1ProperAttempt2", false);
  Script("HarmonyPart2ProperAttempt1", true);
  const std::vector<std::string> expected = {
      "HarmonyIntro",  "HarmonyPart1CheatIngame",          "HarmonyYouGo1", "HarmonyPart1ProperAttempt1Ingame",
      "HarmonyLose",   "HarmonyPart1ProperAttempt2Ingame", "HarmonyFail",   "HarmonyPart2CheatIngame",
      "HarmonyYouGo2", "HarmonyPart2ProperAttempt1Ingame", "HarmonyWin2",   "AcademyMenu"};
  EXPECT_EQ(Walk(4), expected);
  EXPECT_TRUE(Visited("HarmonyUnlockNext"));
  EXPECT_EQ(Bytes(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(Awards(), (1u << (kAwardAcademyWarmUps + 4)) | (1u << kAwardAcademyHarmony));
}

TEST_F(AcademyChain, TheWarmUpsAlwaysRunBothGradedAttemptsAndUnlockPitch) {
  Academy::GetPlayerDataManager().SetByte(Academy::PlayerDataManager::LockByte(1), 1);
  for (int n = 1; n <= 4; ++n) {
    const std::string p = "WarmUpEx" + std::to_string(n);
    Script(p + "Part1Proper1", n != 2);  // exercise 2's first attempt fails
    Script(p + "Part1Proper2", n == 3);  // the second attempt decides nothing
  }
  std::vector<std::string> expected;
  for (int n = 1; n <= 4; ++n) {
    const std::string p = "WarmUpEx" + std::to_string(n);
    for (const char* step :
         {"Intro", "Part1CheatIngame", "YouGo", "Part1Proper1Ingame", n == 2 ? "Lose" : "Win", "Part1Proper2Ingame"})
      expected.push_back(p + step);
  }
  expected.push_back("WarmUpOutro");
  expected.push_back("AcademyMenu");
  EXPECT_EQ(Walk(0), expected);
  EXPECT_TRUE(Visited("UnlockPitch"));
  EXPECT_EQ(Bytes(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Awards(), 1u << kAwardAcademyWarmUps);
  const GameSetup& setup = lastSung_;
  EXPECT_EQ(setup.songId, "1014");
  EXPECT_EQ(setup.academyTitleStringId, 87);
  EXPECT_EQ(setup.academyPartStringId, 91);
}

// --- Data -----------------------------------------------------------------------------

TEST(AcademyData, EveryClipAndSongTheChainsNameIsShipped) {
  namespace fs = std::filesystem;
  const fs::path game = LYRVAN_STAGE_DIR;
  EXPECT_TRUE(fs::exists(game / Academy::kSettingsFile));
  EXPECT_TRUE(fs::exists(game / Frontend::kAcademyMenuVideo));
  EXPECT_TRUE(fs::exists(game / "songs/Academy/AC_MAIN/INTRO_1/en.vid"));
  EXPECT_TRUE(fs::exists(game / "songs/Academy/AC_MAIN/INTRO_1/ru.vid"));
  FrontendRig rig(LYRVAN_STAGE_DIR);
  const ContentDatabase* content = GetContentDatabase();
  ASSERT_NE(content, nullptr);
  bool academySeen = false;
  for (int i = 0; i < content->GetSongCount(); ++i) {
    // The academy's songs follow every standard song.
    const bool academy = std::stoi(content->GetSong(i)->id) >= 1000;
    EXPECT_TRUE(academy || !academySeen) << content->GetSong(i)->id;
    academySeen = academySeen || academy;
  }
  for (const Academy::Chain& chain : Academy::BuildAcademyPlan(1)) {
    for (const Academy::VideoStep& video : chain.videos)
      EXPECT_TRUE(fs::exists(game / (video.folder + "/en.vid"))) << video.folder;
    for (const Academy::GameStep& step : chain.games) {
      GameSetup setup;
      std::string missing;
      ASSERT_TRUE(Academy::MakeGameSetup(*content, step, &setup, &missing)) << missing;
      EXPECT_TRUE(fs::exists(game / setup.videoFile)) << setup.videoFile;
      EXPECT_TRUE(fs::exists(game / setup.trackFile[0])) << setup.trackFile[0];
    }
  }
}

// --- The look of a lesson's clip ------------------------------------------------------

struct Quad {
  float x0, y0, x1, y1;  // layout units
  platform::RenderTextureId texture;
};

// Every quad of the last frame but the clip's picture, in drawing order.
std::vector<Quad> DrawnQuads(FrontendRig& rig) {
  std::vector<Quad> quads;
  for (const testing_support::DrawnRect& r : testing_support::DrawnRects(rig.Device()))
    if (!r.video && r.Alpha() > 0) quads.push_back({r.left, r.top, r.right, r.bottom, r.texture});
  return quads;
}

int Letters(const std::string& utf8) {
  int count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80 && c != ' ';
  return count;
}

// The brightest a texture can make what it covers: its lightest texel's
// colour times its opacity, 0..1.
float Lightest(FrontendRig& rig, const TextureHandle* texture) {
  if (!texture) return 0.0f;
  const auto found = rig.Device().textures.find(texture->texture);
  if (found == rig.Device().textures.end()) return 0.0f;
  float lightest = 0.0f;
  const std::vector<uint8_t>& t = found->second.texels;
  for (size_t i = 0; i + 3 < t.size(); i += 4)
    lightest = std::max(lightest, std::max({t[i], t[i + 1], t[i + 2]}) / 255.0f * (t[i + 3] / 255.0f));
  return lightest;
}

// Fault: a lesson's clip drew its info bar as light plates with a white strip,
// its key hint in black across the strip's edge and the band's, and its
// caption in the built-in font, unlike every other screen. Now: the caption
// in the title font, the hint in the hint font inside the dark band every
// screen has, no edge across it, and nothing light in the bar.
TEST(AcademyLook, ALessonsClipShowsItsCaptionAndHintAsEveryScreenDoes) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  PrepareMovies(rig);
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("PitchIntro"));
  ASSERT_TRUE(rig.RunUntilScreen("PitchIntro"));
  rig.Frames(10);  // the clip opened
  rig.Device().ClearRecord();
  rig.Frame();
  Font* title = rig.Manager().SkinFont("fonts/title.fnt");
  Font* small = rig.Manager().SkinFont("fonts/small.fnt");
  ASSERT_TRUE(title && title->page && small && small->page);
  const std::string caption = rig.Manager().StringById(92);
  const std::string hint = rig.Manager().StringById(97);
  std::vector<Quad> captionGlyphs, hintGlyphs;
  const std::vector<Quad> quads = DrawnQuads(rig);
  for (const Quad& q : quads) {
    if (q.y0 >= 25.0f && q.y1 <= 200.0f && q.texture != title->page->texture && q.x1 - q.x0 < 100.0f)
      ADD_FAILURE() << "a caption letter in another font at " << q.x0 << ", " << q.y0;
    if (q.texture == title->page->texture && q.y0 < 200.0f) captionGlyphs.push_back(q);
    if (q.texture == small->page->texture && q.y0 > 700.0f) hintGlyphs.push_back(q);
  }
  EXPECT_GE(int(captionGlyphs.size()), Letters(caption)) << caption;
  ASSERT_GE(int(hintGlyphs.size()), Letters(hint)) << hint;
  float top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f;
  for (const Quad& g : hintGlyphs) {
    top = std::min(top, g.y0), bottom = std::max(bottom, g.y1);
    left = std::min(left, g.x0), right = std::max(right, g.x1);
  }
  // Inside the shared band (from y 880) and on the screen.
  EXPECT_GE(top, 880.0f);
  EXPECT_LE(bottom, 960.0f);
  // No edge of anything drawn crosses the hint's letters.
  for (const Quad& q : quads) {
    if (q.texture == small->page->texture || q.texture == title->page->texture) continue;
    if (q.x1 <= left || q.x0 >= right) continue;
    for (float edge : {q.y0, q.y1})
      EXPECT_FALSE(edge > top + 0.5f && edge < bottom - 0.5f) << "an edge at y " << edge << " across the hint";
  }
  // The bar's pieces are dark: nothing they draw is lighter than a dim grey.
  for (const char* name : Frontend::kInfoBarTextures) {
    TextureHandle* texture = LoadTexture(name);
    EXPECT_LE(Lightest(rig, texture), 0.2f) << name;
    ReleaseTexture(texture);
  }
}

}  // namespace
