// The notes of a loaded song track as a synthetic singer sings them
// (support/tones.h). Header only: suites that load tracks already link the
// content library.
#pragma once

#include <algorithm>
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

// Lets each note ring on into the gaps around it, as a singer gliding from
// note to note: from halfway through the gap before it (at most `early`
// seconds before its start) to halfway through the gap after it (at most
// `early` seconds after its end). Then where the scoring hears a change of
// note does not hang on a few milliseconds of latency. The notes are in order;
// returns where the last one ends.
inline double HoldAcrossGaps(std::vector<SungNote>& notes, double early) {
  double end = 0.0;
  for (size_t i = 0; i < notes.size(); ++i) {
    SungNote& note = notes[i];
    const double next = i + 1 < notes.size() ? notes[i + 1].start : note.end + 1.0;
    const double previousEnd = i > 0 ? notes[i - 1].end : 0.0;
    note.start = std::max(note.start - early, (previousEnd + note.start) / 2);
    note.end = std::min(note.end + early, (note.end + next) / 2);
    end = std::max(end, note.end);
  }
  return end;
}

}  // namespace testing_support
