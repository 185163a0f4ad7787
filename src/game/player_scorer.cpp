#include "game/player_scorer.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr float kNoTargetHz = 440.0f;
constexpr float kOctave = 12.0f;      // semitones
constexpr float kHalfOctave = 6.0f;  // semitones
}  // namespace

float MidiNoteFrequency(int midi) {
  return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

bool IsPitchHit(float sung, int target, float lenience, bool autoplay) {
  if (target <= scoring::kMarkerNote) return false;
  float s = autoplay ? static_cast<float>(target) : sung;
  if (!(s > 0.0f)) return false;
  const float t = static_cast<float>(target);
  while (s < t - kHalfOctave) s += kOctave;
  while (s > t + kHalfOctave) s -= kOctave;
  return std::fabs(s - t) <= lenience;
}

PlayerScorer::PlayerScorer(int playerIndex, std::unique_ptr<PitchSource> pitch)
    : playerIndex_(playerIndex),
      track_(std::make_unique<scoring::Track>()),
      pitch_(std::move(pitch)),
      tracker_(std::make_unique<HitTracker>()),
      accumulator_(std::make_unique<ScoreAccumulator>()) {}

PlayerScorer::~PlayerScorer() = default;

bool PlayerScorer::LoadTrack(const std::string& file, bool halve, const TrackLoader& loader) {
  auto track = std::make_unique<scoring::Track>();
  bool loaded = loader && loader(file, *track);
  if (!loaded) {
    printf("Could not load note track %s\n", file.c_str());
    track = std::make_unique<scoring::Track>();
  }
  track_ = std::move(track);
  ComputePointsPerSecond(halve);
  return loaded;
}

void PlayerScorer::SetTrack(scoring::Track track, bool halve) {
  *track_ = std::move(track);
  ComputePointsPerSecond(halve);
}

void PlayerScorer::ComputePointsPerSecond(bool halve) {
  const unsigned total = halve ? (scoreTotal_ >> 1) : scoreTotal_;
  double noteTime = 0.0;
  for (const scoring::Page& page : track_->pages) noteTime += page.GetSungTime();
  // A track with nothing to sing earns nothing rather than infinite points.
  const float pointsPerSecond =
      noteTime > 0.0 ? static_cast<float>(static_cast<double>(total) / noteTime) : 0.0f;
  accumulator_->SetPointsPerSecond(pointsPerSecond);
}

void PlayerScorer::FeedPitch(int targetMidi) {
  const float targetHz = targetMidi != 0 ? MidiNoteFrequency(targetMidi) : kNoTargetHz;
  if (pitch_) pitch_->Update(targetHz);
  UpdateSungPitch();
  tracker_->RecordPitch(sungPitch_);
}

void PlayerScorer::UpdateSungPitch() {
  const float hz = pitch_ ? pitch_->GetLastFrequency() : 0.0f;
  const float note = pitch_ ? pitch_->GetMidiNote() : 0.0f;
  const bool usable = hz >= kLowestUsableHz && hz <= kHighestUsableHz && note != 0.0f;
  if (usable) {
    lastGoodPitch_ = note;
    invalidPitchFrames_ = 0;
    lastGoodHz_ = hz;
    sungPitch_ = note;
    return;
  }
  ++invalidPitchFrames_;
  sungPitch_ = invalidPitchFrames_ >= kDropoutFrames ? 0.0f : lastGoodPitch_;
}

const scoring::Page* PlayerScorer::GetCurrentPage() const {
  if (pageIndex_ >= track_->pages.size()) return nullptr;
  return &track_->pages[pageIndex_];
}

void PlayerScorer::SetPageMicrophone(uint32_t microphone) {
  if (microphone != 0 && microphone != pageMicrophone_) {
    pageMicrophone_ = microphone;
    microphoneChanged_ = 1;
  }
}

float PlayerScorer::GetPagePercentage(bool* empty) const {
  const scoring::Page* page = GetCurrentPage();
  const float noteTime = page != nullptr ? page->GetSungTime() : 0.0f;
  if (noteTime > 0.0f) {
    if (empty != nullptr) *empty = false;
    return tracker_->GetOnPitchTime(*page) / noteTime * 100.0f;
  }
  if (empty != nullptr) *empty = true;
  return 0.0f;
}
