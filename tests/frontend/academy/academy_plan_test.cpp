// The academy's plan, its settings, its actions and its registration, without
// walking the screens.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/content_database.h"
#include "content/player_profile.h"
#include "frontend/flow/academy/academy_actions.h"
#include "frontend/flow/academy/academy_plan.h"
#include "frontend/flow/academy/academy_progress.h"
#include "frontend/frontend_manager.h"
#include "frontend/song_play.h"
#include "support/frontend_rig.h"

namespace {

using testing_support::FrontendRig;

// Builds the plan with a pass score of 500 and checks it as one graph: five chains, each screen
// name used once, each chain opening at its menu target, and each next or fail link landing on a
// plan screen or the academy menu.
TEST(AcademyPlan, NamesAreUniqueAndEveryRoadLeadsToAScreenOfThePlanOrTheMenu) {
  const std::vector<Academy::Chain> plan = Academy::BuildAcademyPlan(500);
  ASSERT_EQ(plan.size(), 5u);
  // names keeps unique screen names while count counts every occurrence, so any duplicate shows as
  // names.size() falling below count.
  std::set<std::string> names;
  size_t count = 0;
  for (const Academy::Chain& chain : plan)
    for (const std::string& name : Academy::ChainScreenNames(chain)) {
      names.insert(name);
      ++count;
    }
  // 42 warm-up screens and 22 for each lesson, every name once.
  EXPECT_EQ(count, 42u + 4u * 22u);
  EXPECT_EQ(names.size(), count);
  // The i-th chain must start at the i-th menu target, and that target must be one of the plan's
  // own screens, so each menu entry opens a chain that exists.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(plan[size_t(i)].firstScreen, Academy::kMenuTargets[i]);
    EXPECT_TRUE(names.count(Academy::kMenuTargets[i]));
  }
  // A link is good if it names the academy menu or any screen collected above; the menu is allowed
  // because it belongs to no chain.
  auto known = [&](const std::string& name) { return name == Academy::kAcademyMenuName || names.count(name) > 0; };
  for (const Academy::Chain& chain : plan) {
    for (const auto& v : chain.videos) EXPECT_TRUE(known(v.next)) << v.name << " -> " << v.next;
    for (const auto& g : chain.games) {
      EXPECT_TRUE(known(g.next)) << g.prefix << " -> " << g.next;
      EXPECT_TRUE(known(g.fail)) << g.prefix << " -> " << g.fail;
      // A demonstration sings itself and always goes on.
      if (g.autoplay) {
        EXPECT_EQ(g.passScore, 0u);
        EXPECT_EQ(g.next, g.fail);
      } else {
        EXPECT_EQ(g.passScore, 500u);
      }
    }
    for (const auto& u : chain.unlocks) EXPECT_TRUE(known(u.next));
  }
}

// ReadSuccessScoreFromText returns true only when settings.successScore is a non-negative number;
// on success it writes the score truncated, and clamped to the largest uint32_t, so 1234.9 reads
// as 1234 and 1e12 as 4294967295.
TEST(AcademyPlan, TheSuccessScoreIsReadOrTheLessonsAreNotBuilt) {
  struct Case {
    const char* script;
    bool read;
    uint32_t score;
  };
  const Case cases[] = {
      {"settings = { successScore = 400000 }", true, 400000},
      {"settings = { successScore = 1234.9 }", true, 1234},  // truncated toward zero
      {"settings = { successScore = 0 }", true, 0},
      {"settings = { successScore = 1e12 }", true, std::numeric_limits<uint32_t>::max()},
      {"settings = { successScore = -5 }", false, 0},
      {"settings = { }", false, 0},
      {"settings = 7", false, 0},
      {"other = { successScore = 5 }", false, 0},
      {"settings = { successScore = ", false, 0},  // a broken script
  };
  for (const Case& c : cases) {
    uint32_t score = 0;
    EXPECT_EQ(Academy::ReadSuccessScoreFromText(c.script, "academy/settings.lua", &score), c.read) << c.script;
    // The score is compared only when the read succeeds; what a failed read leaves in it is not
    // checked.
    if (c.read) EXPECT_EQ(score, c.score) << c.script;
  }
}

