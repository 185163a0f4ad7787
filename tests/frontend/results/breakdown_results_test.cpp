/*
 * Tests HandOverResults, which takes a finished game's record and the player profile, fills two
 * high-score entries, marks which players' results wait in a HighScoreRanking for a name, and
 * records a play on the song's table. The fixture loads a two-song catalogue, installs it as the
 * current content database and resets the profile with two player names. Teardown uninstalls the
 * database so later tests do not see it. One table-driven test checks, for each game mode, what is
 * handed over, who is pending and what each entry holds. A second test checks that awards are
 * judged from the truncated totals.
 */
#include "frontend/results/breakdown_results.h"

#include <gtest/gtest.h>

#include "content/content_database.h"
#include "game/game_setup.h"

using namespace Frontend;

namespace {

// Two catalogue songs share one solo song data entry; with them loaded, the profile has a table
// record for kTable.
const char* kSongs =
    "<r><SongData_table><SongData id=\"s\" filename=\"s.xml\"/></SongData_table><Song_table>"
    "<Song id=\"1\"><SongData id=\"s\" part=\"solo\"/></Song>"
    "<Song id=\"2\"><SongData id=\"s\" part=\"solo\"/></Song></Song_table></r>";
constexpr int kTable = 2;

class HandOver : public testing::Test {
 protected:
  void SetUp() override {
    // ASSERT stops the test here if the catalogue fails to parse, so no case runs against an empty
    // database.
    ASSERT_TRUE(db_.LoadFromText(kSongs));
    SetContentDatabase(&db_);
    profile_.Reset();
    profile_.SetPlayerName1("Ana");
    profile_.SetPlayerName2("Bo");
  }
  // Clears the global pointer so db_, which is destroyed with the fixture, is not left installed.
  void TearDown() override { SetContentDatabase(nullptr); }
  ContentDatabase db_;
  PlayerProfile profile_;
};

TEST_F(HandOver, EntriesPendingByModeAndNewResults) {
  struct Case {
    GameMode mode;
    bool newResults;
    bool handed, pending1, pending2;
  };
  // Each row gives the mode and whether the results are new, then the expected handed flag and
  // pending state for players 1 and 2. Team modes never hand over, and with no new results nothing
  // is handed or pending. Player 2 waits for a name only in Versus and Duet.
  const Case cases[] = {
      {GameMode::kSolo, true, true, true, false},
      {GameMode::kVersus, true, true, true, true},
      {GameMode::kDuet, true, true, true, true},
      {GameMode::kAcademyLesson, true, true, true, false},
      {GameMode::kDuetOneMicrophone, true, true, true, false},
      {GameMode::kTeamVersus, true, false, false, false},
      {GameMode::kTeamDuet, true, false, false, false},
      {GameMode::kSolo, false, false, false, false},
      {GameMode::kVersus, false, false, false, false},
  };
  for (const Case& c : cases) {
    // The profile is reset for every case so play counts start at zero and the one-play checks
    // below hold case by case.
    profile_.Reset();
    profile_.SetPlayerName1("Ana");
    profile_.SetPlayerName2("Bo");
    GameRecord record;
    record.setup.gameMode = c.mode;
    record.setup.difficulty[0] = Difficulty::kHard;
    record.setup.difficulty[1] = Difficulty::kMedium;
    // The fractional totals check truncation: 90000.7 is expected as an entry score of 90000, and
    // 80000.2 as 80000.
    record.results.player[0].SetTotal(90000.7f);
    record.results.player[1].SetTotal(80000.2f);
    HighScoreRanking ranking;
    const BreakdownHandOver out = HandOverResults(profile_, record, kTable, c.newResults, ranking);
    EXPECT_EQ(out.handed, c.handed) << "mode " << int(c.mode);
    EXPECT_EQ(ranking.IsPending(0), c.pending1) << "mode " << int(c.mode);
    EXPECT_EQ(ranking.IsPending(1), c.pending2) << "mode " << int(c.mode);
    // The entries are checked in every case, including the ones not handed over.
    EXPECT_EQ(out.entries[0].table, kTable);
    EXPECT_EQ(out.entries[0].score, 90000);
    EXPECT_EQ(out.entries[0].difficulty, static_cast<int>(Difficulty::kHard));
    EXPECT_STREQ(out.entries[0].name, "Ana");
    EXPECT_STREQ(out.entries[1].name, "Bo");
    // Player 2's score is carried only in modes whose breakdown shows two players, otherwise it is
    // 0; the name is copied either way.
    EXPECT_EQ(out.entries[1].score, BreakdownShowsTwoPlayers(c.mode) ? 80000 : 0) << "mode " << int(c.mode);
    EXPECT_EQ(profile_.GetCurrentTable(), kTable);
    EXPECT_EQ(profile_.GetTableRecord(kTable)->playCount, 1);
    // Table 0 gets a play as well as the song's own table kTable.
    EXPECT_EQ(profile_.GetTableRecord(0)->playCount, 1);
  }
}

TEST_F(HandOver, AwardsFromTheTruncatedTotals) {
  GameRecord record;
  record.setup.gameMode = GameMode::kSolo;
  // The .5 is dropped before awards are judged; with this total the solo score award is expected
  // to be set and the top-score award to stay clear.
  record.results.player[0].SetTotal(1000000.5f);
  record.results.player[1].SetTotal(900000.0f);  // nobody sang it: not counted
  HighScoreRanking ranking;
  HandOverResults(profile_, record, kTable, true, ranking);
  EXPECT_TRUE(profile_.GetAwardBits() & (1u << kAwardSoloScore));
  EXPECT_FALSE(profile_.GetAwardBits() & (1u << kAwardSoloTopScore));
}

}  // namespace
