/*
 * Tests the MIDI note table returned by GetMidiInfo: the names and float frequencies of notes 21
 * to 126, the formula used outside that range, the mapping from a frequency back to a note rounded
 * up to a tenth, and rebuilding the table after Shutdown. Semitones builds the inputs at exact
 * fractional notes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "audio/midi_info.h"
#include "support/tones.h"

namespace {

// The argument is an offset from A4. Semitones(0.5f) is the frequency half a semitone above 440
// Hz, computed by the support helper and narrowed to float.
float Semitones(float semis) { return static_cast<float>(testing_support::HzOfMidi(testing_support::kA4Midi + semis)); }

TEST(MidiInfo, NamesAndFrequencies) {
  const MidiInfo& midi = GetMidiInfo();
  struct Case {
    unsigned note;
    const char* name;
    float hz;
    float tolerance;
  };
  // Note 60 is named C3 and note 24 C0, so octave numbers change at A.
  const Case cases[] = {
      {21, "A0", 27.5f, 1e-5f},       // the f32 twelfth makes it 27.499998
      {24, "C0", 32.703197f, 1e-4f},  // octaves change at A, not C
      {33, "A1", 55.0f, 1e-4f},      {57, "A3", 220.0f, 1e-4f},      {60, "C3", 261.62558f, 1e-3f},
      {69, "A4", 440.0f, 0.0f},      {70, "A#4", 466.16376f, 1e-3f}, {126, "F#8", 11839.822f, 0.01f},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(midi.GetNoteName(c.note), c.name) << c.note;
    EXPECT_NEAR(midi.GetNoteFrequency(c.note), c.hz, c.tolerance) << c.note;
  }
  // The lowest and highest frequencies are those of the table ends, notes 21 and 126.
  EXPECT_EQ(midi.LowestFrequency(), midi.GetNoteFrequency(21));
  EXPECT_EQ(midi.HighestFrequency(), midi.GetNoteFrequency(126));
}

TEST(MidiInfo, NotesOutsideTheTableGetTheFormulaNotAStrayRead) {
  const MidiInfo& midi = GetMidiInfo();
  struct Case {
    unsigned note;
    float hz;
  };
  // Notes outside 21 to 126 get a formula frequency and an empty name. Note 255 is compared
  // against Semitones(186), with a tolerance of one part in 100000.
  const Case cases[] = {{0, 8.175799f}, {20, 25.956543f}, {127, 12543.854f}, {255, 1.0f}};
  for (const Case& c : cases) {
    const float want = c.note == 255 ? Semitones(255.0f - 69.0f) : c.hz;
    EXPECT_NEAR(midi.GetNoteFrequency(c.note), want, want * 1e-5f) << c.note;
    EXPECT_STREQ(midi.GetNoteName(c.note), "") << c.note;
  }
}

TEST(MidiInfo, FrequencyToNoteRoundsUpToTheNextTenth) {
  const MidiInfo& midi = GetMidiInfo();
  struct Case {
    const char* name;
    float hz;
    float want;
  };
  // Even 0.01 Hz above A4 reads 69.1. Below the table the result clamps to 21; above it, and for
  // infinity or NaN, the result is 0.
  const Case cases[] = {
      {"A4 exactly", 440.0f, 69.0f},
      {"just above A4", 440.01f, 69.1f},
      {"half a semitone above A4", Semitones(0.5f), 69.5f},
      {"0.23 above C3", Semitones(60.23f - 69.0f), 60.3f},
      {"0.75 above A4", Semitones(0.75f), 69.8f},
      {"C3 exactly", GetMidiInfo().GetNoteFrequency(60), 60.0f},
      {"lowest note", GetMidiInfo().GetNoteFrequency(21), 21.0f},
      {"below the table", 10.77f, 21.0f},
      {"above the table", 20000.0f, 0.0f},
      {"infinity", std::numeric_limits<float>::infinity(), 0.0f},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(midi.FrequencyToNote(c.hz), c.want, 1e-4f) << c.name;

  EXPECT_EQ(midi.FindNote(10.0f), 21u);
  EXPECT_EQ(midi.FindNote(440.0f), 69u);
  // 445 Hz is about a fifth of a semitone above A4 and still gives note 69.
  EXPECT_EQ(midi.FindNote(445.0f), 69u);
}

TEST(MidiInfo, EveryOffsetRoundsUpByAtMostATenth) {
  const MidiInfo& midi = GetMidiInfo();
  // For every note from 21 to 125 at offsets 0.05, 0.15, …, 0.95, the reading may not fall below
  // the true note (allowing 0.001) and may be at most a tenth above it.
  for (int n = 21; n <= 125; ++n) {
    for (int tenth = 0; tenth < 10; ++tenth) {
      const float offset = 0.05f + 0.1f * static_cast<float>(tenth);
      const float want = static_cast<float>(n) + offset;
      const float got = midi.FrequencyToNote(Semitones(want - 69.0f));
      EXPECT_GT(got - want, -1e-3f) << n << " + " << offset;
      EXPECT_LT(got - want, 0.1f + 1e-3f) << n << " + " << offset;
    }
  }
}

TEST(MidiInfo, ShutdownAndInitAgain) {
  // A local table, so shutting it down leaves the shared one used by the other tests alone.
  MidiInfo table;
  table.Init();
  const float a4 = table.GetNoteFrequency(69);
  table.Shutdown();
  EXPECT_FALSE(table.IsInitialised());
  // A use after shutdown rebuilds the table rather than reading zeros.
  EXPECT_EQ(table.GetNoteFrequency(69), a4);
  EXPECT_TRUE(table.IsInitialised());
}

}  // namespace
