/*
 * Draws a lane's note bars in two passes over the same rectangles: bodies with one texture, then
 * the rounded ends with another, so each texture is bound once per call. SparkleBursts keeps every
 * burst's particles in one flat vector, and each burst records its slice of it. Add appends a
 * burst, Update moves and fades the particles and empties everything once none is left alive, and
 * Draw renders the live ones.
 */
#include "frontend/game/note_bars.h"

#include <algorithm>

#include "app/game_rand.h"
#include "render/renderer2d.h"

namespace Frontend {

// x sits 5 % of the width in from the lane's left edge (the centre minus 0.45 of the width); y is
// the lane's top.
LaneOrigin NoteLaneOrigin(float laneCentreX, float laneCentreY, float laneWidth, float laneHeight) {
  return {laneCentreX - 0.45f * laneWidth, laneCentreY - laneHeight * 0.5f};
}

void DrawNoteBars(const NoteBarRect* rects, size_t count, const LaneOrigin& origin, const BarRowTextures& textures) {
  BindTexture(textures.body);
  for (size_t i = 0; i < count; ++i) {
    const NoteBarRect& r = rects[i];
    // Bars no wider than both ends together (44 units) get no body; the second pass draws them as
    // two ends only.
    if (r.width <= 2.0f * kNoteBarEndWidth) continue;  // ends only
    const float left = r.flag0 ? kNoteBarEndWidth : 0.0f;
    const float right = r.flag1 ? kNoteBarEndWidth : 0.0f;
    const float width = std::max(0.0f, r.width - left - right);
    DrawQuad(origin.x + r.x + left, origin.y + r.y - r.height * 0.5f, 0.0f, width, r.height);
  }
  BindTexture(textures.ends);
  for (size_t i = 0; i < count; ++i) {
    const NoteBarRect& r = rects[i];
    // A narrow bar splits its width between its ends and crops the texture to match: width 30
    // gives ends of 15 and u = 15 / 22, about 0.68.
    const float end = r.width <= 2.0f * kNoteBarEndWidth ? r.width * 0.5f : kNoteBarEndWidth;
    const float u = end / kNoteBarEndWidth;
    const float top = origin.y + r.y - r.height * 0.5f;
    if (r.flag0) DrawQuadUV(origin.x + r.x, top, 0.0f, end, r.height, 0.0f, 0.0f, u, 1.0f);
    // The right end is the left one mirrored, drawn leftwards from the bar's right edge with a
    // negative width.
    if (r.flag1) DrawQuadUV(origin.x + r.x + r.width, top, 0.0f, -end, r.height, 0.0f, 0.0f, u, 1.0f);
  }
}

void SparkleBursts::Reserve(size_t particles) {
  particles_.reserve(particles);
  // Each burst has at least two particles, so half the particle count plus one bounds the number
  // of bursts.
  bursts_.reserve(particles / 2 + 1);
}

void SparkleBursts::Add(float x, float y, float w, float h, int textureIndex) {
  if (!(h > 0.0f) || !(w > 0.0f)) return;
  // The count grows with the rectangle's aspect: w 100 and h 20 give 4 x 5 + 2 = 22 particles; the
  // test above also rejects NaN sizes.
  const int n = 4 * static_cast<int>(w / h) + 2;
  Burst burst;
  burst.first = particles_.size();
  burst.count = static_cast<size_t>(n);
  burst.size = h;
  burst.texture = std::clamp(textureIndex, 0, 2);
  const float step = w / static_cast<float>(n) - 1.0f;
  for (int i = 0; i < n; ++i) {
    SparkleParticle p;
    p.x = x + static_cast<float>(i) * step;
    p.y = y;
    // Each axis speed is uniform in -kMaxSpeed..kMaxSpeed.
    p.vx = static_cast<float>(GameRand()) / kGameRandMax * 2.0f * kMaxSpeed - kMaxSpeed;
    p.vy = static_cast<float>(GameRand()) / kGameRandMax * 2.0f * kMaxSpeed - kMaxSpeed;
    particles_.push_back(p);
  }
  bursts_.push_back(burst);
  active_ = true;
}

void SparkleBursts::Update(float dt) {
  if (!active_) return;
  bool running = false;
  for (Burst& burst : bursts_) {
    ++burst.frames;
    for (size_t i = burst.first; i < burst.first + burst.count; ++i) {
      SparkleParticle& p = particles_[i];
      // A particle waits until its burst has run more frames than its delay. Its fade is per call,
      // not per second, so from alpha 1 it goes out on its 13th moving update.
      if (!p.active || burst.frames <= p.delay) continue;
      p.x += p.vx * dt;
      p.y += p.vy * dt;
      p.alpha -= kFadePerFrame;
      if (p.alpha <= 0.0f) p.active = false;
      running = running || p.active;
    }
  }
  // Once no particle is alive, both vectors are cleared (their capacity stays) and the next Add
  // starts again at index 0.
  if (!running) Clear();
}

void SparkleBursts::Draw(TextureHandle* const textures[3]) const {
  if (!active_) return;
  for (const Burst& burst : bursts_) {
    BindTexture(textures[burst.texture]);
    for (size_t i = burst.first; i < burst.first + burst.count; ++i) {
      const SparkleParticle& p = particles_[i];
      if (!p.active) continue;
      // White, with the particle's alpha in the low byte; the colour is reset to opaque white
      // after the loop.
      SetDrawColour(0xFFFFFF00u | static_cast<uint32_t>(std::clamp(p.alpha, 0.0f, 1.0f) * 255.0f));
      DrawQuadCentred(p.x, p.y, 0.0f, burst.size, burst.size);
    }
  }
  SetDrawColour(0xFFFFFFFFu);
}

void SparkleBursts::Clear() {
  bursts_.clear();
  particles_.clear();
  active_ = false;
}

// Rows 0 and 1 both give texture 0, row 2 gives 1, and row 3 and above give 2.
int SparkleTextureForRow(int row) { return std::clamp(row - 1, 0, 2); }

}  // namespace Frontend
