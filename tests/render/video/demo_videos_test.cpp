// The demo songs' music videos in the staged game folder: each plays, lasts as
// long as its note track, and its guide voice sings the melody on time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "content/song_track.h"
#include "platform/audio_output.h"
#include "platform/movie_source.h"

namespace {

struct Note {
  int midi;
  double start, end;
};

// The sung notes of a track, read with the game's own note-track loader.
std::vector<Note> SungNotes(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  SongTrack track;
  LoadSongTrackFromText(text.str(), path, track);
  std::vector<Note> notes;
  for (const SongPage& page : track.pages)
    for (const SongNote& note : page.notes)
      if (note.midi_note != kMarkerNote) notes.push_back({note.midi_note, note.start, note.end});
  return notes;
}

// Power of one frequency in a block of stereo samples (Goertzel, left channel).
double PowerAt(const std::vector<int16_t>& stereo, double hertz) {
  double w = 2 * M_PI * hertz / platform::kAudioOutputRate, coefficient = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < stereo.size(); i += 2) {
    double s0 = stereo[i] / 32768.0 + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

TEST(DemoVideos, PlayForTheirSongAndSingItsMelody) {
  namespace fs = std::filesystem;
  const fs::path songs = fs::path(LYRVAN_SOURCE_DIR) / "assets" / "songs";
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(songs)) {
    if (!fs::exists(entry.path() / "solo.xml")) continue;
    const std::string name = entry.path().filename().string();
    const std::string video = std::string(LYRVAN_STAGE_DIR) + "/songs/" + name + "/" + name + ".vid";
    if (!fs::exists(video)) GTEST_SKIP() << video << " has not been made";
    std::vector<Note> notes = SungNotes((entry.path() / "solo.xml").string());
    ASSERT_FALSE(notes.empty()) << name;

    platform::AudioOutput output;
    auto movie = platform::CreateFfmpegMovieSource(&output);
    ASSERT_TRUE(movie->Open(video, 0)) << video;
    EXPECT_EQ(movie->Width(), 640);
    EXPECT_EQ(movie->Height(), 360);
    double fps = static_cast<double>(movie->FrameRate()) / movie->FrameRateDivisor();
    // The song clock advances by video frames: a frame for every display frame at 60 Hz.
    EXPECT_EQ(fps, 60.0) << name;
    EXPECT_GE(movie->FrameCount() / fps, notes.back().end) << name;

    // Mid-way through a few notes the melody's pitch stands out from a tritone
    // away from it.
    movie->SetVolume(platform::kMovieFullVolume);
    for (size_t i : {size_t{0}, notes.size() / 2, notes.size() - 1}) {
      const Note& n = notes[i];
      double middle = (n.start + n.end) / 2;
      movie->Goto(static_cast<uint32_t>(std::floor((middle - 0.05) * fps)) + 1);
      movie->SetPaused(false);
      std::vector<int16_t> block(2 * 2205);
      output.MixInto(block.data(), 2205);
      movie->SetPaused(true);
      double hertz = 440.0 * std::pow(2.0, (n.midi - 69) / 12.0);
      EXPECT_GT(PowerAt(block, hertz), 10 * PowerAt(block, hertz * std::pow(2.0, 6 / 12.0)))
          << name << " note " << i << " at " << middle << " s";
    }
    ASSERT_TRUE(movie->DoFrame());
    // Compact videos keep their pictures in planes for the drawing device.
    const platform::MoviePicture& picture = movie->Picture();
    EXPECT_EQ(picture.format, platform::PictureFormat::Yuv420);
    EXPECT_EQ(picture.planes[0].size(), static_cast<size_t>(picture.width) * picture.height);
    EXPECT_EQ(picture.planes[1].size(), static_cast<size_t>(platform::MoviePicture::ChromaWidth(picture.width)) *
                                            platform::MoviePicture::ChromaHeight(picture.height));
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// Every demo song has its cover beside its video: a PNG of the wheel's cover shape.
TEST(DemoVideos, EverySongHasItsThumbnail) {
  namespace fs = std::filesystem;
  const fs::path songs = fs::path(LYRVAN_SOURCE_DIR) / "assets" / "songs";
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(songs)) {
    if (!fs::exists(entry.path() / "solo.xml")) continue;
    const std::string name = entry.path().filename().string();
    const std::string thumb = std::string(LYRVAN_STAGE_DIR) + "/songs/" + name + "/thumb.tex";
    if (!fs::exists(thumb)) GTEST_SKIP() << thumb << " has not been made";
    std::ifstream file(thumb, std::ios::binary);
    unsigned char header[24] = {};
    ASSERT_TRUE(file.read(reinterpret_cast<char*>(header), sizeof header)) << thumb;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 1), 3), "PNG") << thumb;
    auto be32 = [&](int at) {
      return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) | (uint32_t(header[at + 2]) << 8) |
             header[at + 3];
    };
    EXPECT_EQ(be32(16), 256u) << thumb;
    EXPECT_EQ(be32(20), 224u) << thumb;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
