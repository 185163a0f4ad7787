/*
 * Checks that ContentDatabase turns catalogue XML text into songs, artists, song data, AV records,
 * skins, settings, groups, leaderboard mappings and an attract list, and how its lookups treat
 * duplicate ids, missing attributes and exact id matches. Most tests share the catalogue.xml
 * fixture, which CatalogueTest loads before each test. The others build small XML strings inline
 * and load them into a fresh database. The failure cases load the fixture first and then a refused
 * text, which must leave every table empty and print exactly one line to stdout.
 */
#include "content/content_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads the fixture as raw bytes from LYRVAN_TEST_DIR. A file that cannot be opened gives an empty
// string, which LoadFromText refuses, so SetUp's assertion then fails.
std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(LYRVAN_TEST_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets its own database. The ASSERT in SetUp ends the test before its body runs if the
// fixture does not load.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(db.LoadFromText(ReadFixture("catalogue.xml"))); }
  ContentDatabase db;
};

// "-" stands for a null pointer.
std::string PartFile(const Song* song, int part) {
  // "no song" is kept apart from "-" so a missing song is never mistaken for a missing part,
  // although the callers assert the song first.
  if (!song) return "no song";
  return song->parts[part] ? song->parts[part]->GetFilename() : "-";
}

// Each row gives one fixture song by id and the names its references resolve to, with "-" for a
// null reference. The last row shows that a song without an id attribute is still stored and found
// under the empty id.
TEST_F(CatalogueTest, SongReferences) {
  struct Case {
    const char* id;
    const char* name;
    const char* solo;
    const char* part1;
    const char* part2;
    const char* av;
    const char* artist;
    float lenience;
  } cases[] = {
      {"5", "Full", "songs/one/solo.xml", "songs/one/part1.xml", "songs/one/part2.xml", "videos/one.vid", "First Voice",
       1.5f},
      {"6", "Duet only", "-", "songs/one/part1.xml", "songs/one/part2.xml", "-", "-", 0.0f},
      {"7", "Capital solo", "songs/one/part2.xml", "-", "-", "-", "Second Voice", 0.0f},
      {"8", "Later part wins", "-", "songs/one/part1.xml", "-", "-", "-", 0.0f},
      {"", "No id", "-", "-", "-", "-", "-", 0.0f},
  };
  for (const Case& c : cases) {
    // Tags each failure with the row's id. The empty-id row shows an empty trace.
    SCOPED_TRACE(c.id);
    const Song* song = db.FindSong(c.id);
    // ASSERT rather than EXPECT, because every later check in the row dereferences the song.
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->name, c.name);
    EXPECT_EQ(PartFile(song, kSongPartSolo), c.solo);
    EXPECT_EQ(PartFile(song, kSongPartOne), c.part1);
    EXPECT_EQ(PartFile(song, kSongPartTwo), c.part2);
    EXPECT_EQ(song->av ? song->av->video_filename : "-", c.av);
    EXPECT_EQ(song->artist ? song->artist->name : "-", c.artist);
    EXPECT_FLOAT_EQ(song->lenience, c.lenience);
  }
}

