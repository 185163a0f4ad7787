// The data the game ships with: the catalogue, the demo songs' note tracks and
// the scoring settings must load cleanly and stay singable.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "content/content_database.h"
#include "content/song_track.h"
#include "data/input_source.h"
#include "data/lua_table_reader.h"

namespace {

std::string ReadAsset(const std::string& relative) {
  std::ifstream in(std::string(LYRVAN_SOURCE_DIR) + "/assets/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The orderings the screens rely on: the standard songs (ids below 1000) come
// first, since their database positions number the high-score tables and the
// score tables and barrel select read songs by position; the score tables
// want at least six of them; every attract song can be replayed (a solo part
// and a video).
TEST(ShippedData, StandardSongsComeFirstAndAreEnough) {
  ContentDatabase db;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(db.LoadFromText(ReadAsset("content.xml")));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  int standard = 0;
  bool pastStandard = false;
  for (int i = 0; i < db.GetSongCount(); ++i) {
    const Song& song = *db.GetSong(i);
    const bool isStandard = SongNumber(song) < kFirstAcademySongNumber;
    EXPECT_FALSE(isStandard && pastStandard) << song.name << " comes after an academy song";
    if (!isStandard) pastStandard = true;
    if (isStandard) ++standard;
  }
  EXPECT_GE(standard, 6);
  ASSERT_FALSE(db.GetAttractSongs().empty());
  for (const std::string& id : db.GetAttractSongs()) {
    const Song* song = db.FindSong(id);
    ASSERT_NE(song, nullptr) << id;
    EXPECT_LT(SongNumber(*song), kFirstAcademySongNumber) << id;
    EXPECT_NE(song->parts[0], nullptr) << id;
    ASSERT_NE(song->av, nullptr) << id;
    EXPECT_FALSE(song->av->video_filename.empty()) << id;
  }
}

TEST(ShippedData, CatalogueAndNoteTracks) {
  ContentDatabase db;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(db.LoadFromText(ReadAsset("content.xml")));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NE(db.FindSkin(db.GetDefaultFrontendSkinId()), nullptr);
  EXPECT_FALSE(db.GetGameSkinId().empty());
  for (int i = 0; i < db.GetSongCount(); ++i) {
    const Song& song = *db.GetSong(i);
    if (SongNumber(song) >= kFirstAcademySongNumber) continue;  // the academy's own tests read those
    SCOPED_TRACE(song.name);
    EXPECT_LT(SongNumber(song), kFirstLanguageSongNumber);
    EXPECT_GT(SongNumber(song), 0);
    EXPECT_EQ(db.FindSong(song.id), &song) << "duplicate id";
    ASSERT_NE(song.av, nullptr);
    ASSERT_NE(song.artist, nullptr);
    EXPECT_FALSE(song.av->video_filename.empty());
    // The wheel shows every standard song with its cover, made beside the video.
    EXPECT_FALSE(song.av->thumb_filename.empty());
    bool first = true;
    float soloStart = 0.0f, soloEnd = 0.0f;
    for (int part = 0; part < kSongPartCount; ++part) {
      ASSERT_NE(song.parts[part], nullptr) << "part " << part;
      const std::string file = song.parts[part]->GetFilename();
      SCOPED_TRACE(file);
      SongTrack track;
      testing::internal::CaptureStdout();
      ASSERT_TRUE(LoadSongTrackFromText(ReadAsset(file), file, track));
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
      ASSERT_GE(track.pages.size(), 6u);
      float previousEnd = 0.0f;
      for (const SongPage& page : track.pages) {
        ASSERT_GE(page.notes.size(), 2u);
        EXPECT_EQ(page.notes.back().midi_note, kMarkerNote) << "page " << page.id << " must end with a marker";
        EXPECT_NE(page.microphone, kPageMicNone);
        for (size_t n = 0; n < page.notes.size(); ++n) {
          const SongNote& note = page.notes[n];
          EXPECT_GE(note.start, previousEnd) << "notes overlap on page " << page.id;
          previousEnd = note.end;
          if (note.midi_note == kMarkerNote) continue;
          EXPECT_GE(note.midi_note, 55);
          EXPECT_LE(note.midi_note, 76);
          EXPECT_GE(note.end - note.start, 0.4f - 1e-4f);
          EXPECT_FALSE(page.syllables[n].empty());
        }
        EXPECT_GT(page.GetDuration(), 0.0f);
      }
      const float sung = track.pages.back().GetEndTime() - track.pages.front().GetStartTime();
      EXPECT_GE(sung, 30.0f);
      EXPECT_LE(sung, 90.0f);
      // The duet parts are sung to the same video as the solo: same first and last note times.
      if (first) {
        soloStart = track.pages.front().GetStartTime();
        soloEnd = track.pages.back().GetEndTime();
        first = false;
      } else {
        EXPECT_FLOAT_EQ(track.pages.front().GetStartTime(), soloStart);
        EXPECT_FLOAT_EQ(track.pages.back().GetEndTime(), soloEnd);
      }
      track.UpdatePitchRange();
      EXPECT_GE(track.lowest, 54);
      EXPECT_LE(track.highest, 77);
      // Every sung note's bar lies inside the lane.
      for (const SongPage& page : track.pages)
        for (const SongNote& note : page.notes) {
          if (note.midi_note == kMarkerNote) continue;
          const NoteBarRect bar = ComputeNoteBarGeometry(NoteLane{1260.0f, 120.0f}, note, page.GetStartTime(),
                                                         page.GetDuration(), track.lowest, track.highest, 0, 1.0f);
          EXPECT_GE(bar.y, 0.0f) << "page " << page.id << " note " << int(note.midi_note);
          EXPECT_LE(bar.y, 120.0f) << "page " << page.id << " note " << int(note.midi_note);
        }
    }
  }
}

// Read the way the scoring reads them: the game's Lua reader over the file
// layer.
TEST(ShippedData, ScoringSettingsDefineEveryKey) {
  jynDisk::InitFileSystemAt(std::string(LYRVAN_SOURCE_DIR) + "/assets");
  const char* files[] = {"general.lua", "easy.lua", "medium.lua", "hard.lua"};
  const char* topKeys[] = {"lenience", "score_total", "damping"};
  const char* multiplierKeys[] = {"multiplier_level_2",          "multiplier_level_3",
                                  "multiplier_level_4",          "num_pages_for_2x_multiplier",
                                  "num_pages_for_3x_multiplier", "num_pages_for_4x_multiplier"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    LuaTableReader reader;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(LoadLuaFile(reader, std::string("game/settings/") + file));
    ASSERT_TRUE(reader.GlobalExists("settings"));
    reader.PushGlobal("settings");
    for (const char* key : topKeys) {
      EXPECT_TRUE(reader.FieldExists(key)) << key;
      EXPECT_GT(reader.GetFieldFloat(key), 0.0f) << key;
    }
    ASSERT_TRUE(reader.PushFieldTable("MultiplierSettings"));
    for (const char* key : multiplierKeys) {
      EXPECT_TRUE(reader.FieldExists(key)) << key;
      EXPECT_GT(reader.GetFieldFloat(key), 0.0f) << key;
    }
    reader.Pop();
    reader.Pop();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no stack complaints
  }
  jynDisk::ShutdownFileSystem();
}

}  // namespace
