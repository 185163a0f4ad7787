/*
 * Moves and draws a singer's pitch caret inside a lane. Each frame the caller sets the page
 * timing, song time and pitch, then calls UpdateVertical, which folds the pitch by octaves and
 * eases the ball's height towards it. It then calls UpdateHorizontal, which places the trail's
 * emitters along the path since the last frame; the Draw methods read those positions.
 * ParticleCaretTrail wraps a loaded particle system, and each of its methods does nothing when
 * loading failed.
 */
#include "frontend/game/pitch_caret.h"

#include <algorithm>
#include <cmath>

#include "content/song_track.h"
#include "render/particles.h"
#include "render/renderer2d.h"

namespace Frontend {

const char* CaretTrailScript(Difficulty difficulty) {
  switch (difficulty) {
    case Difficulty::kEasy:
      return "game/skins/Lyrvan/particle/trl-easy.lua";
    case Difficulty::kMedium:
      return "game/skins/Lyrvan/particle/trl-med.lua";
    case Difficulty::kHard:
      return "game/skins/Lyrvan/particle/trl-hard.lua";
  }
  // A difficulty value outside the three cases returns null.
  return nullptr;
}

ParticleCaretTrail::ParticleCaretTrail(const char* script) : system_(LoadParticleSystem(script)) {
  if (!system_) return;
  // The pool's colour and start alpha are set only when the script loaded.
  system_->Pool().Type().colour = kColour;
  system_->Pool().Type().startAlpha = kStartAlpha;
}
ParticleCaretTrail::~ParticleCaretTrail() = default;
bool ParticleCaretTrail::IsEmitting() const { return system_ && system_->IsEmitting(); }
void ParticleCaretTrail::StartEmitters() {
  if (system_) system_->StartEmitters();
}
void ParticleCaretTrail::StopEmitters() {
  if (system_) system_->StopEmitters();
}
int ParticleCaretTrail::EmitterCount() const { return system_ ? system_->EmitterCount() : 0; }
void ParticleCaretTrail::SetEmitterPosition(int emitter, float x, float y) {
  // Emitter indices out of range are ignored.
  if (!system_ || emitter < 0 || emitter >= system_->EmitterCount()) return;
  system_->Emitter(emitter).x = x;
  system_->Emitter(emitter).y = y;
}
void ParticleCaretTrail::SetDrawRangeX(float minX, float maxX) {
  if (system_) system_->Pool().SetDrawRangeX(minX, maxX);
}
void ParticleCaretTrail::Update(float dt) {
  if (system_) system_->Update(dt);
}
void ParticleCaretTrail::Draw() {
  if (system_) system_->Draw();
}

void PitchCaret::Build(const PlayerLane* lane, const Textures& textures, float sweepWidth, float ballSize) {
  lane_ = lane;
  textures_ = textures;
  sweepWidth_ = sweepWidth;
  ballSize_ = ballSize;
  // The ball starts at the lane's bottom edge, where an unsung or unreadable pitch also sends it;
  // with placed_ false, the next trail update starts without a stretch.
  const float bottom = lane ? lane->GetY() + lane->GetHeight() * 0.5f : 0.0f;
  currentY_ = targetY_ = bottom;
  placed_ = false;
}

void PitchCaret::UpdateVertical() {
  if (lane_ == nullptr) return;
  const float h = lane_->GetHeight();
  const float bottom = lane_->GetY() + h * 0.5f;
  const float rangeLow = std::round(lowest_ - lenience_);
  const float rangeHigh = std::round(highest_ + lenience_);
  float pitch = autoplay_ ? static_cast<float>(activeNote_) : pitch_;
  targetY_ = bottom;
  // A zero or negative pitch, the marker note, NaN or infinity, or an empty range leaves the
  // target at the bottom.
  if (pitch > 0.0f && pitch != static_cast<float>(kMarkerNote) && std::isfinite(pitch) && rangeHigh != rangeLow) {
    if (activeNote_ > 0) {
      // Whole octaves towards the note being sung: singing an octave off still shows on the note.
      const float low = static_cast<float>(activeNote_) - 6.0f;
      const float high = static_cast<float>(activeNote_) + 6.0f;
      // With active note 60, pitch 75 is 9 above 66, so one octave comes off to give 63; pitch 40
      // is 14 below 54, so two octaves go on to give 64.
      if (pitch < low) pitch += 12.0f * std::ceil((low - pitch) / 12.0f);
      if (pitch > high) pitch -= 12.0f * std::ceil((pitch - high) / 12.0f);
    }
    // One more octave step pulls a pitch just outside the song's range back in; a pitch further
    // out stays outside.
    if (pitch < lowest_) pitch += 12.0f;
    if (pitch > highest_) pitch -= 12.0f;
    // With the default range 45..79, no lenience and a lane 100 high, pitch 62 gives 17 x 100 / 34
    // = 50 above the bottom, the lane's middle.
    targetY_ = bottom - (pitch - rangeLow) * h / (rangeHigh - rangeLow);
  }
  // damping_ is the fraction of the gap closed per call: 1 snaps to the target, 0.25 closes a
  // quarter of it each frame.
  currentY_ += (targetY_ - currentY_) * damping_;
}

float PitchCaret::GetX() const {
  if (lane_ == nullptr) return 0.0f;
  const float w = lane_->GetWidth();
  const float left = lane_->GetX() - 0.45f * w;
  if (!(pageDuration_ > 0.0f)) return left;
  // Halfway through the page the caret is at left + 0.45 w, the lane's centre; a zero, negative or
  // NaN duration keeps it at the left.
  return (songTime_ - pageStart_) / pageDuration_ * 0.9f * w + left;
}

void PitchCaret::UpdateHorizontal(float dt) {
  if (!trail_ || lane_ == nullptr) return;
  // A lane squeezed below two units stops emitting; the emitters start again when the lane grows
  // back.
  if (lane_->GetHeight() < kMinTrailLaneHeight)
    trail_->StopEmitters();
  else if (!trail_->IsEmitting())
    trail_->StartEmitters();
  const float x = GetX();
  const float y = currentY_;
  // On the first frame, or when x jumps back at a new page, the previous point is reset so the
  // trail does not stretch across the lane.
  if (!placed_ || x < previousX_) previousX_ = x, previousY_ = y;
  placed_ = true;
  const int n = trail_->EmitterCount();
  for (int k = 0; k < n; ++k) {
    // Emitters are spread evenly from the current point (k 0) back to the previous one: with three
    // emitters, t is 0, 0.5 and 1.
    const float t = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
    trail_->SetEmitterPosition(k, x - t * (x - previousX_), y - t * (y - previousY_));
  }
  trail_->Update(dt);
  previousX_ = x;
  previousY_ = y;
}

void PitchCaret::DrawTrail() const {
  if (!trail_) return;
  // Blended by the particles' own alpha: their textures are shapes in alpha.
  SetBlendMode(kBlendAlpha);
  trail_->Draw();
}

void PitchCaret::DrawCaret() const {
  if (lane_ == nullptr) return;
  const float x = GetX();
  const float laneLeft = lane_->GetX() - lane_->GetWidth() * 0.5f;
  const float laneRight = lane_->GetX() + lane_->GetWidth() * 0.5f;
  const float top = lane_->GetY() - lane_->GetHeight() * 0.5f;
  const float h = lane_->GetHeight();
  SetDrawColour(kColour);
  const float sweepLeft = std::max(x - sweepWidth_, laneLeft);
  const float sweepRight = std::min(x, laneRight);
  if (sweepRight > sweepLeft) {
    SetBlendMode(kBlendAdditive);
    BindTexture(textures_.sweep);
    // full equals the sweep width, and the UVs crop the texture to the part left after clipping:
    // with width 100 and only the last 30 inside the lane, u runs from 0.7 to 1.
    const float full = x - (x - sweepWidth_);
    const float ua = full > 0.0f ? (sweepLeft - (x - sweepWidth_)) / full : 0.0f;
    const float ub = full > 0.0f ? (sweepRight - (x - sweepWidth_)) / full : 1.0f;
    DrawQuadUV(sweepLeft, top, 0.0f, sweepRight - sweepLeft, h, ua, 0.0f, ub, 1.0f);
    SetBlendMode(kBlendAlpha);
  }
  // The caret line is drawn only while x is strictly inside the lane.
  if (x > laneLeft && x < laneRight) {
    BindTexture(textures_.caret);
    DrawQuadCentred(x, lane_->GetY(), 0.0f, kCaretWidth, h);
  }
  SetDrawColour(0xFFFFFFFFu);
}

void PitchCaret::DrawBall() const {
  if (lane_ == nullptr) return;
  SetDrawColour(kColour);
  BindTexture(textures_.ball);
  // The ball is drawn at the damped height, not at the target.
  DrawQuadCentred(GetX(), currentY_, 0.0f, ballSize_, ballSize_);
  SetDrawColour(0xFFFFFFFFu);
}

}  // namespace Frontend
