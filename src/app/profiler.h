// The frame profiler: nested, coloured timing samples of each frame. Samples
// are recorded every frame whatever the debug switches say; only drawing them
// (render/debug_overlay.h) depends on "draw_profiler".
//
// Main thread only.
#pragma once

#include <cstdint>

struct ProfileSample {
  uint32_t start = 0;  // microseconds of the program clock
  uint32_t end = 0;
  uint32_t colour = 0;  // 0xRRGGBBAA, alpha 0x80
  uint32_t depth = 0;   // nesting level when opened
};

constexpr uint32_t kMaxProfileSamples = 200;  // per frame
constexpr uint32_t kMaxOpenProfileSamples = 64;

// The frame's samples: update (red) with input (cyan) inside it, and render (green).
constexpr uint32_t kProfileColourUpdate = 0xFF0000FFu;
constexpr uint32_t kProfileColourInput = 0x00FFFFFFu;
constexpr uint32_t kProfileColourRender = 0x00FF00FFu;

// The sample colour: the given colour with its alpha byte made 0x80.
constexpr uint32_t ProfileSampleColour(uint32_t colour) { return (colour & 0xFFFFFF00u) | 0x80u; }

// Opens a sample and returns the new depth. A sample beyond the frame's store
// or the open stack is not recorded (the depth still counts it, so the
// matching end stays paired).
uint32_t BeginProfileSample(uint32_t colour);
// Closes the innermost open sample; null when none is open or it was not recorded.
ProfileSample* EndProfileSample();
void EndAllProfileSamples();
// At the end of every rendered frame.
void ResetProfiler();

uint32_t GetProfileSampleCount();
const ProfileSample* GetProfileSamples();
uint32_t GetProfileDepth();
uint32_t GetProfileFrameStart();

// The clock the profiler reads; tests install their own. Null restores GetMicroseconds.
using ProfilerClock = uint32_t (*)();
void SetProfilerClock(ProfilerClock clock);

class ScopedProfileSample {
 public:
  explicit ScopedProfileSample(uint32_t colour) { BeginProfileSample(colour); }
  ~ScopedProfileSample() { EndProfileSample(); }
  ScopedProfileSample(const ScopedProfileSample&) = delete;
  ScopedProfileSample& operator=(const ScopedProfileSample&) = delete;
};
