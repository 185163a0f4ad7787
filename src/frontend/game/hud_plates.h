// The HUD's plates and bars: PlayerLane (a plate drawn as a body between two
// end caps that fades in, grows open, shrinks and fades out in five 0.5 s
// phases, with a bright-end flash on every new page), the song progress bar,
// the lead-in bar's progress, and the letterbox and video rectangles.
//
// Textures are borrowed from the HUD's texture set; nothing here allocates
// once built. Main thread only.
#pragma once

#include <cstdint>

#include "frontend/skin_layout.h"
#include "render/renderer2d.h"

struct TextureHandle;

namespace Frontend {

enum class LaneState : int { kGone = -1, kFadingIn = 0, kGrowing = 1, kOpen = 2, kShrinking = 3, kFadingOut = 4 };

class PlayerLane {
 public:
  static constexpr float kPhaseRate = 2.0f;         // each phase lasts 1 / rate seconds
  static constexpr float kDefaultFlashTime = 1.0f;  // seconds

  // bright may be null (no flash).
  void Build(const PlateLayout& layout, TextureHandle* body, TextureHandle* end, TextureHandle* bright);
  void Update(float dt);
  // Nothing while hidden (challenge); alpha scales the plate's own.
  void Draw() const;
  void Close() { state_ = LaneState::kShrinking; }
  void StartFlash() { flashRemaining_ = flashTime_; }
  void SetFlashTime(float seconds) { flashTime_ = seconds; }

  LaneState GetState() const { return state_; }
  float GetAlpha() const { return alpha_; }
  float GetWidth() const { return width_; }  // current width
  float GetTargetWidth() const { return targetWidth_; }
  float GetHeight() const { return height_; }
  float GetX() const { return x_; }  // centre
  float GetY() const { return y_; }
  float GetFlashRemaining() const { return flashRemaining_; }

 private:
  TextureHandle* body_ = nullptr;
  TextureHandle* end_ = nullptr;
  TextureHandle* bright_ = nullptr;
  float alpha_ = 0.0f;
  float fadeIn_ = 0.0f, grow_ = 0.0f, shrink_ = 0.0f, fadeOut_ = 0.0f;
  float x_ = 0.0f, y_ = 0.0f;
  float gap_ = 0.0f, endWidth_ = 0.0f, endHeight_ = 0.0f;
  float targetWidth_ = 0.0f, height_ = 0.0f, width_ = 0.0f;
  float flashTime_ = kDefaultFlashTime;
  float flashRemaining_ = 0.0f;
  LaneState state_ = LaneState::kFadingIn;
};

// Draws a progress texture: the filled part from the texture's lower half,
// the rest from its upper half. progress is clamped to 0..1 (NaN is 0).
void DrawProgressBar(const TextureHandle* texture, float progress, float x, float y, float w, float h);

// The lead-in bar's progress towards a page's start: from the page start less
// the lead time (or the previous page's end when later) to the page start.
float LeadInProgress(float clock, float pageStart, float previousEnd, bool hasPrevious, float leadTime);

// Where the song's video shows, in layout units.
inline constexpr SkinRect kVideoRectWide{0.0f, 0.0f, kLayoutWidth, kLayoutHeight};
inline constexpr SkinRect kVideoRect43{kLayout43Left, kNarrowVideoY, kLayout43Right - kLayout43Left,
                                       kNarrowVideoHeight};

// The letterbox shows unless the back buffer is wide (wider than 10:7).
bool LetterboxShows(uint32_t backBufferWidth, uint32_t backBufferHeight);
// Top texture upside down over y 0..134, bottom over 826..960.
void DrawLetterbox(const TextureHandle* top, const TextureHandle* bottom);
// Where the music video goes on the current back buffer.
SkinRect VideoRect(bool wideScreen);

}  // namespace Frontend
