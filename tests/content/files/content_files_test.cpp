/*
 * Runs ContentDatabase::Load and LoadSongTrack through the jynDisk file layer: first the shipped
 * assets catalogue and every track it names, then a temporary folder of missing, broken, empty and
 * valid files. Each test points the file system at its root before loading and shuts it down at
 * the end.
 */
#include <gtest/gtest.h>

#include "content/content_database.h"
#include "content/song_track.h"
#include "data/input_source.h"
#include "support/temp_dir.h"

namespace {

TEST(ContentFiles, ShippedCatalogueAndTracksThroughTheFileLayer) {
  jynDisk::InitFileSystemAt(std::string(LYRVAN_SOURCE_DIR) + "/assets");
  ContentDatabase db;
  ASSERT_TRUE(db.Load());
  ASSERT_GE(db.GetSongCount(), 3);
  for (int i = 0; i < db.GetSongCount(); ++i) {
    // The academy's exercises are short solo tracks.
    const bool academy = SongNumber(*db.GetSong(i)) >= kFirstAcademySongNumber;
    for (const SongData* part : db.GetSong(i)->parts) {
      // Academy songs may leave parts empty; every other song must have all of its parts.
      if (academy && !part) continue;
      ASSERT_NE(part, nullptr);
      SongTrack track;
      EXPECT_TRUE(LoadSongTrack(part->GetFilename(), track)) << part->GetFilename();
      // Academy tracks need at least one page and all others at least four.
      EXPECT_GE(track.pages.size(), academy ? 1u : 4u);
    }
  }
  jynDisk::ShutdownFileSystem();
}

TEST(ContentFiles, MissingOrBrokenFilesLoadNothing) {
  testing_support::TempDir dir;
  // The closing root tag is missing, so the XML is malformed.
  ASSERT_TRUE(dir.Write("broken.xml", "<Content><Song_table><Song id=\"1\" name=\"x\"/></Song_table>"));
  ASSERT_TRUE(dir.Write("empty.xml", ""));
  ASSERT_TRUE(dir.Write("good.xml", "<r><Song_table><Song id=\"1\"/></Song_table></r>"));
  jynDisk::InitFileSystemAt(dir.path());
  struct Case {
    const char* file;
    bool loads;
  } cases[] = {{"missing.xml", false}, {"broken.xml", false}, {"empty.xml", false}, {"good.xml", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ContentDatabase db;
    SongTrack track;
    // The track starts with two pages so the test can show that every load clears it. Even
    // good.xml leaves it empty, because that file holds no pages.
    track.pages.resize(2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(db.Load(c.file), c.loads);
    // The same file is read both as a catalogue and as a track, and the two loaders must agree on
    // success.
    EXPECT_EQ(LoadSongTrack(c.file, track), c.loads);
    const std::string out = testing::internal::GetCapturedStdout();
    // A failed load prints the file's name; a successful one prints nothing that names it.
    EXPECT_EQ(out.find(c.file) != std::string::npos, !c.loads) << out;
    EXPECT_EQ(db.GetSongCount(), c.loads ? 1 : 0);
    EXPECT_TRUE(track.pages.empty());
  }
  jynDisk::ShutdownFileSystem();
}

}  // namespace
