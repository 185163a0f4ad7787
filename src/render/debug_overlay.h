// The debug overlays switched on in "Config.lua": the profiler bars
// (draw_profiler), the safe-zone bands (draw_safe_zone) and the frame-rate
// readout (draw_FPS).
//
// Main thread only.
#pragma once

#include <cstdint>

// Bars of the frame's profile samples: x = scale x (start - frame start) x 3e-5
// (one 33.3 ms frame spans 0..1), y = 0.0625 + 0.02 x depth, 1/48 high. Drawn
// under PushOverlayProjection(0, 1, 0.75, 0, -1, 1).
void DrawProfiler(float scale);
constexpr float kProfilerUnitsPerMicrosecond = 3e-5f;
constexpr float kProfilerBarTop = 0.0625f;
constexpr float kProfilerDepthStep = 0.02f;
constexpr float kProfilerBarHeight = 0.020833334f;

// Orthographic projection pushed on the projection stack (the matrix mode is
// restored); PopOverlayProjection takes it off again.
void PushOverlayProjection(float left, float right, float bottom, float top, float nearZ, float farZ);
void PopOverlayProjection();

// Four translucent red bands over the outer 7.5 % of each screen edge.
void DrawSafeZone();
constexpr uint32_t kSafeZoneColour = 0xFF000099u;

// The end-of-frame steps: the safe zone when switched on, every open profile
// sample closed, the profiler bars when switched on.
void DrawEndOfFrameOverlays();

// The frame-rate readout "FPS = %d" at (250, 50); each does nothing unless
// draw_FPS is set.
void CreateFpsCounter();
void UpdateFpsCounter();                  // with GetFrameDelta
void UpdateFpsCounter(float frameDelta);  // seconds, counted at most 1/30
void DrawFpsCounter();
void DestroyFpsCounter();
// The value shown; -1 without a counter.
int GetFpsCounterValue();
