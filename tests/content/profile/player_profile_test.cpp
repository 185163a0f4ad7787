/*
 * Checks PlayerProfile's fixed-size save block and its unpacked high-score tables. The tests cover
 * default contents, byte offsets after packing, round trips that keep unknown bits, clamping of
 * damaged blocks, rank insertion, the song-to-table mapping, awards, skin fallback and the global
 * save path. The profile reads songs and skins through the database given to SetContentDatabase,
 * which WithSongs installs for one test's scope. Fields are read straight from the block with
 * little-endian helpers. Table changes reach the block through PackTables and come back from it
 * through UnpackTables.
 */
#include "content/player_profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/game_rand.h"
#include "content/content_database.h"
#include "data/input_source.h"
#include "data/strings.h"
#include "support/temp_dir.h"

namespace {

// Reads four bytes at `at` as a little-endian unsigned word.
uint32_t Read32(const uint8_t* block, size_t at) {
  return uint32_t(block[at]) | uint32_t(block[at + 1]) << 8 | uint32_t(block[at + 2]) << 16 |
         uint32_t(block[at + 3]) << 24;
}
// Stores v little-endian, lowest byte first.
void Write32(uint8_t* block, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) block[at + i] = uint8_t(v >> (8 * i));
}
// Written out here rather than taken from the header, so a wrong stride there
// shows up.
size_t Entry(int t, int r, int c) { return 384 + 7200 * size_t(t) + 72 * size_t(4 * r + c); }

// Every id becomes a song with a solo part on the shared SongData "s". Two frontend skins are
// listed, "3" and "12", and "12" is set as the default frontend skin.
std::string SongTable(const std::vector<std::string>& ids) {
  std::string xml = "<r><SongData_table><SongData id=\"s\" filename=\"s.xml\"/></SongData_table><Song_table>";
  for (const auto& id : ids) xml += "<Song id=\"" + id + "\"><SongData id=\"s\" part=\"solo\"/></Song>";
  xml +=
      "</Song_table><Frontend_skins><Skin id=\"3\"/><Skin id=\"12\"/></Frontend_skins>"
      "<Game_settings><Setting name=\"frontend_Skin\" value=\"12\"/></Game_settings></r>";
  return xml;
}

// Installs a database of the given song ids for one test.
class WithSongs {
 public:
  explicit WithSongs(const std::vector<std::string>& ids) {
    // EXPECT, not ASSERT, because gtest's ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(db_.LoadFromText(SongTable(ids)));
    SetContentDatabase(&db_);
  }
  // Clears the global pointer before db_ is destroyed, so no later test sees a dangling database.
  ~WithSongs() { SetContentDatabase(nullptr); }
  ContentDatabase& db() { return db_; }

 private:
  ContentDatabase db_;
};

// Decimal ids from first onward; for example, Ids(1, 3) is {"1", "2", "3"}.
std::vector<std::string> Ids(int first, int count) {
  std::vector<std::string> ids;
  for (int i = 0; i < count; ++i) ids.push_back(std::to_string(first + i));
  return ids;
}

