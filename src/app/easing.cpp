/*
 * Maps a progress value t to an eased value. HermitEase and SinEase are closed formulas, and
 * BoingValue joins four half-wave pieces at fixed t values. No function clamps t, and only
 * BoingValue goes flat, holding b from t = 0.95 on.
 */
#include "app/easing.h"

#include <cmath>

#include "app/maths.h"

namespace {

constexpr float kHalfPi = kPi / 2.0f;

// The curve's joints and the fractions of b - a it passes through there.
const float g_boingJoint1 = 0.6f;
const float g_boingJoint2 = 0.8f;
const float g_boingJoint3 = 0.9f;
const float g_boingJoint4 = 0.95f;
const float g_boingPeak = 1.1f;
const float g_boingDip = 0.95f;
const float g_boingBounce = 1.025f;
const float g_boingSettle = 1.0f;

}  // namespace

float HermitEase(float t) { return 3.0f * t * t - 2.0f * t * t * t; }

float SinEase(float t) {
  const float value = (1.0f - std::cos(kPi * t)) * 0.5f;
  return t < 0.0f ? -value : value;
}

float BoingEase(float t) { return BoingValue(0.0f, 1.0f, t); }

float BoingValue(float a, float b, float t) {
  const float d = b - a;
  const float p1 = a + g_boingPeak * d;
  const float p2 = a + g_boingDip * d;
  const float p3 = a + g_boingBounce * d;
  const float p4 = a + g_boingSettle * d;
  // Each piece starts where the one before it ends. At t = 0.6 the sine reaches 1, giving a + 1.1
  // d = p1. At t = 0.3 the sine is 0, so BoingEase(0.3) is 1.1 × 0.5 = 0.55.
  if (t < g_boingJoint1) {
    return a + d * g_boingPeak * (std::sin(t / g_boingJoint1 * kPi - kHalfPi) + 1.0f) * 0.5f;
  }
  if (t < g_boingJoint2) {
    const float s = (t - g_boingJoint1) * kPi / (g_boingJoint2 - g_boingJoint1);
    return p1 + (1.0f - (std::cos(s) + 1.0f) * 0.5f) * (p2 - p1);
  }
  if (t < g_boingJoint3) {
    // The quarter-wave shift makes the sine run from -1 to 1, so this piece goes from p2 to p3.
    const float s = (t - g_boingJoint2) * kPi / (g_boingJoint3 - g_boingJoint2) - kHalfPi;
    return p2 + (std::sin(s) + 1.0f) * 0.5f * (p3 - p2);
  }
  if (t < g_boingJoint4) {
    const float s = (t - g_boingJoint3) * kPi / (g_boingJoint4 - g_boingJoint3);
    return p3 + (1.0f - (std::cos(s) + 1.0f) * 0.5f) * (p4 - p3);
  }
  return b;
}
