// The demo-song generator's reading of a note track and its synthesis: markers
// and broken notes are left out, damaged files are refused with a message, and
// the guide voice sounds only while a note does.
#include <gtest/gtest.h>

#include <cmath>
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
      "<Track><Pages/></Track>",                                                  // no notes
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

}  // namespace