TEST(PlayerProfileDefaults, FreshProfile) {
  // "1001" is not a standard song, so the three others get tables 1–3 after table 0, making four
  // tables.
  WithSongs songs({"1", "2", "1001", "3"});
  GameSeed(7);
  PlayerProfile p;
  const uint8_t* b = p.GetSaveBlock();
  EXPECT_EQ(Read32(b, 0), 1u);
  EXPECT_EQ(Read32(b, 132), 12u);  // the default frontend skin
  EXPECT_EQ(Read32(b, 144), 4u);   // three standard songs + 1
  // Each table has 25 ranks.
  EXPECT_EQ(Read32(b, 148), 25u);
  // Five option words at 152–168; only the last defaults to 1.
  const uint32_t options[5] = {0, 0, 0, 0, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Read32(b, 152 + 4 * size_t(i)), options[i]);
  // Both microphone volumes default to 7, read back through the getters below.
  EXPECT_EQ(Read32(b, 172), 7u);
  EXPECT_EQ(Read32(b, 176), 7u);
  EXPECT_EQ(p.GetMicVolume1(), 7);
  EXPECT_EQ(p.GetMicVolume2(), 7);
  EXPECT_TRUE(p.IsSavingEnabled());
  EXPECT_EQ(p.GetTableCount(), 4);
  EXPECT_EQ(p.GetCurrentTable(), 0);
  // Every generated entry, worked out from the same random sequence: for each
  // table, rank and column in turn, table 0 draws its table (modulo the
  // number of song tables), then every entry draws its name, then the "any"
  // column draws its difficulty as the low two bits of 4 x rand / 3.
  GameSeed(7);
  std::set<int> table0Tables;
  std::set<int> anyDifficulties;
  for (int t = 0; t < 4; ++t) {
    const SongRecord* record = p.GetTableRecord(t);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->rows.size(), 25u);
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(testing::Message() << "table " << t << " rank " << r + 1 << " column " << c);
        // The draws must follow the profile's order exactly: table, then name, then the "any"
        // difficulty. One extra or missing GameRand call shifts every later entry.
        const int table = t == 0 ? GameRand() % 3 : t;
        const char* name = DefaultFirstName(GameRand() % DefaultFirstNameCount());
        const int difficulty = c == 3 ? (4 * GameRand() / 3) & 3 : c;
        const HighScoreEntry& e = record->rows[size_t(r)][size_t(c)];
        // Scores fall by 5000 per rank, from 125000 at rank 1 to 5000 at rank 25.
        EXPECT_EQ(e.score, 125000 - r * 5000);
        EXPECT_EQ(e.grade, 0);
        EXPECT_EQ(e.table, table);
        EXPECT_STREQ(e.name, name);
        EXPECT_EQ(e.difficulty, difficulty);
        if (t == 0) table0Tables.insert(e.table);
        if (c == 3) anyDifficulties.insert(e.difficulty);
      }
  }
  // The draws do vary: table 0 names each song table, and the any column
  // holds every difficulty. Its formula never gives 3: 4r/3 is 4k, 4k+1 or
  // 4k+2 for r = 3k, 3k+1, 3k+2.
  EXPECT_EQ(table0Tables, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(anyDifficulties, (std::set<int>{0, 1, 2}));
  // Nothing beyond the tables in use, nor the reserved words, is written.
  EXPECT_EQ(Read32(b, 136), 0u);
  EXPECT_EQ(Read32(b, 140), 0u);
  // Tables 4 and up lie beyond the four in use, and every byte from their start to the end of the
  // block stays zero.
  for (size_t at = Entry(4, 0, 0); at < kSaveBlockSize; ++at) ASSERT_EQ(b[at], 0) << at;
}

// The default player names are localised strings 278 and 279.
TEST(PlayerProfileDefaults, PlayerNamesAreStrings278And279) {
  testing_support::TempDir dir;
  std::string bin;
  // Builds 280 NUL-terminated strings whose position is their id. String 277 holds text too, so
  // reading one string too early shows up as a wrong name.
  for (int id = 0; id < 280; ++id) {
    if (id == 278) bin += "Zanger een";
    if (id == 279) bin += "Zanger twee";
    if (id == 277) bin += "not a name";
    bin += '\0';
  }
  // The test expects InitStrings to read this file once the file system is rooted at the folder.
  ASSERT_TRUE(dir.Write("strings/LangFiles/Russian_Strings.bin", bin));
  jynDisk::InitFileSystemAt(dir.path());
  InitStrings();
  {
    PlayerProfile p;
    // The names come from strings 278 and 279 at construction and are also stored in the block at
    // offsets 4 and 68.
    EXPECT_EQ(p.PlayerName1(), "Zanger een");
    EXPECT_EQ(p.PlayerName2(), "Zanger twee");
    const uint8_t* b = p.GetSaveBlock();
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 4), "Zanger een");
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 68), "Zanger twee");
    // The bytes after each default name stay zero.
    for (size_t at = 4 + std::strlen("Zanger een"); at < 68; ++at) ASSERT_EQ(b[at], 0) << at;
  }
  // Shuts down in reverse order of initialisation.
  ShutdownStrings();
  jynDisk::ShutdownFileSystem();
}

