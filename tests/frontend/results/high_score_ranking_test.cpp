#include "frontend/results/high_score_ranking.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "content/content_database.h"
#include "frontend/results/name_characters.h"

using namespace Frontend;

namespace {

// Two standard songs give tables 0 (all songs), 1 and 2; a fresh profile
// fills every column with generated scores: rank r holds (26 - r) x 5000,
// 125000 down to 5000.
constexpr int kTop = 125000;
constexpr int kStep = 5000;
constexpr int kSong = 1;
const char* kSongs =
    "<r><SongData_table><SongData id=\"s\" filename=\"s.xml\"/></SongData_table><Song_table>"
    "<Song id=\"1\"><SongData id=\"s\" part=\"solo\"/></Song>"
    "<Song id=\"2\"><SongData id=\"s\" part=\"solo\"/></Song></Song_table></r>";

class Ranking : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.LoadFromText(kSongs));
    SetContentDatabase(&db_);
    profile_.Reset();
    ASSERT_EQ(profile_.GetTableCount(), 3);
  }
  void TearDown() override { SetContentDatabase(nullptr); }
  int ScoreAt(int rank, int column) const {
    return profile_.GetTableRecord(kSong)->rows[size_t(rank - 1)][size_t(column)].score;
  }
  std::string NameAt(int rank, int column) const {
    return profile_.GetTableRecord(kSong)->rows[size_t(rank - 1)][size_t(column)].name;
  }
  ContentDatabase db_;
  PlayerProfile profile_;
};

TEST_F(Ranking, RankOfATotalInEveryDifficulty) {
  struct Case {
    float total;
    int rank;
  };
  const Case cases[] = {
      {200000.0f, 1},                  // first
      {125000.0f, 1},                  // equal to the best: the newer ranks above
      {124999.9f, 2}, {60000.0f, 14},  // middle
      {5000.0f, 25},                   // equal to the last
      {5000.9f, 25},  {4999.0f, 0},    // just outside
      {0.0f, 0},
  };
  ASSERT_EQ(ScoreAt(1, kColumnEasy), kTop);
  ASSERT_EQ(ScoreAt(kRanksPerTable, kColumnHard), kStep);
  for (int difficulty = kColumnEasy; difficulty <= kColumnHard; ++difficulty)
    for (const Case& c : cases) {
      HighScoreRanking ranking;
      ranking.SetPending(0, MakeResultEntry(kSong, c.total, static_cast<Difficulty>(difficulty), "Ana"));
      EXPECT_EQ(ranking.Prepare(profile_), c.rank != 0) << c.total << " difficulty " << difficulty;
      EXPECT_EQ(profile_.FindRank(*ranking.GetEntry(0)), c.rank) << c.total << " difficulty " << difficulty;
    }
}

TEST_F(Ranking, InsertionShiftsTheRestDownInItsColumnsOnly) {
  HighScoreRanking ranking;
  ranking.SetPending(0, MakeResultEntry(kSong, 60000.0f, Difficulty::kMedium, "Mira"));
  ASSERT_TRUE(ranking.Prepare(profile_));
  const std::string oldAt14 = NameAt(14, kColumnMedium);
  EXPECT_EQ(ranking.Commit(profile_, 0), 14);
  EXPECT_EQ(NameAt(14, kColumnMedium), "Mira");
  EXPECT_EQ(ScoreAt(14, kColumnMedium), 60000);
  EXPECT_EQ(NameAt(15, kColumnMedium), oldAt14);  // the equal older score below
  EXPECT_EQ(ScoreAt(15, kColumnMedium), 60000);
  EXPECT_EQ(ScoreAt(25, kColumnMedium), 2 * kStep);  // the old last dropped out
  EXPECT_EQ(ScoreAt(13, kColumnMedium), 65000);      // above untouched
  // The any-difficulty column takes it too; the other difficulties do not.
  EXPECT_EQ(NameAt(14, kColumnAny), "Mira");
  EXPECT_EQ(ScoreAt(25, kColumnEasy), kStep);
  EXPECT_EQ(ScoreAt(25, kColumnHard), kStep);
  EXPECT_EQ(profile_.PlayerName1(), "Mira");
  EXPECT_FALSE(ranking.IsPending(0));
  EXPECT_EQ(ranking.Commit(profile_, 0), 0);  // once only
}

TEST_F(Ranking, NamesAreAskedPlayerOneFirstAndOnlyForRankingResults) {
  struct Case {
    float total1, total2;
    bool twoSang;
    int first, second;
  };
  const Case cases[] = {
      {100.0f, 100.0f, true, -1, -1},   {90000.0f, 100.0f, true, 0, -1},    {100.0f, 90000.0f, true, 1, -1},
      {90000.0f, 80000.0f, true, 0, 1}, {90000.0f, 80000.0f, false, 0, -1},
  };
  for (const Case& c : cases) {
    profile_.Reset();
    HighScoreRanking ranking;
    ranking.SetPending(0, MakeResultEntry(kSong, c.total1, Difficulty::kEasy, "One"));
    if (c.twoSang) ranking.SetPending(1, MakeResultEntry(kSong, c.total2, Difficulty::kEasy, "Two"));
    EXPECT_EQ(ranking.Prepare(profile_), c.first >= 0);
    EXPECT_EQ(ranking.NextPlayer(), c.first);
    if (c.first >= 0) ranking.Commit(profile_, c.first);
    EXPECT_EQ(ranking.NextPlayer(), c.second) << c.total1 << " " << c.total2;
    if (c.second >= 0) ranking.Commit(profile_, c.second);
    EXPECT_EQ(ranking.NextPlayer(), -1);
  }
}

