// The academy's teaching clips: for each clip folder below "songs/Academy/"
// its heading, its two lines of teaching text and the demonstration it plays.
// The texts are in the game's language (Russian); the clips carry no speech,
// so one picture serves every language's sound track.
#pragma once

#include <string>
#include <vector>

namespace academyvideos {

enum class Demo {
  kNone,      // a quiet stave, no notes
  kNotes,     // the notes sound one after the other, the caret sings them
  kBreaths,   // phrases with a breath mark in every gap
  kHarmony,   // a melody (teal) over the line to sing (amber)
  kFindNote,  // the caret starts low and slides up onto the bar
};

struct DemoNote {
  int midi;
  double start, end;  // seconds after the demonstration begins
};

struct Clip {
  const char* folder;  // below "songs/Academy/", e.g. "AC_PITCH/INTRO"
  const char* heading;
  const char* line1;
  const char* line2;
  Demo demo;
  std::vector<DemoNote> notes;   // the line to sing
  std::vector<DemoNote> melody;  // kHarmony: the melody above it
  double seconds;
};

// Every clip; null when the folder is not one of them.
const std::vector<Clip>& Clips();
const Clip* FindClip(const std::string& folder);

}  // namespace academyvideos