TEST(PlayerProfileDefaults, NoSongsAndNoDatabase) {
  for (bool withDatabase : {true, false}) {
    SCOPED_TRACE(withDatabase);
    ContentDatabase empty;
    SetContentDatabase(withDatabase ? &empty : nullptr);
    PlayerProfile p;  // the random table index of table 0 must not divide by zero
    // With no standard songs, only table 0 exists, whether the database is empty or absent.
    EXPECT_EQ(p.GetTableCount(), 1);
    EXPECT_EQ(p.GetTableRecord(0)->rows[0][0].table, 0);
    EXPECT_EQ(p.GetTableRecord(1), nullptr);
    SetContentDatabase(nullptr);
  }
}

TEST(PlayerProfileLayout, GoldenBytes) {
  // Six standard songs give seven tables, which the word at 144 shows.
  WithSongs songs(Ids(1, 6));
  PlayerProfile p;
  uint8_t* b = p.GetSaveBlock();
  // Fields carried only through the block.
  const uint32_t carried[] = {0xA1A2A3A4, 0xB1B2B3B4, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5};
  const size_t carriedAt[] = {136, 140, 152, 156, 160, 164, 168};
  for (int i = 0; i < 7; ++i) Write32(b, carriedAt[i], carried[i]);
  // Bits 31 and 0 are set before unpacking, to show which award bits the profile keeps.
  Write32(b, 180, 0x80000001);
  p.UnpackTables();
  p.SetPlayerName1("Alice");
  p.SetPlayerName2("Bartholomew");
  // Stored little-endian at 132, so the bytes read back as 04 03 02 01.
  p.SetSkinId(0x01020304);
  p.SetMicVolume1(3);
  p.SetMicVolume2(9);
  p.SetAward(kAwardDuetSong);
  p.SetAcademyAward(4);
  // Each play also counts in table 0, so tables 6 and 0 both reach 3.
  for (int i = 0; i < 3; ++i) p.CountSongPlay(6);
  p.FlagSongSungTogether(6);
  p.FlagSongSungSolo(2);
  HighScoreEntry e;
  e.table = 6;
  e.grade = 2;
  e.difficulty = 1;
  e.score = 0x7FFF0001;
  std::strcpy(e.name, "Zed");
  p.InsertHighScore(e);
  p.PackTables();

  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 4)), "Alice");
  for (int i = 5; i < 64; ++i) EXPECT_EQ(b[4 + i], 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 68)), "Bartholomew");
  EXPECT_EQ(b[132], 0x04);
  EXPECT_EQ(b[133], 0x03);
  EXPECT_EQ(b[134], 0x02);
  EXPECT_EQ(b[135], 0x01);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Read32(b, carriedAt[i]), carried[i]) << carriedAt[i];
  EXPECT_EQ(Read32(b, 144), 7u);
  EXPECT_EQ(Read32(b, 148), 25u);
  EXPECT_EQ(Read32(b, 172), 3u);
  EXPECT_EQ(Read32(b, 176), 9u);
  // Bit 31 survived Reset's mask; 3 (a new first place), 12 and 19 were set.
  EXPECT_EQ(Read32(b, 180), 0x80000001u | 1u << 3 | 1u << 12 | 1u << 19);
  EXPECT_EQ(Read32(b, 184 + 4 * 0), 3u);
  // Each table has a word at 184 + 4 × table: the play count in the low 16 bits, bit 16 for "sung
  // together" and bit 17 for "sung solo".
  EXPECT_EQ(Read32(b, 184 + 4 * 6), 3u | 1u << 16);
  EXPECT_EQ(Read32(b, 184 + 4 * 2), 1u << 17);
  // The entry went first in four places: (6, medium), (0, medium), (6, any), (0, any).
  const std::pair<int, int> places[] = {{6, 1}, {0, 1}, {6, 3}, {0, 3}};
  for (auto [t, c] : places) {
    SCOPED_TRACE(t * 10 + c);
    const size_t at = Entry(t, 0, c);
    // The first word of an entry packs the table in bits 0–5, the grade from bit 6 and the
    // difficulty from bit 8: 6 + 128 + 256 = 390. The score follows at +4 and the name at +8.
    EXPECT_EQ(Read32(b, at) & 0x3FF, 6u | 2u << 6 | 1u << 8);
    EXPECT_EQ(Read32(b, at + 4), 0x7FFF0001u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b + at + 8)), "Zed");
    EXPECT_EQ(Read32(b, Entry(t, 1, c) + 4), 125000u);  // the old first place moved down
    // The old rank 24 (10000) becomes rank 25 in each touched column.
    EXPECT_EQ(Read32(b, Entry(t, 24, c) + 4), 10000u);  // and the old 25th fell off
  }
  EXPECT_EQ(Read32(b, Entry(6, 0, 2) + 4), 125000u);  // other columns untouched
  EXPECT_EQ(Read32(b, Entry(5, 0, 1) + 4), 125000u);
  EXPECT_EQ(Read32(b, Entry(6, 24, 3) + 4), 10000u);
  // The easy column of table 6 was not touched, so its 25th is still the default 5000.
  EXPECT_EQ(Read32(b, Entry(6, 24, 0) + 4), 5000u);
}

