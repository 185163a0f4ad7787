/*
 * Scores one player through one song. Setting or loading a track derives the accumulator's points
 * per second from the score total and sizes the hit tracker from the track's end. Each frame or
 * capture block turns the pitch source's reading into a sung pitch that bridges short drop-outs. A
 * page's percentage is the tracker's on-pitch time over the page's sung time.
 */
#include "game/player_scorer.h"

#include "audio/midi_info.h"
#include "platform/message_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr float kNoTargetHz = 440.0f;
constexpr float kOctave = 12.0f;      // semitones
constexpr float kHalfOctave = 6.0f;   // semitones
constexpr float kFarPitch = 1200.0f;  // semitones; far beyond any voice
}  // namespace

float SungTime(const SongPage& page) {
  float seconds = 0.0f;
  for (const SongNote& note : page.notes) {
    if (note.midi_note != kMarkerNote) seconds += note.end - note.start;
  }
  return seconds;
}

bool IsPitchHit(float sung, int target, float lenience, bool autoplay) {
  if (target <= kMarkerNote) return false;
  float s = autoplay ? static_cast<float>(target) : sung;
  // The negated comparison also rejects NaN; zero or below means no pitch was heard.
  if (!(s > 0.0f) || !std::isfinite(s)) return false;
  const float t = static_cast<float>(target);
  // A wild value from a pitch source would take the octave steps below forever
  // (or never get there once 12 is lost in its rounding): bring it near first.
  if (std::fabs(s - t) > kFarPitch) s = t + std::fmod(s - t, kOctave);
  while (s < t - kHalfOctave) s += kOctave;
  while (s > t + kHalfOctave) s -= kOctave;
  // Example: target 60 and sung 73.2 fold once to 61.2, a hit for a lenience of 1.5 but not for
  // 1.0.
  return std::fabs(s - t) <= lenience;
}

namespace {

// Where the track's last note ends, in seconds of song.
float TrackEnd(const SongTrack& track) {
  float end = 0.0f;
  // Takes the latest page end, so page order does not matter; a track without pages gives 0,
  // leaving Reserve only its slack.
  for (const SongPage& page : track.pages) end = std::max(end, page.GetEndTime());
  return end;
}

}  // namespace

PlayerScorer::PlayerScorer(int playerIndex, std::unique_ptr<PitchSource> pitch)
    : playerIndex_(playerIndex),
      track_(std::make_unique<SongTrack>()),
      pitch_(std::move(pitch)),
      tracker_(std::make_unique<HitTracker>()),
      accumulator_(std::make_unique<ScoreAccumulator>()) {}

PlayerScorer::~PlayerScorer() = default;

bool PlayerScorer::LoadTrack(const std::string& file, bool halve, const TrackLoader& loader) {
  auto track = std::make_unique<SongTrack>();
  bool loaded = loader && loader(file, *track);
  if (!loaded) {
    printf("Could not load note track %s\n", platform::NameInMessage(file).c_str());
    // A failed load may have half-filled the track, so it is replaced by a fresh empty one.
    track = std::make_unique<SongTrack>();
  }
  track_ = std::move(track);
  track_->UpdatePitchRange();
  ComputePointsPerSecond(halve);
  tracker_->Reserve(TrackEnd(*track_));
  return loaded;
}

void PlayerScorer::SetTrack(SongTrack track, bool halve) {
  *track_ = std::move(track);
  ComputePointsPerSecond(halve);
  tracker_->Reserve(TrackEnd(*track_));
}

void PlayerScorer::ComputePointsPerSecond(bool halve) {
  // Halving shifts right and drops an odd point, so 10001 becomes 5000. Example: 10000 points over
  // 40 s of scorable notes gives 250 points a second.
  const unsigned total = halve ? (scoreTotal_ >> 1) : scoreTotal_;
  // Only notes that can be hit share the total: those below the marker never
  // score, so counting them would keep a perfect singer from reaching it.
  double noteTime = 0.0;
  for (const SongPage& page : track_->pages) {
    for (const SongNote& note : page.notes) {
      if (note.midi_note > kMarkerNote) noteTime += note.end - note.start;
    }
  }
  // A track with nothing to sing earns nothing rather than infinite points.
  const float pointsPerSecond = noteTime > 0.0 ? static_cast<float>(static_cast<double>(total) / noteTime) : 0.0f;
  accumulator_->SetPointsPerSecond(pointsPerSecond);
}

void PlayerScorer::FeedPitch(int targetMidi) {
  const float targetHz =
      targetMidi != 0 ? GetMidiInfo().GetNoteFrequency(static_cast<unsigned>(targetMidi)) : kNoTargetHz;
  if (pitch_) pitch_->Update(targetHz);
  FinishFramePitch();
}

void PlayerScorer::FinishFramePitch() {
  UpdateSungPitch();
  tracker_->RecordPitch(sungPitch_);
}

float PlayerScorer::TakeBlockPitch() {
  const float hz = pitch_ ? pitch_->GetLastFrequency() : 0.0f;
  const float note = pitch_ ? pitch_->GetMidiNote() : 0.0f;
  const MidiInfo& table = GetMidiInfo();
  // A reading counts only when its frequency lies within the MIDI table's range and it names a
  // note.
  if (hz >= table.LowestFrequency() && hz <= table.HighestFrequency() && note != 0.0f) {
    lastGoodBlockPitch_ = note;
    invalidPitchBlocks_ = 0;
    return note;
  }
  ++invalidPitchBlocks_;
  // With kDropoutFrames at 5, four bad blocks in a row still return the last good pitch; the fifth
  // returns 0.
  return invalidPitchBlocks_ >= kDropoutFrames ? 0.0f : lastGoodBlockPitch_;
}

void PlayerScorer::UpdateSungPitch() {
  const float hz = pitch_ ? pitch_->GetLastFrequency() : 0.0f;
  const float note = pitch_ ? pitch_->GetMidiNote() : 0.0f;
  const MidiInfo& table = GetMidiInfo();
  const bool usable = hz >= table.LowestFrequency() && hz <= table.HighestFrequency() && note != 0.0f;
  if (usable) {
    lastGoodPitch_ = note;
    invalidPitchFrames_ = 0;
    lastGoodHz_ = hz;
    sungPitch_ = note;
    return;
  }
  ++invalidPitchFrames_;
  // Bridges frame drop-outs the way TakeBlockPitch bridges blocks, with its own counter and its
  // own last pitch.
  sungPitch_ = invalidPitchFrames_ >= kDropoutFrames ? 0.0f : lastGoodPitch_;
}

const SongPage* PlayerScorer::GetCurrentPage() const {
  if (pageIndex_ >= track_->pages.size()) return nullptr;
  return &track_->pages[pageIndex_];
}

void PlayerScorer::SetPageMicrophone(uint32_t microphone) {
  // Microphone 0 is ignored. The changed flag is raised only when the number actually differs, and
  // this function never lowers it.
  if (microphone != 0 && microphone != pageMicrophone_) {
    pageMicrophone_ = microphone;
    microphoneChanged_ = 1;
  }
}

float PlayerScorer::GetPagePercentage(bool* empty) const {
  const SongPage* page = GetCurrentPage();
  const float noteTime = page != nullptr ? SungTime(*page) : 0.0f;
  if (noteTime > 0.0f) {
    if (empty != nullptr) *empty = false;
    // Example: 6 s on pitch on a page with 8 s to sing gives 75.
    return tracker_->GetOnPitchTime(*page) / noteTime * 100.0f;
  }
  if (empty != nullptr) *empty = true;
  return 0.0f;
}
