// The barrel's list of tables, the top-five list and the song-select each mode
// goes back to, over small content databases.
#include "frontend/results/song_completed_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "content/content_database.h"
#include "content/player_profile.h"
#include "frontend/mode_screens.h"
#include "frontend/screen_manager.h"

using namespace Frontend;

namespace {

std::string Songs(const std::string& songs) {
  return "<r><Artist_table><Artist id=\"a\" name=\"Ada\"/></Artist_table>"
         "<SongData_table><SongData id=\"s\" filename=\"s.xml\"/></SongData_table><Song_table>" +
         songs + "</Song_table></r>";
}

std::string Song(const char* id, const char* name, bool artist = true) {
  return std::string("<Song id=\"") + id + "\" name=\"" + name + "\"" + (artist ? " artist_id=\"a\"" : "") +
         "><SongData id=\"s\" part=\"solo\"/></Song>";
}

class Barrel : public testing::Test {
 protected:
  void Load(const std::string& xml) {
    ASSERT_TRUE(db_.LoadFromText(xml));
    SetContentDatabase(&db_);
  }
  void TearDown() override { SetContentDatabase(nullptr); }
  ContentDatabase db_;
};

TEST_F(Barrel, PositionsLeadToTheSongsOwnTablesWithAcademySongsAnywhere) {
  // Academy songs first and between: a table by list place would run past
  // the tables the profile has.
  Load(Songs(Song("1001", "Lesson A") + Song("10", "First") + Song("1002", "Lesson B") + Song("20", "Second") +
             Song("30", "Third", false)));
  const std::vector<const ::Song*> songs = BarrelSongs(&db_);
  ASSERT_EQ(songs.size(), 3u);
  const int tables = PlayerProfile::CountTables();
  EXPECT_EQ(tables, 4);
  struct Row {
    int position;
    int table;
    const char* line;
  };
  const Row rows[] = {{0, 0, "All"},   {1, 1, "Ada - First"}, {2, 2, "Ada - Second"},
                      {3, 3, "Third"}, {4, 0, "All"},         {-1, 0, "All"}};
  for (const Row& r : rows) {
    const int table = BarrelTable(r.position, songs, tables);
    EXPECT_EQ(table, r.table) << "position " << r.position;
    EXPECT_LT(table, tables);
    EXPECT_EQ(BarrelLine(r.position, songs, "All"), r.line) << "position " << r.position;
  }
  // Each listed song's table holds that song.
  for (int p = 1; p <= 3; ++p)
    EXPECT_EQ(db_.GetSong(PlayerProfile::GetSongForTable(BarrelTable(p, songs, tables))), songs[size_t(p - 1)]);
  // A profile with fewer tables than songs never gets one past its count.
  EXPECT_EQ(BarrelTable(3, songs, 3), 0);
}

TEST_F(Barrel, OnlyTheCombinedTableWithoutSongs) {
  Load(Songs(Song("1001", "Lesson A")));
  const std::vector<const ::Song*> songs = BarrelSongs(&db_);
  EXPECT_TRUE(songs.empty());
  for (int p = -2; p <= 2; ++p) {
    EXPECT_EQ(BarrelTable(p, songs, PlayerProfile::CountTables()), 0);
    EXPECT_EQ(BarrelLine(p, songs, "All"), "All");
  }
}

TEST_F(Barrel, TopFiveIsBuiltFromTheSongsThereAre) {
  ScreenManager screens;
  ScreenWorld world;
  world.screens = &screens;
  struct Case {
    int songs;
    size_t records;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{3, 2}, Case{6, 5}, Case{9, 5}}) {
    std::string xml;
    for (int i = 0; i < c.songs; ++i) {
      const std::string id = std::to_string(10 + i);
      xml += Song(id.c_str(), ("Song " + id).c_str());
    }
    ContentDatabase db;
    ASSERT_TRUE(db.LoadFromText(Songs(xml)));
    world.content = &db;
    ScoreTablesScreen tables("ScoreTables", world);
    ASSERT_EQ(tables.GetRecords().size(), c.records) << c.songs << " songs";
    for (size_t i = 0; i < tables.GetRecords().size(); ++i) {
      // Database positions 1 up, the lowest total first.
      EXPECT_EQ(tables.GetRecords()[i].GetSongId(), std::to_string(11 + i));
      EXPECT_EQ(tables.GetRecords()[i].GetTotal(), 10000.0f * float(i + 1));
    }
    SetContentDatabase(nullptr);
  }
}

// The song screen's quit and the song-completed menu's "another song" both
// lead back this way.
TEST(SongSelectForMode, EachModeGoesBackToItsOwnSongSelect) {
  struct Row {
    GameMode mode;
    bool gig, challenge;
    const char* target;
  };
  const Row rows[] = {
      {GameMode::kSolo, false, false, "SongSelectSolo"},
      {GameMode::kSolo, true, false, "GigModeSingle"},
      {GameMode::kSolo, false, true, "SongSelectChallengeOnYourOwn"},
      {GameMode::kSolo, true, true, "GigModeSingle"},
      {GameMode::kVersus, false, false, "SongSelectVersus"},
      {GameMode::kVersus, true, false, "SongSelectVersus"},
      {GameMode::kDuet, false, false, "SongSelectDuet"},
      {GameMode::kDuet, true, false, "GigModeMulti"},
      {GameMode::kAcademyLesson, false, false, "AcademyMenu"},
      {GameMode::kDuetOneMicrophone, false, false, "SongSelectDuet"},
      {GameMode::kTeamVersus, false, false, "TeamSongSelectVersus"},
      {GameMode::kTeamDuet, false, false, "TeamSongSelectDuet"},
      // A number no mode has (a damaged record) goes to the solo select.
      {static_cast<GameMode>(7), false, false, "SongSelectSolo"},
      {static_cast<GameMode>(9), false, false, "SongSelectSolo"},
      {static_cast<GameMode>(-1), false, false, "SongSelectSolo"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(SongSelectForMode(r.mode, r.gig, r.challenge), r.target)
        << static_cast<int>(r.mode) << r.gig << r.challenge;
  }
}

}  // namespace