TEST(PlayerProfileLayout, RoundTripsKeepUnknownBits) {
  WithSongs songs(Ids(1, 9));
  struct Case {
    const char* what;
    uint32_t tableCount;
  } cases[] = {{"all tables in use", 50}, {"tables beyond the count carried", 10}, {"one table", 1}};
  // The database has ten tables while the block claims 50, 10 or 1. Unused tables must come
  // through byte for byte, and so must every field the profile does not read.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::mt19937 random(1234);
    PlayerProfile p;
    uint8_t* b = p.GetSaveBlock();
    // Fixed seed, so every run fills the block with the same bytes.
    for (size_t i = 0; i < kSaveBlockSize; ++i) b[i] = uint8_t(random());
    Write32(b, 144, c.tableCount);
    Write32(b, 148, 25);
    Write32(b, 172, 4);
    Write32(b, 176, 10);
    // Names end at a NUL and the rest is zero: that is how packing leaves them.
    auto terminate = [b](size_t at, size_t length) {
      for (size_t i = 0; i < length; ++i)
        if (b[at + i] == 0) b[at + i] = 'a';
      std::memset(b + at + length, 0, 64 - length);
    };
    terminate(4, 10);
    terminate(68, 63);
    for (uint32_t t = 0; t < c.tableCount; ++t)
      for (int r = 0; r < 25; ++r)
        for (int col = 0; col < 4; ++col) terminate(Entry(int(t), r, col) + 8, size_t(r));
    const std::vector<uint8_t> before(b, b + kSaveBlockSize);
    p.UnpackTables();
    p.PackTables();
    for (size_t i = 0; i < kSaveBlockSize; ++i) ASSERT_EQ(before[i], b[i]) << "first difference at " << i;
    // A second round trip must also match, so the packed block is stable.
    p.UnpackTables();
    p.PackTables();
    EXPECT_EQ(0, std::memcmp(before.data(), b, kSaveBlockSize));
  }
}

TEST(PlayerProfileLayout, PackingZeroesBytesAfterNames) {
  PlayerProfile p;
  uint8_t* b = p.GetSaveBlock();
  // Puts non-zero bytes after each NUL, which packing is expected to zero.
  std::memcpy(b + 4, "Ann\0garbage", 11);
  std::memcpy(b + Entry(0, 3, 2) + 8, "Bo\0junk", 7);
  p.UnpackTables();
  p.PackTables();
  // Only "Ann" stays; bytes 3–63 of the field are zero.
  for (int i = 3; i < 64; ++i) EXPECT_EQ(b[4 + i], 0);
  for (int i = 2; i < 64; ++i) EXPECT_EQ(b[Entry(0, 3, 2) + 8 + size_t(i)], 0);
}

TEST(PlayerProfileLayout, PlayCountIsSixteenBits) {
  PlayerProfile p;
  p.GetTableRecord(0)->playCount = 65535;
  // Counting table 0 adds one for the table itself and one as the total: 65535 + 2 = 65537 in the
  // record.
  p.CountSongPlay(0);  // table 0 counts twice
  EXPECT_EQ(p.GetTableRecord(0)->playCount, 65537);
  p.PackTables();
  // The block keeps only the low 16 bits: 65537 & 0xFFFF = 1.
  EXPECT_EQ(Read32(p.GetSaveBlock(), 184) & 0xFFFF, 1u);
  p.UnpackTables();
  EXPECT_EQ(p.GetTableRecord(0)->playCount, 1);
}

