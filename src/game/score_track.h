// The scorer's own copy of one part's note track: pages of notes with their
// times. The content loader's track is copied into this form when a song
// starts, so scoring can run over tracks built in memory as well.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scoring {

constexpr uint8_t kMarkerNote = 36;  // an unsung break

struct Note {
  uint8_t midi = 0;
  uint8_t special = 0;
  float start = 0.0f;  // seconds of song time
  float end = 0.0f;
  uint8_t flag0 = 1;  // both set when a note is loaded
  uint8_t flag1 = 1;
};

struct Page {
  int id = 0;
  bool spoken = false;
  int microphone = 0;  // 0 none given, 1 player 1, 2 player 2, 3 both
  int lowest = 37;
  int highest = 70;
  std::vector<Note> notes;
  std::vector<std::string> syllables;  // one per note

  // Start of the first note and end of the last; 0 for a page without notes.
  float GetStartTime() const { return notes.empty() ? 0.0f : notes.front().start; }
  float GetEndTime() const { return notes.empty() ? 0.0f : notes.back().end; }
  float GetDuration() const { return GetEndTime() - GetStartTime(); }
  // Seconds to be sung: every note but the markers.
  float GetSungTime() const;
};

struct Track {
  std::vector<Page> pages;
  int lowest = 80;
  int highest = 0;
};

// The note bar of a note on the player's lane; scoring needs only its width,
// which sets how close to a note's ends a hit snaps.
struct NoteBarRect {
  float x = 0.0f;
  float width = 0.0f;
};

// laneWidth is the width of player 1's note lane (the bars use 0.9 of it). A
// page without duration gives an empty bar rather than dividing by zero.
NoteBarRect ComputeNoteBar(const Note& note, float pageStart, float pageDuration, float laneWidth);

}  // namespace scoring