TEST_F(Ranking, PlayerOnesInsertCanPushPlayerTwoOut) {
  HighScoreRanking ranking;
  ranking.SetPending(0, MakeResultEntry(kSong, 200000.0f, Difficulty::kHard, "One"));
  ranking.SetPending(1, MakeResultEntry(kSong, 5000.0f, Difficulty::kHard, "Two"));
  ASSERT_TRUE(ranking.Prepare(profile_));
  EXPECT_EQ(ranking.Commit(profile_, 0), 1);
  EXPECT_EQ(ranking.Commit(profile_, 1), 0);
  EXPECT_EQ(ScoreAt(kRanksPerTable, kColumnHard), 2 * kStep);
  EXPECT_EQ(profile_.PlayerName2(), "Two");
}

TEST(ResultEntry, TruncatesTheScoreAndBoundsTheName) {
  const std::string longName(100, 'x');
  const HighScoreEntry e = MakeResultEntry(3, 1000000.9f, Difficulty::kHard, longName.c_str());
  EXPECT_EQ(e.table, 3);
  EXPECT_EQ(e.score, 1000000);
  EXPECT_EQ(e.difficulty, kColumnHard);
  EXPECT_EQ(std::string(e.name), std::string(kPlayerNameBytes - 1, 'x'));
  EXPECT_EQ(std::string(MakeResultEntry(0, 1.0f, Difficulty::kEasy, nullptr).name), "");
}

TEST(NameCharacters, TableLandmarks) {
  struct Case {
    int index;
    char32_t cp;
  };
  const Case cases[] = {{0, U' '},     {1, U'A'},     {26, U'Z'},     {27, U'a'},     {56, U'~'},    {57, U'!'},
                        {69, U'-'},    {85, U'0'},    {94, U'9'},     {95, 0x00A0},   {526, 0x024F}, {527, 0x02B0},
                        {702, 0x045F}, {863, 0x1E00}, {1231, 0x20A0}, {1358, 0x214F}, {1614, 0x22FF}};
  for (const Case& c : cases) {
    EXPECT_EQ(NameCharacter(c.index), c.cp) << c.index;
    EXPECT_EQ(NameCharacterIndex(c.cp), c.index) << c.index;
  }
  EXPECT_EQ(NameCharacter(1615), 0u);
  EXPECT_EQ(NameCharacter(-1), 0u);
  EXPECT_EQ(NameCharacterIndex(0x20AC), kNameReplacement);  // the euro sign is in range but shown as "-"
  EXPECT_EQ(NameCharacterIndex(0x1F600), kNameReplacement);
}

TEST(NameCharacters, DecodeAndEncode) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"Ana", "Ana"},
      {"Ab\xE2\x82\xAC", "Ab-"},                           // euro sign
      {"\xC3\xA9t\xE2\x84\xA2", "\xC3\xA9t\xE2\x84\xA2"},  // two- and three-byte characters
      {"Bo  ", "Bo"},                                      // trailing spaces dropped
      {"\xF0\x9F\x98\x80", "-"},                           // outside the table
      {"A\xFF"
       "B",
       "A-B"},                                     // a byte that starts nothing
      {"A\xE2\x84", "A--"},                        // cut off by the end of the name
      {"A\xC3(", "A-("},                           // a lead without its continuation
      {"\xC0\xAF", "--"},                          // overlong
      {"\xED\xA0\x80", "---"},                     // a surrogate
      {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNO"},  // 15 characters at most
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeName(DecodeName(c.in)), c.out) << c.in;
  EXPECT_EQ(EncodeName(DecodeName("ABCDEFGH", 3)), "ABC");
  EXPECT_EQ(DecodeName(nullptr).slots[0], kNameSpace);
}

// A name from a damaged save need not end in a NUL: decoding must stay within
// its 64 bytes (the sanitizer checks the reads of this exact-size block).
TEST(NameCharacters, ADamagedSavedNameDecodesWithinItsBytes) {
  struct Case {
    unsigned char fill;
    const char* out;
  };
  const Case cases[] = {
      {'Z', "ZZZZZZZZZZZZZZZ"},
      {0xE2, "---------------"},
      {0x80, "---------------"},
  };
  for (const Case& c : cases) {
    auto block = std::make_unique<char[]>(kPlayerNameBytes);
    std::memset(block.get(), c.fill, kPlayerNameBytes);
    EXPECT_EQ(EncodeName(DecodeName(block.get())), c.out);
  }
  // Sixteen four-byte sequences fill exactly 64 bytes; the last one ends on the edge.
  auto block = std::make_unique<char[]>(kPlayerNameBytes);
  for (int i = 0; i < kPlayerNameBytes; i += 4) std::memcpy(block.get() + i, "\xF0\x9F\x98\x80", 4);
  block[kPlayerNameBytes - 1] = 'A';  // the last sequence is cut short
  const NameSlots slots = DecodeName(block.get());
  EXPECT_EQ(slots.slots[14], kNameReplacement);
  EXPECT_EQ(slots.slots[15], kNameReplacement);
  char out[kPlayerNameBytes];
  EncodeName(slots, out);
  EXPECT_EQ(out[kPlayerNameBytes - 1], '\0');
}

TEST(NameCharacters, FifteenThreeByteCharactersFit) {
  std::string name;
  for (int i = 0; i < kNameMaxCharacters; ++i) name += "\xE2\x84\xA2";
  EXPECT_EQ(EncodeName(DecodeName(name.c_str())), name);
}

}  // namespace
