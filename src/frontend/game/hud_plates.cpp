/*
 * Draws the song screen's player lane, its progress and lead-in bars and the letterbox. The lane
 * moves through fade in, grow, open, shrink and fade out, with a bright flash on its end caps. The
 * free functions turn clock times and back buffer sizes into bar fill and letterbox choices.
 */
#include "frontend/game/hud_plates.h"

#include <algorithm>
#include <cmath>

#include "render/renderer2d.h"

namespace Frontend {

void PlayerLane::Build(const PlateLayout& layout, TextureHandle* body, TextureHandle* end, TextureHandle* bright) {
  *this = PlayerLane();
  body_ = body;
  end_ = end;
  bright_ = bright;
  x_ = layout.main_x;
  y_ = layout.main_y;
  targetWidth_ = layout.main_w;
  height_ = layout.main_h;
  gap_ = layout.gap_size;
  endWidth_ = layout.end_w;
  endHeight_ = layout.end_h;
}

void PlayerLane::Update(float dt) {
  switch (state_) {
    case LaneState::kFadingIn:
      fadeIn_ += dt;
      // Each timed phase lasts 1/kPhaseRate seconds; fading in raises alpha, growing widens the
      // body to targetWidth_, shrinking narrows it, and fading out lowers alpha.
      alpha_ = std::min(1.0f, kPhaseRate * fadeIn_);
      if (alpha_ >= 1.0f) state_ = LaneState::kGrowing;
      break;
    case LaneState::kGrowing: {
      grow_ += dt;
      const float t = std::min(1.0f, kPhaseRate * grow_);
      width_ = targetWidth_ * t;
      alpha_ = 1.0f;
      if (t >= 1.0f) state_ = LaneState::kOpen;
      break;
    }
    case LaneState::kShrinking: {
      shrink_ += dt;
      const float t = std::min(1.0f, kPhaseRate * shrink_);
      width_ = targetWidth_ * (1.0f - t);
      if (t >= 1.0f) state_ = LaneState::kFadingOut;
      break;
    }
    case LaneState::kFadingOut: {
      fadeOut_ += dt;
      const float t = std::min(1.0f, kPhaseRate * fadeOut_);
      alpha_ = 1.0f - t;
      if (t >= 1.0f) state_ = LaneState::kGone;
      break;
    }
    case LaneState::kOpen:
    case LaneState::kGone:
      break;
  }
  if (flashRemaining_ > 0.0f) flashRemaining_ -= dt;
}

namespace {
uint32_t WhiteWithAlpha(float alpha) {
  // Alpha is clamped to 0..1 and scaled into the low byte (0.5 gives 127 after truncation), with
  // the other bytes full.
  return 0xFFFFFF00u | static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
}
}  // namespace

void PlayerLane::Draw() const {
  // The caps sit a gap outside the body. For example, x 320, width 200, gap 4 and end 16 put the
  // left cap at 200 and the right cap's edge at 440. The right cap is drawn with a negative width
  // back to 424, which mirrors its image.
  const float leftEnd = x_ - width_ * 0.5f - endWidth_ - gap_;
  const float rightEnd = x_ + width_ * 0.5f + gap_ + endWidth_;
  const float endTop = y_ - endHeight_ * 0.5f;
  SetDrawColour(WhiteWithAlpha(alpha_));
  BindTexture(end_);
  DrawQuad(leftEnd, endTop, 0.0f, endWidth_, endHeight_);
  DrawQuad(rightEnd, endTop, 0.0f, -endWidth_, endHeight_);
  if (bright_ != nullptr && flashRemaining_ > 0.0f && flashTime_ > 0.0f) {
    // The flash fades linearly over flashTime_, scaled by the lane's own alpha.
    SetDrawColour(WhiteWithAlpha(flashRemaining_ / flashTime_ * alpha_));
    BindTexture(bright_);
    DrawQuad(leftEnd, endTop, 0.0f, endWidth_, endHeight_);
    DrawQuad(rightEnd, endTop, 0.0f, -endWidth_, endHeight_);
    SetDrawColour(WhiteWithAlpha(alpha_));
  }
  BindTexture(body_);
  DrawQuadCentred(x_, y_, 0.0f, width_, height_);
  SetDrawColour(0xFFFFFFFFu);
}

void DrawProgressBar(const TextureHandle* texture, float progress, float x, float y, float w, float h) {
  const float p = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
  BindTexture(texture);
  // The filled part, u 0..p, samples the lower half of the texture; the rest samples the upper
  // half. With p 0.25 and w 200, the fill is 50 wide and the empty part 150. NaN counts as empty.
  DrawQuadUV(x, y, 0.0f, p * w, h, 0.0f, 0.5f, p, 1.0f);
  DrawQuadUV(x + p * w, y, 0.0f, (1.0f - p) * w, h, p, 0.0f, 1.0f, 0.5f);
}

float LeadInProgress(float clock, float pageStart, float previousEnd, bool hasPrevious, float leadTime) {
  // From the page start on the bar is full, whatever the lead's length.
  if (clock >= pageStart) return 1.0f;
  float leadStart = pageStart - leadTime;
  float leadLength = leadTime;
  // If the previous line ends inside the lead, the lead starts there instead. With page 10, lead 2
  // and previous end 9, clock 9.5 gives 0.5 rather than 0.75. A previous end at or past the page
  // start leaves no length, so the result is 0.
  if (hasPrevious && previousEnd > leadStart) {
    leadStart = previousEnd;
    leadLength = pageStart - previousEnd;
  }
  if (clock <= leadStart || !(leadLength > 0.0f)) return 0.0f;
  return std::min(1.0f, (clock - leadStart) / leadLength);
}

bool LetterboxShows(uint32_t backBufferWidth, uint32_t backBufferHeight) {
  if (backBufferHeight == 0) return false;
  if (backBufferWidth == 0) return true;
  // The 2D layer's own test of a wide back buffer (IsWideScreen), for any size.
  return !(static_cast<float>(backBufferHeight) / static_cast<float>(backBufferWidth) < kWideScreenRatio);
}

void DrawLetterbox(const TextureHandle* top, const TextureHandle* bottom) {
  SetDrawColour(0xFFFFFFFFu);
  BindTexture(top);
  // The top band is drawn with its v coordinates swapped, which flips it vertically.
  DrawQuadUV(0.0f, 0.0f, 0.0f, kLayoutWidth, kLetterboxHeight, 0.0f, 1.0f, 1.0f, 0.0f);
  BindTexture(bottom);
  DrawQuad(0.0f, kLetterboxBottomY, 0.0f, kLayoutWidth, kLayoutHeight - kLetterboxBottomY);
}

SkinRect VideoRect(bool wideScreen) { return wideScreen ? kVideoRectWide : kVideoRect43; }

}  // namespace Frontend
