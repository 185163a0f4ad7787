#include "game/hit_tracker.h"

#include <algorithm>
#include <cmath>

HitTracker::HitTracker() {
  lastNote_.flag0 = 1;
  lastNote_.flag1 = 1;
}

void HitTracker::Reserve(float songSeconds) {
  const float seconds = std::isfinite(songSeconds) ? std::clamp(songSeconds, 0.0f, kLongestReservedSeconds) : 0.0f;
  const size_t frames = static_cast<size_t>((seconds + kReservedSlackSeconds) * kReservedFramesPerSecond);
  sungPitches_.reserve(frames);
  frameNotes_.reserve(frames);
  segments_.reserve(frames / 2);  // a segment needs a hit and a miss after it
}

void HitTracker::RecordHit(float from, float to, bool hit, const SongNote* note, const NoteBarRect* rect) {
  const uint32_t midi = note != nullptr ? note->midi_note : 0;
  // The same note goes on; a next note of the same pitch starts its own segment.
  const bool continuing = !frameNotes_.empty() && !segments_.empty() && note != nullptr && frameNotes_.back() == midi &&
                          segments_.back().midi == midi && from <= lastNote_.end && note->start < lastNote_.end;
  if (midi > kMarkerNote && hit) {
    const float duration = note->end - note->start;
    const float barWidth = rect != nullptr ? rect->width : 0.0f;
    float tolerance = barWidth <= kNarrowBarWidth ? duration : duration / barWidth * kSnapBarUnits;
    tolerance = std::max(tolerance, kMinSnapTolerance);
    const bool snapEnd = note->end - to < tolerance;
    if (!continuing) {
      HitSegment segment;
      segment.midi = static_cast<uint8_t>(midi);
      segment.startSnapped = (from - note->start < tolerance) ? 1 : 0;
      segment.start = segment.startSnapped ? note->start : from;
      segment.endSnapped = snapEnd ? 1 : 0;
      segment.end = snapEnd ? note->end : to;
      // A hit resumed on the same note after a miss must not count the time
      // its snapped start shares with the earlier segment a second time.
      if (!segments_.empty()) {
        const HitSegment& previous = segments_.back();
        if (previous.midi == midi && previous.start >= note->start && previous.end > segment.start) {
          segment.start = previous.end;
          segment.startSnapped = 0;
          if (segment.end < segment.start) segment.end = segment.start;
        }
        if (segment.start < previous.start) startsInOrder_ = false;
      }
      segments_.push_back(segment);
    } else {
      HitSegment& segment = segments_.back();
      segment.end = snapEnd ? note->end : to;
      if (snapEnd) segment.endSnapped = 1;
    }
  }
  frameNotes_.push_back(hit ? midi : 0);
  if (note != nullptr) lastNote_ = *note;
}

float HitTracker::GetOnPitchTime(const SongPage& page) const {
  const float from = page.GetStartTime();
  const float to = page.GetEndTime();
  size_t first = 0;
  if (startsInOrder_) {
    // Called every frame: a binary search keeps the end of a long song as cheap
    // as its start.
    first = static_cast<size_t>(std::lower_bound(segments_.begin(), segments_.end(), from,
                                                 [](const HitSegment& s, float value) { return s.start < value; }) -
                                segments_.begin());
  }
  float seconds = 0.0f;
  for (size_t i = first; i < segments_.size(); ++i) {
    const HitSegment& segment = segments_[i];
    if (segment.start > to) {
      if (startsInOrder_) break;
      continue;
    }
    if (segment.start >= from) seconds += segment.end - segment.start;
  }
  return seconds;
}

void HitTracker::CollectSegments(std::vector<HitSegment>& out, float from, float to) const {
  for (const HitSegment& segment : segments_) {
    if (from <= segment.start && segment.end <= to) out.push_back(segment);
  }
}