// Names are cut to 63 characters so the 64-byte field always ends in a NUL. Inputs of 64 and 70
// characters both come back as 63.
TEST(PlayerProfileNames, CutAndTerminated) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {{"", ""},
               {"Kim", "Kim"},
               {std::string(63, 'x'), std::string(63, 'x')},
               {std::string(64, 'y'), std::string(63, 'y')},
               {std::string(70, 'z'), std::string(63, 'z')}};
  for (const Case& c : cases) {
    PlayerProfile p;
    p.SetPlayerName1(c.in.c_str());
    p.SetPlayerName2(c.in.c_str());
    char out[64];
    // The buffer is pre-filled with 'q', so a missing terminator would show.
    std::memset(out, 'q', sizeof out);
    p.GetPlayerName1(out);
    EXPECT_EQ(out[63], '\0');
    EXPECT_EQ(std::string(out), c.out);
    p.GetPlayerName2(out);
    EXPECT_EQ(std::string(out), c.out);
  }
}

// Puts scores s, s-1000, ... into one column so ranks are easy to read.
void FillColumn(PlayerProfile& p, int table, int column, int top) {
  // With top 50000 the ranks run from 50000 down to 26000 at rank 25.
  for (int r = 0; r < 25; ++r) p.GetTableRecord(table)->rows[size_t(r)][size_t(column)].score = top - 1000 * r;
}

