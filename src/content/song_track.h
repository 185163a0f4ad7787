// One song part's note track: the pages (lyric lines shown one after another)
// and, per page, the notes to sing with their MIDI pitch, times and syllable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
using XmlElement = tinyxml2::XMLElement;

constexpr uint8_t kMarkerNote = 36;      // an unsung break
constexpr float kMarkerLength = 0.017f;  // seconds a marker lasts, ending at its "start"
constexpr int kLowestTableNote = 21;     // the notes the pitch table knows
constexpr int kHighestTableNote = 126;

struct SongNote {
  uint8_t midi_note = 0;
  bool special = false;
  float start = 0.0f;  // seconds of song time (the music video's position)
  float end = 0.0f;
  bool flag0 = true;  // both set when loaded; the scorer and display clear and read them
  bool flag1 = true;
};

enum PageMicrophone : int { kPageMicNone = 0, kPageMicPlayer1 = 1, kPageMicPlayer2 = 2, kPageMicBoth = 3 };

struct SongPage {
  int id = 0;
  bool spoken = false;
  int microphone = kPageMicNone;
  int lowest = 0;
  int highest = 0;
  std::vector<SongNote> notes;         // file order
  std::vector<std::string> syllables;  // one per note, "" for markers

  // 0 for a page without notes.
  float GetStartTime() const { return notes.empty() ? 0.0f : notes.front().start; }
  float GetEndTime() const { return notes.empty() ? 0.0f : notes.back().end; }
  float GetDuration() const { return GetEndTime() - GetStartTime(); }
  // 37 and 70 for a page without notes; markers count.
  void UpdatePitchRange();
};

struct SongTrack {
  std::vector<SongPage> pages;
  int lowest = 80;
  int highest = 0;
  // Widens the current range by the pages' (markers never lower it: a page
  // whose lowest is a marker gives its lowest sung note, a page of markers
  // only none), then by one each way; so it widens again each time it runs.
  void UpdatePitchRange();
};

// Reads a track file through the file layer and replaces the track's pages;
// the range is left for UpdatePitchRange. A missing or malformed file gives
// no pages (with a message); returns whether the file parsed.
bool LoadSongTrack(const std::string& path, SongTrack& track);
// The same from a document held in memory; name is used in messages.
bool LoadSongTrackFromText(const std::string& xml, const std::string& name, SongTrack& track);
// The same from a parsed root element (null gives no pages).
void LoadSongTrackFromRoot(const XmlElement* root, const std::string& name, SongTrack& track);

// The lane the note bars are drawn in (player 1's note lane of the in-game
// layout), in layout units.
struct NoteLane {
  float width = 0.0f;
  float height = 0.0f;
};

struct NoteBarRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  bool flag0 = false;  // the note's two flags
  bool flag1 = false;
};

constexpr float kNoteBarOverhang = 13.0f;  // layout units past each end of a note
constexpr float kNoteBarOffScreenY = -10000.0f;

// A page without duration has no geometry: the bar is empty and off screen.
NoteBarRect ComputeNoteBarGeometry(const NoteLane& lane, const SongNote& note, float pageStart, float pageDuration,
                                   int lowest, int highest, int laneIndex, float pitchMargin);

// What the in-game screen shows of one page: a note bar per note (markers
// included, in note order) and the page's syllables as the parts of its lyric
// line.
struct TrackDisplayPage {
  std::vector<NoteBarRect> noteBars;
  std::vector<std::string> lyricParts;
  std::string lyricText;  // the parts joined, each after one blank
};

// Appends one entry per page; bars use the track's range and each page's own
// start and duration.
void BuildTrackDisplay(const SongTrack& track, std::vector<TrackDisplayPage>& display, const NoteLane& lane,
                       int laneIndex, float pitchMargin);