// Every value is computed while the array is built, so all lookups run once, after SetUp. `found`
// carries the checks that need only a boolean, and `value` and `expected` compare strings. For
// example, the female-flag row joins one letter per artist: a2 is "male" and reads m, while a3 and
// a4 read f, giving "mff". A leaderboard lookup of a song with no mapping ("6") gives an empty
// string.
TEST_F(CatalogueTest, LookupsAndDuplicates) {
  struct Case {
    const char* what;
    bool found;
    std::string value;
    std::string expected;
  } cases[] = {
      {"first artist of a duplicated id kept", db.FindArtist("a1") != nullptr,
       db.FindArtist("a1") ? db.FindArtist("a1")->name : "", "First Voice"},
      {"only \"male\" clears the female flag", true,
       std::string(db.FindArtist("a2")->female ? "f" : "m") + (db.FindArtist("a3")->female ? "f" : "m") +
           (db.FindArtist("a4")->female ? "f" : "m"),
       "mff"},
      {"duplicate song data: first returned", true, db.FindSongData("d1")->name, "Solo"},
      {"missing attribute reads empty", true, db.FindSongData("d4")->filename, ""},
      {"duplicate song ids both loaded, first found", true, db.FindSong("5")->name, "Full"},
      {"second duplicate still listed", true, db.GetSong(4) ? db.GetSong(4)->name : "", "Second five"},
      {"ids compare exactly", db.FindSong("05") == nullptr && db.FindSong("5 ") == nullptr, "", ""},
      {"unknown skin", db.FindSkin("3") == nullptr, "", ""},
      {"skin with missing attributes", true, db.FindSkin("2")->root + "|" + db.FindSkin("2")->icon,
       "frontend/skins/two|"},
      {"settings: later overwrites, unknown names ignored", true,
       db.GetGameName() + "|" + db.GetDefaultFrontendSkinId() + "|" + db.GetGameSkinId(), "Second|2|game/skins/main"},
      {"leaderboard: first mapping of a song kept", true,
       db.GetLeaderboard("5") + "|" + db.GetLeaderboard("7") + "|" + db.GetLeaderboard("6"), "board-five|board-seven|"},
      {"unknown song", db.FindSong("nope") == nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.found);
    EXPECT_EQ(c.value, c.expected);
  }
  // The song count of 9 includes both records with id "5", since a duplicated song id is loaded
  // twice.
  EXPECT_EQ(db.GetArtistCount(), 4);
  EXPECT_EQ(db.GetSongCount(), 9);
  ASSERT_EQ(db.GetGameSkins().size(), 2u);
  // A game skin entry with no value is still listed, as an empty string.
  EXPECT_EQ(db.GetGameSkins()[1], "");
}

// Group references are kept in document order. A reference that names no song stays as a null slot
// rather than being dropped, so the positions of the later songs hold. The second group has
// neither a name nor songs and is still listed.
TEST_F(CatalogueTest, GroupsKeepUnresolvedSongs) {
  ASSERT_EQ(db.GetSongGroups().size(), 2u);
  const SongGroup& mixed = db.GetSongGroups()[0];
  ASSERT_EQ(mixed.songs.size(), 3u);
  EXPECT_EQ(mixed.songs[0], db.FindSong("5"));
  EXPECT_EQ(mixed.songs[1], nullptr);
  EXPECT_EQ(mixed.songs[2], db.FindSong("7"));
  EXPECT_TRUE(db.GetSongGroups()[1].songs.empty());
  EXPECT_EQ(db.GetSongGroups()[1].name, "");
}

// Duplicated ids keep their own positions; the lookup by id gives the first.
TEST_F(CatalogueTest, SongPositionsFollowLoadOrder) {
  // GetSongIndex maps each pointer back to its load position, so this holds for both records of
  // "5".
  for (int i = 0; i < db.GetSongCount(); ++i) EXPECT_EQ(db.GetSongIndex(db.GetSong(i)), i);
  // FindSong gives the first "5", at index 0. GetSong(4) is the second one, per
  // LookupsAndDuplicates.
  EXPECT_EQ(db.GetSongIndex(db.FindSong("5")), 0);
  // A Song the database does not own gives -1, like nullptr.
  Song stranger;
  EXPECT_EQ(db.GetSongIndex(&stranger), -1);
  EXPECT_EQ(db.GetSongIndex(nullptr), -1);
}

// Every song of each named id, in table order; unknown ids add nothing. Songs
// without a solo track stay in the list ("6" has none, "9" an empty file).
TEST_F(CatalogueTest, AttractSongsAreTheSongsTheTableNames) {
  // "5" appears twice because the fixture holds two songs with that id.
  EXPECT_EQ(db.GetAttractSongs(), (std::vector<std::string>{"5", "5", "6", "9"}));
}