// A score equal to an existing one ranks above it, so 50000 ranks 1st and 49000 ranks 2nd. 25999
// falls below the 25th (26000), giving rank 0 and no change at all. 30500 lies between 31000 (rank
// 20) and 30000, giving rank 21. For table 0, 45500 lies between 46000 and 45000, giving rank 6.
// Its own table and table 0 coincide, so only its column and the "any" column change.
TEST(PlayerProfileInsert, RanksAndTablesTouched) {
  WithSongs songs(Ids(1, 5));
  struct Case {
    const char* what;
    int table;
    int difficulty;
    int score;
    int rank;  // in the entry's own table and column
    bool firstPlace;
  } cases[] = {
      {"equal to first place goes above it", 4, 2, 50000, 1, true},
      {"above first place", 4, 2, 60000, 1, true},
      {"equal to second", 4, 2, 49000, 2, false},
      {"equal to 25th", 4, 2, 26000, 25, false},
      {"below 25th", 4, 2, 25999, 0, false},
      {"easy column", 2, 0, 30500, 21, false},
      {"an entry of table 0 itself goes in once per column", 0, 1, 45500, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerProfile p;
    for (int t = 0; t < p.GetTableCount(); ++t)
      for (int col = 0; col < 4; ++col) FillColumn(p, t, col, 50000);
    // Award bits are cleared so bit 3 (first place) can come only from this insertion.
    Write32(p.GetSaveBlock(), 180, 0);
    // Packs the filled records so `before` is the block as it stands before insertion.
    p.PackTables();
    HighScoreEntry e;
    e.table = c.table;
    e.difficulty = c.difficulty;
    e.score = c.score;
    // The marker is copied into every inserted copy.
    e.marker = 99;
    EXPECT_EQ(p.FindRank(e), c.rank);
    const std::vector<uint8_t> before(p.GetSaveBlock(), p.GetSaveBlock() + kSaveBlockSize);
    p.InsertHighScore(e);
    EXPECT_EQ(bool(p.GetAwardBits() & (1u << 3)), c.firstPlace);
    // Exactly the four (table, column) pairs change, each by one insertion.
    for (int t = 0; t < p.GetTableCount(); ++t)
      for (int col = 0; col < 4; ++col) {
        const bool touched = c.rank > 0 && (t == c.table || t == 0) && (col == c.difficulty || col == 3);
        const auto& rows = p.GetTableRecord(t)->rows;
        for (int r = 0; r < 25; ++r) {
          const HighScoreEntry& got = rows[size_t(r)][size_t(col)];
          int expected = 50000 - 1000 * r;
          if (touched && r + 1 == c.rank) expected = c.score;
          // Rows below the new entry move down one rank, and the old 25th drops off.
          if (touched && r + 1 > c.rank) expected = 50000 - 1000 * (r - 1);
          ASSERT_EQ(got.score, expected) << "table " << t << " column " << col << " rank " << r + 1;
          if (touched && r + 1 == c.rank) {
            EXPECT_EQ(got.table, c.table);  // its own table index in every copy
            EXPECT_EQ(got.marker, 99);
          }
        }
      }
    if (c.rank == 0) {
      p.PackTables();
      EXPECT_EQ(0, std::memcmp(before.data(), p.GetSaveBlock(), kSaveBlockSize));
    }
  }
}

TEST(PlayerProfileInsert, OutOfRangeTablesAndColumnsAreIgnored) {
  WithSongs songs(Ids(1, 3));
  PlayerProfile p;
  HighScoreEntry e;
  e.score = 1000000;
  // Table 4 equals the table count with three songs, so it is already out of range. 50, 63 and
  // 1000 lie beyond the block's tables.
  const int badTables[] = {-1, 4, 50, 63, 1000};
  for (int t : badTables) {
    EXPECT_EQ(p.FindRankIn(e, t, 0), 0);
    p.InsertIntoTable(e, t, 0);
    // Every call still counts one play in table 0, which explains the 5 at the end.
    p.CountSongPlay(t);
    p.FlagSongSungSolo(t);
    p.FlagSongSungTogether(t);
  }
  // Columns outside 0–3 also rank 0.
  EXPECT_EQ(p.FindRankIn(e, 1, 4), 0);
  EXPECT_EQ(p.FindRankIn(e, 1, -1), 0);
  p.SetCurrentTable(9);
  // A current table beyond the count gives no record.
  EXPECT_EQ(p.GetCurrentTableRecord(), nullptr);
  EXPECT_EQ(p.GetTableRecord(0)->playCount, 5);  // only table 0 counted
}

TEST(PlayerProfileTables, MappingWithInterleavedSongs) {
  // The standard songs 5, 7, 9, 941 and 950 take tables 1–5 in load order. 1001 and 2000 share the
  // table of the last standard song before them, and the unknown "nope" gets 5, the last table.
  WithSongs songs({"5", "1001", "7", "2000", "9", "941", "950"});
  struct Case {
    const char* id;
    int table;
  } cases[] = {{"5", 1}, {"1001", 1}, {"7", 2}, {"2000", 2}, {"9", 3}, {"941", 4}, {"950", 5}, {"nope", 5}};
  for (const Case& c : cases) {
    const int table = PlayerProfile::GetSongTableIndex(c.id);
    EXPECT_EQ(table, c.table) << c.id;
    // The table's song is the song itself for every standard song.
    const Song* song = songs.db().FindSong(c.id);
    if (song && IsStandardSong(*song)) {
      EXPECT_EQ(PlayerProfile::GetSongForTable(table), songs.db().GetSongIndex(song)) << c.id;
    }
  }
  // Table 0 maps to song index 0. Table 6, one past the last table, maps to 7, one past the last
  // song.
  EXPECT_EQ(PlayerProfile::GetSongForTable(0), 0);
  EXPECT_EQ(PlayerProfile::GetSongForTable(6), 7);
  EXPECT_EQ(PlayerProfile::CountTables(), 6);
  // Counts include table 0. 950 is hidden for language 8 (outside 940–944), and language 0 also
  // hides 941, leaving 4.
  EXPECT_EQ(PlayerProfile::CountVisibleTables(8), 5);  // 941 shown, 950 not
  EXPECT_EQ(PlayerProfile::CountVisibleTables(0), 4);
  EXPECT_EQ(PlayerProfile::CountVisibleTables(), 5);  // the game's language, 8
}

// The block has room for 49 song tables; later standard songs have none.
TEST(PlayerProfileTables, MoreThanFortyNineStandardSongs) {
  // Tables stop at 50 (49 songs plus table 0), so songs 50 and later get kNoTable.
  WithSongs songs(Ids(1, 70));
  EXPECT_EQ(PlayerProfile::CountTables(), 50);
  EXPECT_EQ(PlayerProfile::GetSongTableIndex("49"), 49);
  EXPECT_EQ(PlayerProfile::GetSongTableIndex("50"), kNoTable);
  EXPECT_EQ(PlayerProfile::GetSongTableIndex("70"), kNoTable);
  PlayerProfile p;
  EXPECT_EQ(p.GetTableCount(), 50);
  HighScoreEntry e;
  e.table = PlayerProfile::GetSongTableIndex("70");
  e.difficulty = 1;
  e.score = 999999;
  // An entry with kNoTable ranks and is inserted in table 0 only, and it is stored there with
  // table index 0.
  EXPECT_EQ(p.FindRank(e), 1);  // it ranks where it will be inserted: table 0
  e.score = 1;
  EXPECT_EQ(p.FindRank(e), 0);
  e.score = 999999;
  p.InsertHighScore(e);
  p.CountSongPlay(e.table);
  EXPECT_EQ(p.GetTableRecord(0)->rows[0][1].score, 999999);
  EXPECT_EQ(p.GetTableRecord(0)->rows[0][3].score, 999999);
  EXPECT_EQ(p.GetTableRecord(0)->rows[0][1].table, 0);
  p.PackTables();  // must stay inside the block (checked by the sanitizer)
  EXPECT_EQ(Read32(p.GetSaveBlock(), Entry(0, 0, 1) + 4), 999999u);
}

// A damaged or hand-edited "file.sav" is loaded into the block as it is.
TEST(PlayerProfileHostile, BlocksAreClampedOnUnpack) {
  // Each case fills the block with 0xFF, so no name has a NUL, then writes the chosen counts and
  // volumes. The traced clamps are: table counts 0 and 0xFFFFFFFF become 1, while 51 and
  // 0x7FFFFFFF become 50. The rank count always becomes 25. Volumes above 10 become 10, and
  // 0xFFFFFFFF and 0x80000000 become 0. Names without a terminator are cut to 63 characters.
  WithSongs songs(Ids(1, 5));
  struct Case {
    const char* what;
    uint32_t tableCount;
    uint32_t ranks;
    uint32_t volume1;
    uint32_t volume2;
    int expectedTables;
    int expectedVolume1;
    int expectedVolume2;
  } cases[] = {
      {"zero tables", 0, 25, 7, 7, 1, 7, 7},
      {"51 tables", 51, 25, 7, 7, 50, 7, 7},
      {"all ones", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x80000000, 1, 0, 0},
      {"huge counts", 0x7FFFFFFF, 26, 1000000000, 11, 50, 10, 10},
      {"no ranks", 3, 0, 0, 10, 3, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerProfile p;
    uint8_t* b = p.GetSaveBlock();
    std::memset(b, 0xFF, kSaveBlockSize);  // no NUL anywhere
    Write32(b, 144, c.tableCount);
    Write32(b, 148, c.ranks);
    Write32(b, 172, c.volume1);
    Write32(b, 176, c.volume2);
    float sunk[2] = {-1, -1};
    // A static pointer lets the capture-free lambda reach `sunk`, because SetMicVolumeSink takes a
    // callback that cannot capture.
    static float* target;
    target = sunk;
    PlayerProfile::SetMicVolumeSink([](int player, float volume) { target[player] = volume; });
    // OnLoaded clamps the block and passes each volume to the sink as volume × 0.1; for example, 7
    // becomes 0.7.
    p.OnLoaded();
    PlayerProfile::SetMicVolumeSink(nullptr);
    EXPECT_EQ(p.GetTableCount(), c.expectedTables);
    EXPECT_EQ(p.GetRankCount(), 25);
    EXPECT_EQ(p.GetMicVolume1(), c.expectedVolume1);
    EXPECT_EQ(p.GetMicVolume2(), c.expectedVolume2);
    EXPECT_FLOAT_EQ(sunk[0], c.expectedVolume1 * 0.1f);
    EXPECT_FLOAT_EQ(sunk[1], c.expectedVolume2 * 0.1f);
    EXPECT_EQ(p.PlayerName1().size(), 63u);
    EXPECT_EQ(std::strlen(p.GetTableRecord(0)->rows[24][3].name), 63u);
    // Every table operation stays inside the block.
    HighScoreEntry e;
    e.table = 4;
    e.difficulty = 2;
    e.score = 1;
    p.InsertHighScore(e);
    p.CountSongPlay(4);
    p.PackTables();
    // Packing writes the clamped counts back into the block.
    EXPECT_EQ(Read32(b, 144), uint32_t(c.expectedTables));
    EXPECT_EQ(Read32(b, 148), 25u);
  }
}

// Each award ORs in its own bit and nothing else, at the number saves carry
// it under; the academy's come after.
TEST(PlayerProfileAwards, EachAwardItsOwnSavedBit) {
  // The array's order is the bit order: the award at index n sets bit n, for bits 0–14. Bit 31 is
  // preset to show that setting an award never clears other bits.
  const AwardBit awards[] = {
      kAwardTwoPlayerGig, kAwardOnePlayerGig,  kAwardAcademyHarmony, kAwardFirstPlace,        kAwardChallengeAverage,
      kAwardDuetTopScore, kAwardDuetScore,     kAwardVersusScore,    kAwardPointsAtFourTimes, kAwardVersusSong,
      kAwardTeamSong,     kAwardChallengeSong, kAwardDuetSong,       kAwardSoloScore,         kAwardSoloTopScore,
  };
  PlayerProfile p;
  Write32(p.GetSaveBlock(), 180, 0x80000000u);
  uint32_t expected = 0x80000000u;
  uint32_t bit = 0;
  for (AwardBit award : awards) {
    p.SetAward(award);
    expected |= 1u << bit;
    EXPECT_EQ(p.GetAwardBits(), expected) << "bit " << bit;
    ++bit;
  }
  EXPECT_EQ(int(kAwardAcademyWarmUps), 15);
  // Academy lessons 0–4 set bits 15–19. Lessons 5 and -1 set nothing.
  for (int lesson = 0; lesson <= 4; ++lesson) {
    p.SetAcademyAward(lesson);
    expected |= 1u << (15 + lesson);
    EXPECT_EQ(p.GetAwardBits(), expected) << lesson;
  }
  p.SetAcademyAward(5);
  p.SetAcademyAward(-1);
  EXPECT_EQ(p.GetAwardBits(), expected);
}

TEST(PlayerProfileSkin, ResolveFallsBack) {
  // ResolveSkinId returns the profile's skin when a frontend skin has that id, and otherwise the
  // default, "12". Without a default setting, the only listed skin, "8", is used. With no skins,
  // the result is empty. WithSongs' destructor, which runs last, clears the global pointer left on
  // `none`.
  WithSongs songs(Ids(1, 2));  // skins "3" and "12", default "12"
  PlayerProfile p;
  struct Case {
    int skin;
    const char* expected;
  } cases[] = {{3, "3"}, {12, "12"}, {4, "12"}, {0, "12"}};
  for (const Case& c : cases) {
    p.SetSkinId(c.skin);
    EXPECT_EQ(p.ResolveSkinId(), c.expected) << c.skin;
  }
  ContentDatabase noDefault;
  ASSERT_TRUE(noDefault.LoadFromText("<r><Frontend_skins><Skin id=\"8\"/></Frontend_skins></r>"));
  SetContentDatabase(&noDefault);
  EXPECT_EQ(p.ResolveSkinId(), "8");
  ContentDatabase none;
  SetContentDatabase(&none);
  EXPECT_EQ(p.ResolveSkinId(), "");
}

TEST(PlayerProfileGlobal, GetIsTheSaveLayersOwner) {
  testing_support::TempDir dir;
  // The trailing slash is needed because the folder is used as a path prefix for file.sav.
  InitSaveSystemInFolder(dir.path() + "/");
  PlayerProfile& p = PlayerProfile::Get();
  EXPECT_EQ(&p, &PlayerProfile::Get());
  p.SetPlayerName1("Saved");
  int result = -1;
  // The test reads `result` right after the call, so it relies on the callback running before
  // SaveProfile returns; 0 means success.
  SaveProfile([](void* context, int r, int) { *static_cast<int*>(context) = r; }, &result);
  EXPECT_EQ(result, 0);
  const std::string file = dir.Read("file.sav");
  // The file is exactly the raw save block.
  ASSERT_EQ(file.size(), kSaveBlockSize);
  EXPECT_EQ(std::string(file.c_str() + 4), "Saved");  // packed before writing
  p.SetPlayerName1("Changed");
  // Loading replaces the changed name with the saved one.
  RequestLoadProfile([](void* context, int r, int) { *static_cast<int*>(context) = r; }, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(p.PlayerName1(), "Saved");  // unpacked after loading
  ShutdownSaveSystem();
}

}  // namespace
