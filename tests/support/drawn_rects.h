// What the recording render device was given, as rectangles in the 1707 x 960
// layout: one per quad (two triangles, six vertices) of every recorded draw,
// for tests that check what a screen draws and where. Assumes the wide layout
// projection over the whole back buffer (a 16:9 device, as the rig's).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/fake/fake_render.h"

namespace testing_support {

struct DrawnRect {
  float left = 0, top = 0, right = 0, bottom = 0;  // layout units
  uint32_t colour = 0;                             // 0xRRGGBBAA of the first vertex
  platform::RenderTextureId texture = 0;

  float CentreX() const { return (left + right) * 0.5f; }
  float CentreY() const { return (top + bottom) * 0.5f; }
  bool Inside(float l, float t, float r, float b) const { return left >= l && right <= r && top >= t && bottom <= b; }
  bool Overlaps(const DrawnRect& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

inline std::vector<DrawnRect> DrawnRects(const platform::fake::FakeRenderDevice& device) {
  constexpr float kWidth = 1707.0f, kHeight = 960.0f;
  std::vector<DrawnRect> rects;
  for (const auto& draw : device.draws) {
    for (size_t i = 0; i + 6 <= draw.vertices.size(); i += 6) {
      DrawnRect rect{1e9f, 1e9f, -1e9f, -1e9f, 0, draw.texture};
      for (size_t k = i; k < i + 6; ++k) {
        const platform::RenderVertex& v = draw.vertices[k];
        const float x = (v.x / v.w + 1.0f) * 0.5f * kWidth;
        const float y = (1.0f - v.y / v.w) * 0.5f * kHeight;
        rect.left = std::min(rect.left, x);
        rect.right = std::max(rect.right, x);
        rect.top = std::min(rect.top, y);
        rect.bottom = std::max(rect.bottom, y);
      }
      const platform::RenderVertex& v = draw.vertices[i];
      rect.colour = (uint32_t{v.r} << 24) | (uint32_t{v.g} << 16) | (uint32_t{v.b} << 8) | v.a;
      rects.push_back(rect);
    }
  }
  return rects;
}

// Only the quads drawn with this texture.
inline std::vector<DrawnRect> DrawnRectsOf(const platform::fake::FakeRenderDevice& device,
                                           platform::RenderTextureId texture) {
  std::vector<DrawnRect> rects = DrawnRects(device);
  std::erase_if(rects, [texture](const DrawnRect& r) { return r.texture != texture; });
  return rects;
}

}  // namespace testing_support
