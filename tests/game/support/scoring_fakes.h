// Stand-ins for what the scoring session reads from the rest of the game, and
// small builders of note tracks, shared by the scoring suites.
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/song_track.h"
#include "game/score_sources.h"
#include "support/tones.h"

namespace scoring_test {

// A pitch chain whose detected frequency the test sets (0 Hz: nothing found).
class ScriptedPitch : public PitchSource {
 public:
  void Update(float targetHz) override {
    lastTarget = targetHz;
    ++updates;
    if (script) hz = script(updates - 1);
  }
  float GetLastFrequency() const override { return hz; }
  float GetMidiNote() const override {
    if (!(hz > 0.0f)) return 0.0f;
    // Rounded up to the next tenth as the real chain reports it.
    const double note = testing_support::MidiOfHz(hz);
    return static_cast<float>(std::ceil(note * 10.0 - 1e-6) / 10.0);
  }
  float hz = 0.0f;
  float lastTarget = 0.0f;
  int updates = 0;
  std::function<float(int frame)> script;  // optional: Hz per frame
};

inline float HzOfMidi(double midi) { return static_cast<float>(testing_support::HzOfMidi(midi)); }

class FakeVideo : public SongClock {
 public:
  bool IsAvailable() const override { return available; }
  double GetTime() override { return time; }
  bool available = true;
  double time = -1.0;
};

class FixedFrameTimer : public FrameTimer {
 public:
  explicit FixedFrameTimer(float dt) : delta(dt) {}
  float GetFrameDelta() override { return delta; }
  float delta;
};

// Settings files held in memory: each path maps to an edit of the values.
class MemorySettings : public ScoreSettingsReader {
 public:
  bool Read(const std::string& path, ScoreSettings& values) override {
    reads.push_back(path);
    auto it = files.find(path);
    if (it == files.end()) return false;
    it->second(values);
    return true;
  }
  std::map<std::string, std::function<void(ScoreSettings&)>> files;
  std::vector<std::string> reads;
};

inline SongNote MakeNote(int midi, float start, float end) {
  SongNote note;
  note.midi_note = static_cast<uint8_t>(midi);
  note.start = start;
  note.end = end;
  if (midi == kMarkerNote) {
    // Markers are stored as a short note ending where they start.
    note.start = start - 0.017f;
    note.end = start;
  }
  return note;
}

inline SongPage MakePage(std::vector<SongNote> notes, int microphone = 3) {
  SongPage page;
  page.microphone = microphone;
  page.notes = std::move(notes);
  page.syllables.assign(page.notes.size(), "la");
  return page;
}

inline SongTrack MakeTrack(std::vector<SongPage> pages) {
  SongTrack track;
  track.pages = std::move(pages);
  return track;
}

// A loader over tracks held in memory by file name.
inline TrackLoader MemoryTracks(std::map<std::string, SongTrack> tracks) {
  auto shared = std::make_shared<std::map<std::string, SongTrack>>(std::move(tracks));
  return [shared](const std::string& path, SongTrack& track) {
    auto it = shared->find(path);
    if (it == shared->end()) return false;
    track = it->second;
    return true;
  };
}

}  // namespace scoring_test
