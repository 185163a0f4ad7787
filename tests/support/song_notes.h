// The notes of a loaded song track as a synthetic singer sings them
// (support/tones.h). Header only: suites that load tracks already link the
// content library.
#pragma once

#include <vector>

#include "content/song_track.h"
#include "support/tones.h"

namespace testing_support {

// Every note of every page; markers (notes with no pitch to sing) left out.
inline std::vector<SungNote> NotesOf(const SongTrack& track, int markerNote) {
  std::vector<SungNote> notes;
  for (const SongPage& page : track.pages) {
    for (const SongNote& note : page.notes) {
      if (note.midi_note == markerNote) continue;
      notes.push_back({note.start, note.end, static_cast<double>(note.midi_note)});
    }
  }
  return notes;
}

}  // namespace testing_support
