/*
 * Draws the debug overlays at the end of a frame and keeps the frame-rate counter. Each overlay
 * pushes its own orthographic projection with PushOverlayProjection, draws solid rectangles or
 * text in the current draw colour, then puts back the colour (and blend mode) it changed and pops
 * the projection, so the caller's state is left as it was. The frame-rate counter is one heap
 * object made by CreateFpsCounter and freed by DestroyFpsCounter; UpdateFpsCounter and
 * DrawFpsCounter do nothing before it exists or while draw_FPS is off.
 */
#include "render/debug_overlay.h"

#include <algorithm>
#include <cstdio>

#include "app/clock.h"
#include "app/profiler.h"
#include "app/shell.h"
#include "render/renderer2d.h"
#include "render/text.h"

namespace {

// In the unit square of DrawSafeZone's projection, so each band covers about 0.075 of the screen's
// width or height.
constexpr float kSafeZoneMargin = 0.07499999f;  // of the screen, each side

constexpr float kFpsTextSize = 32.0f;
constexpr uint32_t kFpsTextColour = 0xFFFFFFFFu;
constexpr float kFpsBoxX = 250.0f, kFpsBoxY = 50.0f, kFpsBoxWidth = 250.0f, kFpsBoxHeight = 100.0f;
// Each frame counts for at most this long: at 10 frames per second a frame adds only 1/30 s, so
// about 31 frames pass before a second is counted and the readout shows about 31, not 10.
constexpr float kMaxCountedFrameDelta = 1.0f / 30.0f;  // seconds

// frames counts since the last reading, time sums the capped deltas, shown holds the last reading.
struct FpsCounter {
  TextStyle style;
  int frames = 0;
  float time = 0.0f;
  int shown = 0;
};

FpsCounter* g_fps = nullptr;

}  // namespace

void PushOverlayProjection(float left, float right, float bottom, float top, float nearZ, float farZ) {
  // The caller's matrix mode is saved because the push happens in projection mode and the caller
  // goes on working in its own mode.
  const int previous = GetMatrixMode();
  SetMatrixMode(kMatrixProjection);
  PushMatrix();
  LoadIdentityMatrix();
  SetOrthographic(left, right, bottom, top, nearZ, farZ);
  ApplyTransforms();
  SetMatrixMode(previous);
}

void PopOverlayProjection() {
  const int previous = GetMatrixMode();
  SetMatrixMode(kMatrixProjection);
  PopMatrix();
  ApplyTransforms();
  SetMatrixMode(previous);
}

void DrawProfiler(float scale) {
  const ProfileSample* samples = GetProfileSamples();
  const uint32_t count = GetProfileSampleCount();
  const uint32_t frameStart = GetProfileFrameStart();
  const uint32_t previous = GetDrawColour();
  for (uint32_t i = 0; i < count; ++i) {
    const ProfileSample& s = samples[i];
    // Unsigned differences stay right across the clock's wrap.
    const float x = scale * static_cast<float>(s.start - frameStart) * kProfilerUnitsPerMicrosecond;
    const float width = scale * static_cast<float>(s.end - s.start) * kProfilerUnitsPerMicrosecond;
    // A sample at depth 2 sits at 0.0625 + 0.04 = 0.1025.
    const float y = kProfilerBarTop + kProfilerDepthStep * static_cast<float>(s.depth);
    SetDrawColour(s.colour);
    DrawSolidRect(x, y, 0.0f, width, kProfilerBarHeight);
  }
  SetDrawColour(previous);
}

void DrawSafeZone() {
  // Bottom 1 and top 0 put (0, 0) at the top-left corner with y growing downwards.
  PushOverlayProjection(0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f);
  const uint32_t previous = GetDrawColour();
  SetDrawColour(kSafeZoneColour);
  const float h = kSafeZoneMargin, v = kSafeZoneMargin;
  // Top band, then left, right and bottom bands; the corners are covered twice.
  DrawSolidRect(0.0f, 0.0f, 0.0f, 1.0f, v);
  DrawSolidRect(0.0f, 0.0f, 0.0f, h, 1.0f);
  DrawSolidRect(1.0f - h, 0.0f, 0.0f, h, 1.0f);
  DrawSolidRect(0.0f, 1.0f - v, 0.0f, 1.0f, v);
  SetDrawColour(previous);
  PopOverlayProjection();
}

void DrawEndOfFrameOverlays() {
  const ConfigSwitches& switches = GetConfigSwitches();
  if (switches.drawSafeZone) DrawSafeZone();
  // Every sample gets an end before the bars are drawn, so no width is taken from an unfinished
  // sample.
  EndAllProfileSamples();
  if (switches.drawProfiler) {
    // The visible height spans 0..0.75 from top to bottom, so a bar at y 0.0625 sits a twelfth of
    // the way down.
    PushOverlayProjection(0.0f, 1.0f, 0.75f, 0.0f, -1.0f, 1.0f);
    DrawProfiler(1.0f);
    PopOverlayProjection();
  }
}

void CreateFpsCounter() {
  if (!GetConfigSwitches().drawFps || g_fps) return;
  g_fps = new FpsCounter{TextStyle(GetDefaultFont(), kFpsTextSize)};
  g_fps->style.colour = kFpsTextColour;
}

void UpdateFpsCounter() { UpdateFpsCounter(GetFrameDelta()); }

void UpdateFpsCounter(float frameDelta) {
  if (!GetConfigSwitches().drawFps || !g_fps) return;
  g_fps->frames += 1;
  g_fps->time += std::min(frameDelta, kMaxCountedFrameDelta);
  // Once more than a second is counted, the frame count becomes the shown value and both sums
  // restart; the time past one second is dropped.
  if (g_fps->time > 1.0f) {
    g_fps->shown = g_fps->frames;
    g_fps->time = 0.0f;
    g_fps->frames = 0;
  }
}

void DrawFpsCounter() {
  if (!GetConfigSwitches().drawFps || !g_fps) return;
  const int previousBlend = GetBlendMode();
  const uint32_t previousColour = GetDrawColour();
  SetBlendMode(kBlendAlpha);
  SetDrawColour(0xFFFFFFFFu);
  char text[32];
  std::snprintf(text, sizeof text, "FPS = %d", g_fps->shown);
  // The default font may have been rebuilt since the counter was made.
  g_fps->style.font = GetDefaultFont();
  DrawTextString(kFpsBoxX, kFpsBoxY, 0, kFpsBoxWidth, kFpsBoxHeight, text, g_fps->style, 0);
  SetDrawColour(previousColour);
  SetBlendMode(previousBlend);
}

void DestroyFpsCounter() {
  delete g_fps;
  g_fps = nullptr;
}

int GetFpsCounterValue() { return g_fps ? g_fps->shown : -1; }