// Each case performs one unlock on fresh progress and checks every byte: set 0 marks byte 0 and
// set k from 1 to 4 marks byte 2k-1, so set 3 marks byte 5; clear k from 1 to 4 zeroes lock byte
// 2k, so clear 2 zeroes byte 4; set 7 and clears 0 and 5 touch nothing, and only set 4 gives
// kAwardAcademyHarmony.
TEST(AcademyUnlockAction, SetsCompletionBytesClearsLocksAndAwardsTheLastLesson) {
  struct Case {
    int set, clear;
    std::vector<int> setBytes;  // completion bytes set
    int clearedByte;            // -1: none
    bool award;
  };
  const Case cases[] = {
      {0, 1, {0}, 2, false}, {1, 2, {1}, 4, false}, {2, 3, {3}, 6, false},
      {3, 4, {5}, 8, false}, {4, 5, {7}, -1, true}, {7, 0, {}, -1, false},
  };
  for (const Case& c : cases) {
    // The profile is reset per case so the award from the set-4 case cannot carry into the set-7
    // case after it.
    PlayerProfile::Get().Reset();
    Academy::PlayerDataManager progress;
    // Locks set beforehand, so a clear shows.
    for (int k = 1; k <= 4; ++k) progress.SetByte(Academy::PlayerDataManager::LockByte(k), 1);
    Frontend::ScreenWorld world;
    world.profile = &PlayerProfile::Get();
    std::shared_ptr<Frontend::SongPlay> play;
    // The action gets this local progress object rather than the shared one, so cases stay
    // independent, and it is given an empty play pointer.
    Academy::AcademyUnlockAction(c.set, c.clear, &progress).Perform(world, play);
    for (int b = 0; b < Academy::kProgressBytes; ++b) {
      // Even bytes above zero are the lock bytes set to 1 above; a byte is expected set when it is
      // such a lock not cleared here, or a completion byte this case sets.
      const bool lock = b > 0 && b % 2 == 0;
      bool expected = lock ? b != c.clearedByte : false;
      for (int s : c.setBytes) expected = expected || b == s;
      EXPECT_EQ(progress.GetByte(b), expected ? 1 : 0) << "set " << c.set << " clear " << c.clear << " byte " << b;
    }
    EXPECT_EQ((PlayerProfile::Get().GetAwardBits() >> kAwardAcademyHarmony) & 1u, c.award ? 1u : 0u);
  }
  // Resets the shared manager so later tests start from the all-open state checked below.
  Academy::ResetPlayerDataManager();
}

// After a reset the shared progress is all zeros and no lesson from 1 to 4 is locked; here both
// LoadProgress and SaveProgress report failure.
TEST(AcademyProgress, StartsWithEveryLessonOpen) {
  Academy::ResetPlayerDataManager();
  for (int b = 0; b < Academy::kProgressBytes; ++b) EXPECT_EQ(Academy::GetPlayerDataManager().GetByte(b), 0);
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(Academy::GetPlayerDataManager().IsLessonLocked(k));
  EXPECT_FALSE(Academy::GetPlayerDataManager().LoadProgress());
  EXPECT_FALSE(Academy::GetPlayerDataManager().SaveProgress());
}

