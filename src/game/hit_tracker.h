// Records, frame by frame, the sung pitch, and for each judged stretch of song
// time (a capture block, or the part of one that lies on a note) whether the
// note was hit, and joins consecutive hits on one note into segments of
// on-pitch time. The segments score the pages and draw the hit bars.
#pragma once

#include <cstdint>
#include <vector>

#include "content/song_track.h"

struct HitSegment {
  uint8_t midi = 0;
  uint8_t zero = 0;
  float start = 0.0f;  // seconds of song time
  float end = 0.0f;
  uint8_t startSnapped = 0;  // starts exactly at the note's start
  uint8_t endSnapped = 0;    // ends exactly at the note's end
};

class HitTracker {
 public:
  // Room made by Reserve: the song's frames at the game's 60 a second and a
  // tenth more, after some seconds of slack, so a song never grows the
  // records mid-song; a longer song or a faster display grows them.
  static constexpr float kReservedFramesPerSecond = 66.0f;
  static constexpr float kReservedSlackSeconds = 10.0f;
  static constexpr float kLongestReservedSeconds = 90.0f * 60.0f;
  static constexpr float kMinSnapTolerance = 0.05f;  // seconds
  static constexpr float kNarrowBarWidth = 44.0f;    // layout units
  static constexpr float kSnapBarUnits = 28.0f;      // layout units of bar that snap

  HitTracker();
  // Makes room for a song whose notes end at `songSeconds` (once it is known:
  // trackers made up front for the longest song cost megabytes a player).
  void Reserve(float songSeconds);

  void RecordPitch(float pitch) { sungPitches_.push_back(pitch); }
  // The song time from..to was judged against note (hit or not); note and
  // rect are null when no note was active. A segment starts and ends where
  // the stretches that hit do.
  void RecordHit(float from, float to, bool hit, const SongNote* note, const NoteBarRect* rect);
  // One moment of the song clock.
  void RecordHit(float t, bool hit, const SongNote* note, const NoteBarRect* rect) { RecordHit(t, t, hit, note, rect); }
  // On-pitch seconds of the segments that start within the page.
  float GetOnPitchTime(const SongPage& page) const;
  void CollectSegments(std::vector<HitSegment>& out, float from, float to) const;

  const std::vector<float>& GetSungPitches() const { return sungPitches_; }
  const std::vector<uint32_t>& GetFrameNotes() const { return frameNotes_; }
  const std::vector<HitSegment>& GetSegments() const { return segments_; }

 private:
  std::vector<float> sungPitches_;
  std::vector<uint32_t> frameNotes_;
  std::vector<HitSegment> segments_;
  SongNote lastNote_;
  // Segment starts only go back when the song clock does (a restart); until
  // then lookups may search instead of scanning.
  bool startsInOrder_ = true;
};