// Without a usable table (empty, absent, or naming only unknown ids), the list is every song below
// 1000 in load order. That includes "940", whose part is not set, and the second "3", which has no
// parts at all, while "1000" is left out. An explicit table is followed exactly, and it may name
// "1000".
TEST(ContentAttract, TableOrEverySongBelowTheAcademy) {
  struct Case {
    const char* what;
    const char* attractTable;
    std::vector<std::string> expected;
  } cases[] = {
      {"empty table", "<AttractModeSong_table/>", {"3", "4", "940", "999", "3"}},
      {"no table", "", {"3", "4", "940", "999", "3"}},
      {"only unknown ids",
       "<AttractModeSong_table><Song id=\"77\"/></AttractModeSong_table>",
       {"3", "4", "940", "999", "3"}},
      {"explicit", "<AttractModeSong_table><Song id=\"999\"/></AttractModeSong_table>", {"999"}},
      {"table order, not load order",
       "<AttractModeSong_table><Song id=\"999\"/><Song id=\"4\"/></AttractModeSong_table>",
       {"999", "4"}},
      {"a duplicated id gives every song of it, once per mention",
       "<AttractModeSong_table><Song id=\"3\"/><Song id=\"3\"/></AttractModeSong_table>",
       {"3", "3", "3", "3"}},
      {"explicit academy song allowed", "<AttractModeSong_table><Song id=\"1000\"/></AttractModeSong_table>", {"1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One SongData "s" backs every song, so only the ids and parts differ. The case's attract text
    // goes just before the root closes, and an empty string means no table at all.
    const std::string xml = std::string(
                                "<r><SongData_table><SongData id=\"s\" filename=\"s.xml\"/></SongData_table>"
                                "<Song_table>"
                                "<Song id=\"3\"><SongData id=\"s\" part=\"solo\"/></Song>"
                                "<Song id=\"4\"><SongData id=\"s\" part=\"part1\"/></Song>"
                                "<Song id=\"940\"><SongData id=\"s\"/></Song>"
                                "<Song id=\"1000\"><SongData id=\"s\" part=\"solo\"/></Song>"
                                "<Song id=\"999\"><SongData id=\"s\" part=\"solo\"/></Song>"
                                "<Song id=\"3\"/>"
                                "</Song_table>") +
                            c.attractTable + "</r>";
    ContentDatabase db;
    ASSERT_TRUE(db.LoadFromText(xml));
    EXPECT_EQ(db.GetAttractSongs(), c.expected);
  }
}

// The cases probe the edges of a block of five ids starting at 900 + 5 × language. For example,
// language 8 shows 940–944 and hides 939 and 945, and language 0 shows 900–904 and hides 905. Ids
// outside 900–999 behave differently: 899, 0 and the non-numeric "abc" are shown, and 1002 is
// hidden. "1000" with language 20 is hidden although it would start that language's block, while
// "999" with language 19 is shown.
TEST(ContentLanguage, SongsShownPerLanguage) {
  struct Case {
    const char* id;
    int language;
    bool hidden;
  } cases[] = {
      {"899", 8, false}, {"900", 8, true},  {"939", 8, true},   {"940", 8, false}, {"944", 8, false},
      {"945", 8, true},  {"999", 8, true},  {"1002", 8, true},  {"900", 0, false}, {"904", 0, false},
      {"905", 0, true},  {"abc", 8, false}, {"1000", 20, true}, {"0", 0, false},   {"999", 19, false},
  };
  for (const Case& c : cases) {
    Song song;
    song.id = c.id;
    // The id and language are streamed into the failure message, since this loop uses no
    // SCOPED_TRACE.
    EXPECT_EQ(IsSongForOtherLanguage(song, c.language), c.hidden) << c.id << " language " << c.language;
  }
  // Without a language chosen the game's own (8) holds.
  Song shown, hidden;
  shown.id = "942";
  hidden.id = "902";
  EXPECT_FALSE(IsSongForOtherLanguage(shown));
  EXPECT_TRUE(IsSongForOtherLanguage(hidden));
}

// Each case first loads the good fixture and then the case's text. Whether that text parses or is
// refused, no earlier record may survive. Two texts parse but hold nothing the loader reads: a
// bare root, and tables whose names differ only in case, so table names match case-sensitively.
// The 65-attribute element is expected to be refused like malformed XML.
TEST(ContentBroken, BadDocumentsGiveAnEmptyDatabase) {
  struct Case {
    const char* what;
    std::string xml;
    bool parses;
  } cases[] = {
      {"empty text", "", false},
      {"declaration only", "<?xml version=\"1.0\"?>", false},
      {"unclosed element", "<r><Artist_table><Artist id=\"1\" name=\"x\"/>", false},
      {"garbage", "\x01\x02 not xml at all <<<", false},
      {"truncated attribute", "<r><Song_table><Song id=\"1", false},
      {"root without tables", "<r/>", true},
      {"tables of the wrong case", "<r><song_table><Song id=\"1\"/></song_table></r>", true},
      {"an element of 65 attributes",
       "<r><Song_table><Song " +
           [] {
             std::string a;
             // Writes attributes a0 through a64, each with the value "1".
             for (int i = 0; i < 65; ++i) a += "a" + std::to_string(i) + "=\"1\" ";
             return a;
           }() +
           "/></Song_table></r>",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContentDatabase db;
    ASSERT_TRUE(db.LoadFromText(ReadFixture("catalogue.xml")));  // a broken reload must not keep old records
    // Stdout is captured around the second load only, so the fixture's own output is not counted.
    testing::internal::CaptureStdout();
    EXPECT_EQ(db.LoadFromText(c.xml), c.parses);
    const std::string out = testing::internal::GetCapturedStdout();
    // One line for a refused catalogue, from whichever layer stopped it.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.parses ? 0 : 1) << out;
    EXPECT_EQ(db.GetSongCount(), 0);
    EXPECT_EQ(db.GetArtistCount(), 0);
    EXPECT_TRUE(db.GetAttractSongs().empty());
    EXPECT_TRUE(db.GetSongGroups().empty());
    EXPECT_EQ(db.GetDefaultFrontendSkinId(), "");
    EXPECT_EQ(db.FindSong("5"), nullptr);
  }
}

// The movie reader opens a video or a skin's menu video itself, past the file
// layer: a catalogue name that would leave the game's folder is refused when
// the catalogue is read (the song keeps no video, the skin is not listed).
TEST(ContentNames, VideoAndSkinFoldersOutsideTheGameFolderAreRefused) {
  // Three AV records and two skins. The names "../../…" and "/tmp/…" leave the game folder;
  // "songs/a/a.vid" and "frontend/skins/default" stay inside it.
  const std::string xml =
      "<r><AV_table><AV id=\"up\" video_filename=\"../../home/secret.vid\" thumb_filename=\"t.tex\"/>"
      "<AV id=\"abs\" video_filename=\"/tmp/x.vid\"/><AV id=\"ok\" video_filename=\"songs/a/a.vid\"/></AV_table>"
      "<Frontend_skins><Skin id=\"bad\" root=\"frontend/../../elsewhere\" name=\"Bad\"/>"
      "<Skin id=\"good\" root=\"frontend/skins/default\" name=\"Good\"/></Frontend_skins></r>";
  ContentDatabase db;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(db.LoadFromText(xml));
  const std::string out = testing::internal::GetCapturedStdout();
  // Each refusal is logged with the attribute name, the quoted value and the word "refused".
  EXPECT_NE(out.find("video_filename \"../../home/secret.vid\" refused"), std::string::npos) << out;
  EXPECT_NE(out.find("video_filename \"/tmp/x.vid\" refused"), std::string::npos) << out;
  EXPECT_NE(out.find("root \"frontend/../../elsewhere\" refused"), std::string::npos) << out;
  ASSERT_NE(db.FindAV("up"), nullptr);
  // A refused video name is cleared, but the AV record and its other attributes, such as the
  // thumbnail, are kept.
  EXPECT_EQ(db.FindAV("up")->video_filename, "");
  EXPECT_EQ(db.FindAV("up")->thumb_filename, "t.tex");
  EXPECT_EQ(db.FindAV("abs")->video_filename, "");
  EXPECT_EQ(db.FindAV("ok")->video_filename, "songs/a/a.vid");
  // A skin whose root is refused is dropped entirely, so only "good" is listed.
  ASSERT_EQ(db.GetFrontendSkins().size(), 1u);
  EXPECT_EQ(db.GetFrontendSkins()[0].id, "good");
}

}  // namespace