// The set-up a game step writes, on the staged catalogue, and the play Perform
// starts with it.
TEST(SetupGameAction, StartsAPlayOfTheStepsGameWithNothingOfTheOneBefore) {
  // The rig is built on the staged data directory, and the next assertion needs it to have made a
  // content database available for MakeGameSetup to read.
  FrontendRig rig(LYRVAN_STAGE_DIR);
  const ContentDatabase* content = GetContentDatabase();
  ASSERT_NE(content, nullptr);
  struct Case {
    const char* song;
    bool autoplay;
    int title, part;
  };
  // Each case pairs a song id with the title and part string ids the setup must carry through,
  // mixing demonstrations (autoplay) with sung steps.
  const Case cases[] = {{"1002", true, 92, 88},
                        {"1003", false, 92, 89},
                        {"1009", false, 95, 89},
                        {"1011", true, 87, 88},
                        {"1014", false, 87, 91}};
  for (const Case& c : cases) {
    Academy::GameStep step;
    step.prefix = "X";
    step.songId = c.song;
    step.titleId = c.title;
    step.partId = c.part;
    step.autoplay = c.autoplay;
    GameSetup made;
    std::string missing;
    // missing names what the catalogue lacked, so a failing case says which record is absent.
    ASSERT_TRUE(Academy::MakeGameSetup(*content, step, &made, &missing)) << missing;
    // The play handed in: a gig's flag, a team's block and an old result.
    auto before = std::make_shared<Frontend::SongPlay>();
    GameRecord& current = before->game;
    current.setup = GameSetup();
    current.setup.gig = 1;
    current.setup.teamNames[0] = "Larks";
    current.setup.teamSize[1] = 3;
    current.setup.currentSinger[1] = 2;
    current.setup.playerCount = 2;
    current.setup.difficulty[0] = Difficulty::kHard;
    current.results.player[0].SetTotal(999.0f);
    current.results.player[0].SetSongId("1");
    current.results.player[1].SetTotal(5.0f);
    Academy::SetupGameAction action(made);
    std::shared_ptr<Frontend::SongPlay> play = before;
    // play is passed by reference and comes back pointing at a new SongPlay while before still
    // holds the old one, which lets the next check compare pointers.
    action.Perform(rig.Manager().GetScreenWorld(), play);
    ASSERT_NE(play, nullptr);
    EXPECT_NE(play, before) << "a lesson's game is a play of its own";
    const GameSetup& now = play->game.setup;
    EXPECT_EQ(now.gameMode, GameMode::kAcademyLesson);
    EXPECT_EQ(now.playerCount, 1);
    EXPECT_EQ(now.autoplay, c.autoplay ? 1 : 0);
    EXPECT_EQ(now.songId, c.song);
    // Both paths are built from the song id under songs/Academy/AC_SONGS/, so song 1009 gives
    // 1009.vid and 1009.xml there.
    EXPECT_EQ(now.videoFile, std::string("songs/Academy/AC_SONGS/") + c.song + ".vid");
    EXPECT_EQ(now.trackFile[0], std::string("songs/Academy/AC_SONGS/") + c.song + ".xml");
    EXPECT_EQ(now.academyTitleStringId, c.title);
    EXPECT_EQ(now.academyPartStringId, c.part);
    // Every case expects one player on easy, whatever the old play held.
    EXPECT_EQ(now.difficulty[0], Difficulty::kEasy);
    // Nothing of the play before: no gig, no team.
    EXPECT_EQ(now.gig, 0);
    EXPECT_TRUE(now.teamNames[0].empty());
    EXPECT_EQ(now.teamSize[1], 0);
    EXPECT_EQ(now.currentSinger[1], 0);
    for (const ScoreRecord& record : play->game.results.player) {
      EXPECT_EQ(record.GetTotal(), 0.0f);
      EXPECT_TRUE(record.GetSongId().empty());
      EXPECT_TRUE(record.GetText().empty());
    }
    // The action's own copy keeps every field it was made with.
    EXPECT_EQ(action.GetRecord().setup.songId, c.song);
  }
}

// MakeGameSetup fails and names the gap when the Song row, its SongData or its AV video record is
// absent: 1002 has a video but no SongData, 1003 has SongData but an av_id that matches nothing,
// 1005 has no Song row, and 1004 repeats 1002's gap.
TEST(SetupGameAction, AStepWhoseSongTheCatalogueLacksMakesNoSetUp) {
  ContentDatabase content;
  ASSERT_TRUE(
      content.LoadFromText("<Content><SongData_table><SongData id=\"1003\" filename=\"a.xml\"/></SongData_table>"
                           "<AV_table><AV id=\"v\" video_filename=\"v.vid\"/></AV_table>"
                           "<Song_table><Song id=\"1002\" av_id=\"v\"/><Song id=\"1003\" av_id=\"none\"/>"
                           "<Song id=\"1004\" av_id=\"v\"/></Song_table></Content>"));
  struct Case {
    const char* song;
    const char* missing;
  };
  for (const Case& c :
       {Case{"1002", "SongData"}, Case{"1003", "video"}, Case{"1005", "song 1005"}, Case{"1004", "SongData"}}) {
    Academy::GameStep step;
    step.songId = c.song;
    GameSetup setup;
    std::string missing;
    EXPECT_FALSE(Academy::MakeGameSetup(content, step, &setup, &missing)) << c.song;
    // Only a substring is matched, so the wording around the missing record's name may change
    // freely.
    EXPECT_NE(missing.find(c.missing), std::string::npos) << missing;
  }
}

}  // namespace
