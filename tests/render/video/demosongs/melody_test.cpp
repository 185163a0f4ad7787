// The demo-song generator's reading of a note track and its synthesis: markers
// and broken notes are left out, damaged files are refused with a message, and
// the guide voice sounds only while a note does, the beat follows the track's
// tempo and the cover shows the song's highest note.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "song_melody.h"
#include "song_render.h"

namespace {

using demosongs::Melody;

TEST(DemoSongMelody, KeepsOnlySungNotesInTimeOrder) {
  const char* track = R"(<?xml version="1.0"?>
<Track><Pages>
  <Page id="0"><Notes>
    <Note midi_note="64" special="0" start="5.0" end="5.5">b</Note>
    <Note midi_note="60" special="0" start="4.0" end="4.5">a</Note>
    <Note midi_note="36" special="0" start="5.7" end="5.7"></Note>
  </Notes></Page>
  <Page id="1"><Notes>
    <Note midi_note="20" start="6.0" end="6.5">low</Note>
    <Note midi_note="127" start="6.0" end="6.5">high</Note>
    <Note midi_note="62" start="7.0" end="6.5">backwards</Note>
    <Note midi_note="62" start="nan" end="8.0">nan</Note>
    <Note start="7.0" end="7.5">no pitch</Note>
    <Note midi_note="67" start="8.0" end="9.25">c</Note>
  </Notes></Page>
</Pages></Track>)";
  Melody melody;
  ASSERT_TRUE(demosongs::ParseMelody(track, &melody));
  ASSERT_EQ(melody.notes.size(), 3u);
  EXPECT_EQ(melody.notes[0].midi, 60);
  EXPECT_EQ(melody.notes[1].midi, 64);
  EXPECT_EQ(melody.notes[2].midi, 67);
  EXPECT_DOUBLE_EQ(melody.lastEnd, 9.25);
}

TEST(DemoSongMelody, RefusesDamagedTracks) {
  const char* damaged[] = {
      "",
      "<Track><Pages><Page><Notes><Note midi_note=\"60\" start=\"1\" end=\"2\">",  // cut short
      "<Track><Pages/></Track>",                                                   // no notes
      "<Track><Pages><Page><Notes><Note midi_note=\"36\" start=\"1\" end=\"1\"/></Notes></Page></Pages></Track>",
      "not xml at all",
  };
  for (const char* text : damaged) {
    Melody melody;
    EXPECT_FALSE(demosongs::ParseMelody(text, &melody)) << text;
  }
  Melody melody;
  EXPECT_FALSE(demosongs::LoadMelody("/nonexistent/solo.xml", &melody));
}

