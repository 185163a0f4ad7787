// A song's melody as the demo-song generator uses it: the sung notes of a note
// track, in time order.
#pragma once

#include <string>
#include <vector>

namespace demosongs {

struct MelodyNote {
  int midi = 60;       // MIDI note number
  double start = 0.0;  // seconds
  double end = 0.0;
};

struct Melody {
  std::vector<MelodyNote> notes;
  double lastEnd = 0.0;      // the end of the last sung note
  double beatSeconds = 0.5;  // the accompaniment's pulse (the track's "beats_per_minute", 120 when not given)
  int beatsPerBar = 4;       // the first beat of each bar is struck harder ("beats_per_bar")
};

// Reads the sung notes of a note-track file and the tempo its root element
// may carry (the game reads no attribute of the root, so a tempo there is the
// generator's alone; one out of range keeps the default) (markers, notes out of range and
// notes with broken times are left out). False with a message when the file
// cannot be read or holds no sung note.
bool LoadMelody(const std::string& path, Melody* melody);

// The same from the file's text (tests).
bool ParseMelody(const std::string& text, Melody* melody);

double MidiToHertz(int midi);

}  // namespace demosongs
