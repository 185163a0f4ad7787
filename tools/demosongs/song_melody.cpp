/*
 * Turns note-track XML into a Melody of sung notes sorted by start, plus an optional tempo and bar
 * length from the root element. LoadMelody reads the file and hands its text to ParseMelody,
 * printing a line when either step fails; ParseMelody keeps only notes with all three attributes,
 * a pitch in range and sane times.
 */
#include "song_melody.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace demosongs {

namespace {
constexpr int kMarkerNote = 36;  // an unsung break
constexpr int kLowestNote = 21;
constexpr int kHighestNote = 126;
constexpr double kSlowestTempo = 40.0;  // beats per minute
constexpr double kFastestTempo = 240.0;
constexpr int kLongestBar = 12;  // beats
}  // namespace

// Midi 69 gives 440 Hz and each 12 steps double it: 81 gives 880 Hz, 57 gives 220 Hz.
double MidiToHertz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

bool ParseMelody(const std::string& text, Melody* melody) {
  // Reset first so a reused Melody keeps nothing from an earlier parse, and a missing or bad
  // attribute leaves these defaults.
  melody->notes.clear();
  melody->lastEnd = 0.0;
  melody->beatSeconds = 0.5;
  melody->beatsPerBar = 4;
  tinyxml2::XMLDocument document;
  document.Parse(text.data(), text.size());
  if (document.Error() || !document.RootElement()) return false;
  double tempo = 0.0;
  if (document.RootElement()->QueryDoubleAttribute("beats_per_minute", &tempo) == tinyxml2::XML_SUCCESS &&
      tempo >= kSlowestTempo && tempo <= kFastestTempo)
    melody->beatSeconds = 60.0 / tempo;
  int bar = 0;
  if (document.RootElement()->QueryIntAttribute("beats_per_bar", &bar) == tinyxml2::XML_SUCCESS && bar >= 1 &&
      bar <= kLongestBar)
    melody->beatsPerBar = bar;
  tinyxml2::XMLElement* pages = document.RootElement()->FirstChildElement("Pages");
  if (!pages) return false;
  // Every child of Pages counts as a page, whatever its name; one without Notes is skipped.
  for (tinyxml2::XMLElement* page = pages->FirstChildElement(); page; page = page->NextSiblingElement()) {
    tinyxml2::XMLElement* notes = page->FirstChildElement("Notes");
    if (!notes) continue;
    for (tinyxml2::XMLElement* note = notes->FirstChildElement(); note; note = note->NextSiblingElement()) {
      int midi = 0;
      double start = 0.0, end = 0.0;
      if (note->QueryIntAttribute("midi_note", &midi) != tinyxml2::XML_SUCCESS) continue;
      if (note->QueryDoubleAttribute("start", &start) != tinyxml2::XML_SUCCESS) continue;
      if (note->QueryDoubleAttribute("end", &end) != tinyxml2::XML_SUCCESS) continue;
      if (midi == kMarkerNote || midi < kLowestNote || midi > kHighestNote) continue;
      // A note must have finite times, start at or after 0, last a positive time and end by 3600
      // s.
      if (!std::isfinite(start) || !std::isfinite(end) || start < 0.0 || end <= start || end > 3600.0) continue;
      melody->notes.push_back(MelodyNote{midi, start, end});
    }
  }
  // SongRenderer::NoteAt binary-searches by start, so this order is required.
  std::sort(melody->notes.begin(), melody->notes.end(),
            [](const MelodyNote& a, const MelodyNote& b) { return a.start < b.start; });
  // The largest end, not the last note's, since an earlier note may end later.
  for (const MelodyNote& note : melody->notes) melody->lastEnd = std::max(melody->lastEnd, note.end);
  return !melody->notes.empty();
}

bool LoadMelody(const std::string& path, Melody* melody) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    printf("cannot read note track %s\n", path.c_str());
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (!ParseMelody(text.str(), melody)) {
    printf("no sung notes in %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace demosongs