TEST(DemoSongRender, VoiceSoundsOnlyDuringNotesAndTheVideoOutlastsTheSong) {
  Melody melody;
  ASSERT_TRUE(demosongs::ParseMelody(
      R"(<T><Pages><P><Notes><N midi_note="69" start="1.0" end="2.0">la</N></Notes></P></Pages></T>)", &melody));
  demosongs::VideoLook look;
  look.width = 64;
  look.height = 36;
  demosongs::SongRenderer renderer(melody, look);
  EXPECT_GE(renderer.Duration(), 2.0);
  EXPECT_EQ(renderer.FrameCount(), static_cast<int>(std::ceil(renderer.Duration() * look.frameRate)));
  EXPECT_EQ(renderer.NoteAt(0.5), nullptr);
  ASSERT_NE(renderer.NoteAt(1.5), nullptr);
  EXPECT_EQ(renderer.NoteAt(2.0), nullptr);

  // 440 Hz (MIDI 69) stands out during the note and not before it.
  auto power440 = [&](double from) {
    std::vector<float> stereo(2 * 4410);
    renderer.Synthesise(static_cast<uint64_t>(from * 44100), 4410, stereo.data());
    double w = 2 * M_PI * 440.0 / 44100, c = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (size_t i = 0; i < stereo.size(); i += 2) {
      double s0 = stereo[i] + c * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
  };
  EXPECT_GT(power440(1.4), 100 * power440(0.3));

  std::vector<uint8_t> picture(64 * 36 * 4);
  renderer.DrawFrame(37, picture.data());
  for (size_t i = 3; i < picture.size(); i += 4) ASSERT_EQ(picture[i], 255);  // opaque everywhere
}

// The game draws the lyrics on a band across the bottom of the picture; a
// note strip of the video's own once showed through it and crossed the second
// line. Below the hills' highest reach every row is the front hill's one
// colour, while notes sound and between them.
TEST(DemoSongRender, TheBottomOfThePictureIsLeftToTheGamesLyrics) {
  Melody melody;
  ASSERT_TRUE(demosongs::ParseMelody(
      R"(<T><Pages><P><Notes><N midi_note="60" start="0.5" end="1.5">la</N><N midi_note="72" start="1.5" end="3.0">la</N>)"
      R"(<N midi_note="65" start="3.5" end="5.0">la</N></Notes></P></Pages></T>)",
      &melody));
  const demosongs::VideoLook look;  // 640 x 360
  demosongs::SongRenderer renderer(melody, look);
  std::vector<uint8_t> picture(static_cast<size_t>(look.width) * look.height * 4);
  const int firstRow = look.height * 9 / 10;  // the front hill reaches no higher than 0.89 of the height
  for (int frame : {30, 100, 200, 320}) {
    renderer.DrawFrame(frame, picture.data());
    for (int y = firstRow; y < look.height; ++y) {
      const uint8_t* row = picture.data() + static_cast<size_t>(y) * look.width * 4;
      for (int x = 1; x < look.width; ++x)
        ASSERT_TRUE(std::equal(row, row + 4, row + 4 * x)) << "frame " << frame << ", row " << y << ", x " << x;
    }
  }
}

// The track's root may carry the accompaniment's tempo; the game reads no
// attribute there. A tempo out of range (or no number) keeps 120 a minute.
TEST(DemoSongMelody, ReadsTheTempoFromTheRootOrKeepsTheDefault) {
  struct Case {
    const char* root;
    double beatSeconds;
    int beatsPerBar;
  } cases[] = {
      {"<Track>", 0.5, 4},
      {"<Track beats_per_minute=\"84\" beats_per_bar=\"3\">", 60.0 / 84, 3},
      {"<Track beats_per_minute=\"132\">", 60.0 / 132, 4},
      {"<Track beats_per_minute=\"0\" beats_per_bar=\"0\">", 0.5, 4},
      {"<Track beats_per_minute=\"-90\" beats_per_bar=\"-3\">", 0.5, 4},
      {"<Track beats_per_minute=\"9000\" beats_per_bar=\"100\">", 0.5, 4},
      {"<Track beats_per_minute=\"nan\" beats_per_bar=\"x\">", 0.5, 4},
  };
  for (const Case& c : cases) {
    Melody melody;
    const std::string text =
        std::string(c.root) +
        R"(<Pages><P><Notes><N midi_note="60" start="1" end="2">a</N></Notes></P></Pages></Track>)";
    ASSERT_TRUE(demosongs::ParseMelody(text, &melody)) << c.root;
    EXPECT_DOUBLE_EQ(melody.beatSeconds, c.beatSeconds) << c.root;
    EXPECT_EQ(melody.beatsPerBar, c.beatsPerBar) << c.root;
  }
}

// The beat's tick follows the track's tempo: at 90 a minute it sounds at
// 0, 0.667, 1.333 s, and not half-way between.
TEST(DemoSongRender, TheBeatFollowsTheTracksTempo) {
  Melody melody;
  ASSERT_TRUE(demosongs::ParseMelody(
      R"(<T beats_per_minute="90"><Pages><P><Notes><N midi_note="69" start="4.0" end="5.0">la</N></Notes></P></Pages></T>)",
      &melody));
  demosongs::SongRenderer renderer(melody, demosongs::VideoLook{});
  // The tick is noise: its sample-to-sample jumps stand out from the smooth bass.
  auto roughness = [&](double at) {
    std::vector<float> stereo(2 * 200);
    renderer.Synthesise(static_cast<uint64_t>(at * 44100), 200, stereo.data());
    double sum = 0;
    for (size_t i = 2; i < stereo.size(); i += 2) sum += std::fabs(stereo[i] - stereo[i - 2]);
    return sum;
  };
  const double beat = 60.0 / 90;
  for (int n = 1; n <= 3; ++n) EXPECT_GT(roughness(n * beat), 10 * roughness(n * beat + beat / 2)) << "beat " << n;
}

// The cover shows the lantern at the song's highest note, and is as opaque
// as a video frame.
TEST(DemoSongRender, TheCoverShowsTheHighestNote) {
  Melody melody;
  ASSERT_TRUE(demosongs::ParseMelody(R"(<T><Pages><P><Notes>
      <N midi_note="60" start="1.0" end="2.0">a</N>
      <N midi_note="72" start="3.0" end="4.0">b</N>
      <N midi_note="72" start="5.0" end="6.0">c</N>
      <N midi_note="64" start="7.0" end="8.0">d</N>
    </Notes></P></Pages></T>)",
                                     &melody));
  demosongs::VideoLook look;
  look.width = 64;
  look.height = 56;
  demosongs::SongRenderer renderer(melody, look);
  const demosongs::MelodyNote* shown = renderer.NoteAt(renderer.CoverTime());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->midi, 72);
  EXPECT_DOUBLE_EQ(shown->start, 3.0);
  std::vector<uint8_t> picture(64 * 56 * 4);
  renderer.DrawCover(picture.data());
  for (size_t i = 3; i < picture.size(); i += 4) ASSERT_EQ(picture[i], 255);
}

}  // namespace
