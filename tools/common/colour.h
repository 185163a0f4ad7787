// The colour the art tools paint with: straight-alpha floats in 0..1, made
// from 0xRRGGBB values (the palette's) and mixed linearly.
#pragma once

#include <cstdint>

namespace art {

struct Colour {
  float r = 0, g = 0, b = 0, a = 0;  // straight alpha, 0..1
};

inline Colour Rgb(uint32_t rgb, float alpha = 1.0f) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

// a at t = 0, b at t = 1, every channel alike.
inline Colour Mix(const Colour& a, const Colour& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace art
