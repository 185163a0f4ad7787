#include "game/score_track.h"

namespace scoring {

namespace {
constexpr float kLaneUse = 0.9f;        // share of the lane the bars span
constexpr float kBarOverhang = 13.0f;   // layout units at each end of a bar
}  // namespace

float Page::GetSungTime() const {
  float seconds = 0.0f;
  for (const Note& note : notes) {
    if (note.midi != kMarkerNote) seconds += note.end - note.start;
  }
  return seconds;
}

NoteBarRect ComputeNoteBar(const Note& note, float pageStart, float pageDuration, float laneWidth) {
  NoteBarRect rect;
  if (!(pageDuration > 0.0f)) return rect;
  const float scale = 1.0f / pageDuration;
  const float width = kLaneUse * laneWidth;
  rect.x = (note.start - pageStart) * scale * width - kBarOverhang;
  rect.width = (note.end - note.start) * scale * width + 2.0f * kBarOverhang;
  return rect;
}

}  // namespace scoring
