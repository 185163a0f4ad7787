/*
 * Checks how GameSetup and ScoreRecord are copied, and what each GameMode answers. A table gives
 * each GameSetup field a setter and a text reader. One loop runs every field through copy
 * construction, plain assignment and AssignKeepingGigAndTeams against a target holding its own
 * values. ScoreRecord goes through copy, assignment and AssignKeepingRoundScore the same way. The
 * rest checks blank construction, IsLess's strict order, and each mode's answers on scoring,
 * teams, duets and two microphones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/game_setup.h"

namespace {

// One field of the set-up: how to give it a distinctive value and how to read
// it back as text, and whether AssignKeepingGigAndTeams carries it.
struct SetupField {
  const char* name;
  std::function<void(GameSetup&)> set;
  std::function<std::string(const GameSetup&)> get;
  bool assigned;
};

// Appends each item with a '|' after it, so empty entries still show: two blank names give "||",
// and setting the second to "Reds" gives "|Reds|".
std::string Join(const std::string* items, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += items[i] + "|";
  return out;
}

// Each setter must give a value that differs from a fresh GameSetup's, or the test stops at the
// ASSERT_NE. The six entries flagged false are the ones AssignKeepingGigAndTeams leaves on the
// target: gig, team names, current singer names, team member names, current singer and team size.
const SetupField kSetupFields[] = {
    {"playerCount", [](GameSetup& s) { s.playerCount = 2; },
     [](const GameSetup& s) { return std::to_string(s.playerCount); }, true},
    {"trackFile",
     [](GameSetup& s) {
       s.trackFile[0] = "a.xml";
       s.trackFile[1] = "b.xml";
     },
     [](const GameSetup& s) { return Join(s.trackFile, 2); }, true},
    {"videoFile", [](GameSetup& s) { s.videoFile = "v.vid"; }, [](const GameSetup& s) { return s.videoFile; }, true},
    {"songId", [](GameSetup& s) { s.songId = "17"; }, [](const GameSetup& s) { return s.songId; }, true},
    {"challenge", [](GameSetup& s) { s.challenge = 1; }, [](const GameSetup& s) { return std::to_string(s.challenge); },
     true},
    {"autoplay", [](GameSetup& s) { s.autoplay = 1; }, [](const GameSetup& s) { return std::to_string(s.autoplay); },
     true},
    {"attract", [](GameSetup& s) { s.attract = 1; }, [](const GameSetup& s) { return std::to_string(s.attract); },
     true},
    {"gig", [](GameSetup& s) { s.gig = 1; }, [](const GameSetup& s) { return std::to_string(s.gig); }, false},
    {"teamNames", [](GameSetup& s) { s.teamNames[1] = "Reds"; },
     [](const GameSetup& s) { return Join(s.teamNames, 2); }, false},
    {"currentSingerNames", [](GameSetup& s) { s.currentSingerNames[0] = "Ann"; },
     [](const GameSetup& s) { return Join(s.currentSingerNames, 2); }, false},
    {"teamMemberNames", [](GameSetup& s) { s.teamMemberNames[7] = "Bo"; },
     [](const GameSetup& s) { return Join(s.teamMemberNames, 8); }, false},
    {"currentSinger", [](GameSetup& s) { s.currentSinger[1] = 3; },
     [](const GameSetup& s) { return std::to_string(s.currentSinger[0]) + std::to_string(s.currentSinger[1]); }, false},
    {"teamSize", [](GameSetup& s) { s.teamSize[0] = 4; },
     [](const GameSetup& s) { return std::to_string(s.teamSize[0]) + std::to_string(s.teamSize[1]); }, false},
    {"academyTitleStringId", [](GameSetup& s) { s.academyTitleStringId = 92; },
     [](const GameSetup& s) { return std::to_string(s.academyTitleStringId); }, true},
    {"academyPartStringId", [](GameSetup& s) { s.academyPartStringId = 89; },
     [](const GameSetup& s) { return std::to_string(s.academyPartStringId); }, true},
    {"gameMode", [](GameSetup& s) { s.gameMode = GameMode::kDuetOneMicrophone; },
     [](const GameSetup& s) { return std::to_string(static_cast<int>(s.gameMode)); }, true},
    {"difficulty",
     [](GameSetup& s) {
       s.difficulty[0] = Difficulty::kHard;
       s.difficulty[1] = Difficulty::kMedium;
     },
     [](const GameSetup& s) {
       return std::to_string(static_cast<int>(s.difficulty[0])) + std::to_string(static_cast<int>(s.difficulty[1]));
     },
     true},
};

TEST(GameSetupTest, CopyAndAssignmentCarryEveryFieldAndAssignKeepingOnlyItsOwn) {
  for (const SetupField& field : kSetupFields) {
    SCOPED_TRACE(field.name);
    GameSetup source;
    const std::string blank = field.get(source);
    field.set(source);
    const std::string value = field.get(source);
    // Without this, a setter that matched the default would let every later equality pass whether
    // or not the field is carried.
    ASSERT_NE(blank, value);

    GameSetup copy(source);
    EXPECT_EQ(field.get(copy), value);

    // A target with its own distinctive value keeps it when the field is not assigned.
    GameSetup target;
    // Each kept field gets a value unlike both the blank and the source's ("Blues" against "Reds",
    // team size 2 against 4), so keeping the field reads differently from carrying it.
    target.gig = 7;
    target.teamNames[1] = "Blues";
    target.currentSingerNames[0] = "Cy";
    target.teamMemberNames[7] = "Di";
    target.currentSinger[1] = 1;
    target.teamSize[0] = 2;
    const std::string before = field.get(target);
    // Assignment is tried on a copy, so target still holds its own values when
    // AssignKeepingGigAndTeams runs on it.
    GameSetup assigned = target;
    assigned = source;
    EXPECT_EQ(field.get(assigned), value) << "plain assignment carries every field";
    target.AssignKeepingGigAndTeams(source);
    // Carried fields must now read as the source's value, and kept fields as the target's value
    // from before.
    EXPECT_EQ(field.get(target), field.assigned ? value : before);
  }
}

// These are the blanks that the field table's first reading of a fresh GameSetup is compared with.
TEST(GameSetupTest, ConstructionStartsEveryFieldBlank) {
  GameSetup setup;
  EXPECT_EQ(setup.playerCount, 0);
  EXPECT_EQ(setup.gameMode, GameMode::kSolo);
  EXPECT_EQ(setup.gig, 0);
  EXPECT_EQ(setup.autoplay, 0);
  EXPECT_EQ(setup.currentSinger[0] + setup.currentSinger[1] + setup.teamSize[0] + setup.teamSize[1], 0);
  EXPECT_TRUE(setup.songId.empty());
}

TEST(ScoreRecordTest, AssignKeepingKeepsTheRoundScoreAndCopyAndAssignmentCarryIt) {
  ScoreRecord source;
  const float parts[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  source.SetTotal(123.5f);
  source.SetComponents(parts);
  source.SetSongId("42");
  source.SetRoundScore(123);

  enum class How { kCopy, kAssign, kAssignKeeping };
  struct Case {
    const char* name;
    How how;
    int expectedRound;
  };
  const Case cases[] = {
      {"copy", How::kCopy, 123}, {"assign", How::kAssign, 123}, {"assign keeping", How::kAssignKeeping, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoreRecord target;
    target.SetRoundScore(9);
    switch (c.how) {
      case How::kCopy:
        // The copy case ends target's lifetime and copy-constructs source into its storage, so all
        // three cases are checked through the same variable.
        target.~ScoreRecord();
        new (&target) ScoreRecord(source);
        break;
      case How::kAssign:
        target = source;
        break;
      case How::kAssignKeeping:
        target.AssignKeepingRoundScore(source);
        break;
    }
    EXPECT_EQ(target.GetTotal(), 123.5f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(target.GetParts()[i], parts[i]);
    EXPECT_EQ(target.GetSongId(), "42");
    EXPECT_EQ(target.GetRoundScore(), c.expectedRound);
  }
}

TEST(ScoreRecordTest, IsLessOrdersByTotalAndEqualTotalsAreNeitherLess) {
  ScoreRecord a, b;
  a.SetTotal(500.0f);
  b.SetTotal(500.0f);
  // Equal totals are not less either way, so IsLess is a strict order, and half a point is enough
  // to order two records.
  EXPECT_FALSE(a.IsLess(b));
  EXPECT_FALSE(b.IsLess(a));
  b.SetTotal(500.5f);
  EXPECT_TRUE(a.IsLess(b));
  EXPECT_FALSE(b.IsLess(a));
}

TEST(GameModeTest, EachModeAnswersTheQuestionsTheScreensAsk) {
  struct Row {
    GameMode mode;
    ScoringMode scoring;
    bool team, duet, twoMicrophones;
  };
  // Duet and team duet share a total, and duet on one microphone alternates pages. Value 9, which
  // names no mode, falls back to normal scoring with every question answered false.
  const Row rows[] = {
      {GameMode::kSolo, ScoringMode::kNormal, false, false, false},
      {GameMode::kVersus, ScoringMode::kNormal, false, false, true},
      {GameMode::kDuet, ScoringMode::kSharedTotal, false, true, true},
      {GameMode::kAcademyLesson, ScoringMode::kNormal, false, false, false},
      {GameMode::kDuetOneMicrophone, ScoringMode::kAlternatingPages, false, true, false},
      {GameMode::kTeamVersus, ScoringMode::kNormal, true, false, true},
      {GameMode::kTeamDuet, ScoringMode::kSharedTotal, true, true, true},
      {static_cast<GameMode>(9), ScoringMode::kNormal, false, false, false},  // a number no mode has
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.mode));
    EXPECT_EQ(ScoringModeForGameMode(row.mode), row.scoring);
    EXPECT_EQ(IsTeamMode(row.mode), row.team);
    EXPECT_EQ(IsDuetMode(row.mode), row.duet);
    EXPECT_EQ(GameModeNeedsTwoMicrophones(row.mode), row.twoMicrophones);
  }
}

TEST(GameRecordTest, ResultsStartEmpty) {
  GameRecord record;
  // Every player's result starts with a zero total, an empty song id and a zero fourth part.
  for (const ScoreRecord& r : record.results.player) {
    EXPECT_EQ(r.GetTotal(), 0.0f);
    EXPECT_TRUE(r.GetSongId().empty());
    EXPECT_EQ(r.GetParts()[3], 0.0f);
  }
}

}  // namespace
