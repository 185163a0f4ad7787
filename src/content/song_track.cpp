#include "content/song_track.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/xml_document.h"
#include "platform/message_text.h"

namespace {

const char* Attr(const XmlElement* element, const char* name) {
  const char* value = element->Attribute(name);
  return value ? value : "";
}

int MicrophoneOf(const char* value) {
  if (std::strcmp(value, "player1") == 0) return kPageMicPlayer1;
  if (std::strcmp(value, "player2") == 0) return kPageMicPlayer2;
  if (std::strcmp(value, "both") == 0) return kPageMicBoth;
  return kPageMicNone;
}

// Reads one note; false when it must be refused: a time that is not a finite
// number would keep the song from ever ending, a pitch the note table does
// not know cannot be scored, and a note that ends before it starts would
// inflate the points of every other note.
// Why a note was refused, in the words of the track's one message.
std::string Reason(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Reason(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// A value of the file quoted in a message: cut, as any name is.
std::string Quoted(const char* value) { return platform::NameInMessage(value); }

bool ReadNote(const XmlElement* e, int pageId, SongNote& note, std::string& syllable, std::string& why) {
  note.midi_note = static_cast<uint8_t>(std::atoi(Attr(e, "midi_note")));
  note.special = std::atoi(Attr(e, "special")) != 0;
  const double start = std::atof(Attr(e, "start"));
  const double end = std::atof(Attr(e, "end"));
  note.flag0 = true;
  note.flag1 = true;
  if (note.midi_note == kMarkerNote) {
    if (!std::isfinite(start) || std::fabs(start) > 1e7) {
      why = Reason("page %d: marker time \"%s\"", pageId, Quoted(Attr(e, "start")).c_str());
      return false;
    }
    note.end = static_cast<float>(start);
    note.start = static_cast<float>(start) - kMarkerLength;
    syllable.clear();
    return true;
  }
  if (note.midi_note < kLowestTableNote || note.midi_note > kHighestTableNote) {
    why = Reason("page %d: note %d is outside the note table", pageId, note.midi_note);
    return false;
  }
  // Times beyond a float's range would turn infinite once narrowed.
  if (!std::isfinite(start) || !std::isfinite(end) || std::fabs(start) > 1e7 || std::fabs(end) > 1e7) {
    why = Reason("page %d: note time \"%s\" to \"%s\"", pageId, Quoted(Attr(e, "start")).c_str(),
                 Quoted(Attr(e, "end")).c_str());
    return false;
  }
  // A note that ends before it starts would count negative sung time and
  // shrink the time a page's points are shared over.
  if (end < start) {
    why = Reason("page %d: note ends (%s) before it starts (%s)", pageId, Quoted(Attr(e, "end")).c_str(),
                 Quoted(Attr(e, "start")).c_str());
    return false;
  }
  note.start = static_cast<float>(start);
  note.end = static_cast<float>(end);
  const char* text = e->GetText();
  syllable = text ? text : "";
  return true;
}

}  // namespace

void SongPage::UpdatePitchRange() {
  if (notes.empty()) {
    lowest = 37;
    highest = 70;
    return;
  }
  lowest = highest = notes.front().midi_note;
  for (size_t i = 1; i < notes.size(); ++i) {
    const int n = notes[i].midi_note;
    if (n < lowest)
      lowest = n;
    else if (n > highest)
      highest = n;
  }
}

namespace {

// A page's own range counts its markers, and a marker lies below every sung
// note, so a page lowest of 36 says nothing of where its singing lies: the
// track takes that page's lowest sung note instead (a page of markers only
// gives none). Skipping such pages whole would leave the track's lowest at its
// start value whenever pages end with markers, and every bar off screen.
int LowestSungNote(const SongPage& page) {
  if (page.lowest != kMarkerNote) return page.lowest;
  int lowest = INT_MAX;
  for (const SongNote& note : page.notes)
    if (note.midi_note != kMarkerNote && note.midi_note < lowest) lowest = note.midi_note;
  return lowest;
}

}  // namespace

void SongTrack::UpdatePitchRange() {
  for (const SongPage& page : pages) {
    const int sungLowest = LowestSungNote(page);
    if (sungLowest < lowest) lowest = sungLowest;
    if (page.highest > highest) highest = page.highest;
  }
  lowest -= 1;
  highest += 1;
}

void LoadSongTrackFromRoot(const XmlElement* root, const std::string& name, SongTrack& track) {
  track.pages.clear();
  if (!root) return;
  const XmlElement* pages = root->FirstChildElement("Pages");
  if (!pages) return;
  // Every child element is a page and every child of "Notes" a note,
  // whatever their names. Refused notes are said in one line for the track.
  long long refused = 0;
  std::string firstReason;
  for (const XmlElement* p = pages->FirstChildElement(); p; p = p->NextSiblingElement()) {
    SongPage page;
    page.id = std::atoi(Attr(p, "id"));
    page.spoken = std::atoi(Attr(p, "spoken")) != 0;
    page.microphone = MicrophoneOf(Attr(p, "microphone"));
    if (const XmlElement* notes = p->FirstChildElement("Notes")) {
      for (const XmlElement* n = notes->FirstChildElement(); n; n = n->NextSiblingElement()) {
        SongNote note;
        std::string syllable, why;
        if (!ReadNote(n, page.id, note, syllable, why)) {
          if (refused++ == 0) firstReason = why;
          continue;
        }
        page.notes.push_back(note);
        page.syllables.push_back(std::move(syllable));
      }
    }
    page.UpdatePitchRange();
    track.pages.push_back(std::move(page));
  }
  if (refused > 0) {
    std::printf("note track %s: %lld note%s refused (the first: %s)\n", platform::NameInMessage(name).c_str(), refused,
                refused == 1 ? "" : "s", firstReason.c_str());
  }
}

bool LoadSongTrackFromText(const std::string& xml, const std::string& name, SongTrack& track) {
  track.pages.clear();
  XmlDocument document;
  // The parser has said what stopped it.
  if (!ParseXmlDocument(xml.data(), xml.size(), name, document)) return false;
  const XmlElement* root = document.FirstChildElement();
  if (!root) {
    std::printf("note track %s: no root element\n", platform::NameInMessage(name).c_str());
    return false;
  }
  LoadSongTrackFromRoot(root, name, track);
  return true;
}

NoteBarRect ComputeNoteBarGeometry(const NoteLane& lane, const SongNote& note, float pageStart, float pageDuration,
                                   int lowest, int highest, int laneIndex, float pitchMargin) {
  NoteBarRect rect;
  rect.flag0 = note.flag0;
  rect.flag1 = note.flag1;
  switch (laneIndex) {
    case 1:
      rect.height = 54.0f;
      break;
    case 2:
      rect.height = 44.0f;
      break;
    default:
      rect.height = 64.0f;
      break;
  }
  if (!(pageDuration > 0.0f) || !std::isfinite(pageDuration)) {
    rect.y = kNoteBarOffScreenY;
    return rect;
  }
  const float w = 0.9f * lane.width;
  const float h = lane.height;
  const float s = 1.0f / pageDuration;
  rect.x = (note.start - pageStart) * s * w - kNoteBarOverhang;
  rect.width = (note.end - note.start) * s * w + 2.0f * kNoteBarOverhang;
  const int lo = static_cast<int>(static_cast<float>(lowest) - pitchMargin);
  const int hi = static_cast<int>(static_cast<float>(highest) + pitchMargin);
  if (lowest <= note.midi_note && note.midi_note <= highest && hi != lo)
    rect.y = h - (h / static_cast<float>(hi - lo)) * static_cast<float>(note.midi_note - lo);
  else
    rect.y = kNoteBarOffScreenY;
  return rect;
}

void BuildTrackDisplay(const SongTrack& track, std::vector<TrackDisplayPage>& display, const NoteLane& lane,
                       int laneIndex, float pitchMargin) {
  for (const SongPage& page : track.pages) {
    TrackDisplayPage entry;
    const float start = page.GetStartTime();
    const float duration = page.GetDuration();
    entry.noteBars.reserve(page.notes.size());
    for (const SongNote& note : page.notes)
      entry.noteBars.push_back(
          ComputeNoteBarGeometry(lane, note, start, duration, track.lowest, track.highest, laneIndex, pitchMargin));
    entry.lyricParts = page.syllables;
    for (const std::string& part : entry.lyricParts) entry.lyricText += " " + part;
    display.push_back(std::move(entry));
  }
}
