// Note bars and hit bars: a list of NoteBarRects drawn inside a lane as bodies
// between rounded 22-unit ends, and the sparkle bursts a page's hit bars give
// off when the page ends.
//
// Rectangles are relative to the lane's content origin (its left edge plus 5 %
// of its width, its top). Textures are borrowed. The sparkle bursts live in
// storage reserved when the HUD is built, so a frame allocates nothing.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/song_track.h"

struct TextureHandle;

namespace Frontend {

inline constexpr float kNoteBarEndWidth = 22.0f;  // layout units of a rounded end

struct BarRowTextures {
  TextureHandle* body = nullptr;
  TextureHandle* ends = nullptr;
};

// The top-left corner the lane's rectangles count from.
struct LaneOrigin {
  float x = 0.0f;
  float y = 0.0f;
};
LaneOrigin NoteLaneOrigin(float laneCentreX, float laneCentreY, float laneWidth, float laneHeight);

// Bodies first, then the ends, in the current draw colour.
void DrawNoteBars(const NoteBarRect* rects, size_t count, const LaneOrigin& origin, const BarRowTextures& textures);

// One burst of sparkles over a hit bar.
struct SparkleParticle {
  float x = 0.0f, y = 0.0f;
  float vx = 0.0f, vy = 0.0f;  // units per second
  float alpha = 1.0f;
  int delay = 0;  // frames before it moves
  bool active = true;
};

class SparkleBursts {
 public:
  static constexpr float kFadePerFrame = 0.08f;
  static constexpr float kMaxSpeed = 100.0f;  // units per second, each axis

  // Room for bursts over every bar of the largest page, so adding never allocates.
  void Reserve(size_t particles);
  // A burst over a rectangle in layout space (x, y its top left): 4 x (w / h)
  // + 2 particles of size h; a rectangle without height gives none.
  void Add(float x, float y, float w, float h, int textureIndex);
  void Update(float dt);
  void Draw(TextureHandle* const textures[3]) const;
  bool IsActive() const { return active_; }
  void Clear();
  size_t ParticleCount() const { return particles_.size(); }
  const SparkleParticle& Particle(size_t i) const { return particles_[i]; }

 private:
  struct Burst {
    size_t first = 0, count = 0;
    float size = 0.0f;
    int texture = 0;
    int frames = 0;
  };
  std::vector<Burst> bursts_;
  std::vector<SparkleParticle> particles_;
  bool active_ = false;
};

// Which sparkle texture a page's burst uses: the highest hit-bar row drawn
// during the page (0 plain, 1..3 the multiplier rows) picks part01..part03.
int SparkleTextureForRow(int row);

}  // namespace Frontend
