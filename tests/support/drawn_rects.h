// What the recording render device was given, read back in the 1707 x 960
// layout: one rectangle per draw (the 2D layer sends every quad as one draw of
// two triangles), through the viewport it was drawn in, for tests that check
// what a screen draws and where. This is the one reader of the device's record;
// support/drawn_layout.h builds the layout check on it. Assumes the wide layout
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
  platform::RenderTextureId texture = 0;           // the Y plane for a picture in planes
  bool video = false;                              // a picture in planes (a movie frame)
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;            // the texture region it covers, smaller to larger

  float CentreX() const { return (left + right) * 0.5f; }
  float CentreY() const { return (top + bottom) * 0.5f; }
  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
  uint8_t Alpha() const { return static_cast<uint8_t>(colour & 0xFFu); }
  bool Inside(float l, float t, float r, float b) const { return left >= l && right <= r && top >= t && bottom <= b; }
  bool Overlaps(const DrawnRect& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

// A vertex's place in the layout, through the viewport it was drawn in on a
// back buffer of this size.
struct DrawnPoint {
  float x = 0, y = 0;
};
inline DrawnPoint DrawnPointOf(const platform::RenderVertex& v, const platform::Viewport& viewport, float backWidth,
                               float backHeight) {
  constexpr float kWidth = 1707.0f, kHeight = 960.0f;
  const float w = v.w != 0.0f ? v.w : 1.0f;
  // Shares of the back buffer (exactly 0 and 1 for a viewport over all of it).
  const float left = static_cast<float>(viewport.x) / backWidth, top = static_cast<float>(viewport.y) / backHeight;
  const float across = static_cast<float>(viewport.width) / backWidth;
  const float down = static_cast<float>(viewport.height) / backHeight;
  return {(left + (v.x / w + 1.0f) * 0.5f * across) * kWidth, (top + (1.0f - v.y / w) * 0.5f * down) * kHeight};
}

inline DrawnRect DrawnRectOf(const platform::fake::FakeRenderDevice& device,
                             const platform::fake::FakeRenderDevice::Draw& draw) {
  DrawnRect rect{1e9f, 1e9f, -1e9f, -1e9f, 0, draw.texture, draw.yuv, 1e9f, 1e9f, -1e9f, -1e9f};
  if (draw.vertices.empty()) return DrawnRect{0, 0, 0, 0, 0, draw.texture, draw.yuv};
  const float backWidth = static_cast<float>(device.BackBufferWidth());
  const float backHeight = static_cast<float>(device.BackBufferHeight());
  for (const platform::RenderVertex& v : draw.vertices) {
    const DrawnPoint p = DrawnPointOf(v, draw.viewport, backWidth, backHeight);
    rect.left = std::min(rect.left, p.x);
    rect.right = std::max(rect.right, p.x);
    rect.top = std::min(rect.top, p.y);
    rect.bottom = std::max(rect.bottom, p.y);
    rect.u0 = std::min(rect.u0, v.u);
    rect.u1 = std::max(rect.u1, v.u);
    rect.v0 = std::min(rect.v0, v.v);
    rect.v1 = std::max(rect.v1, v.v);
  }
  const platform::RenderVertex& v = draw.vertices.front();
  rect.colour = (uint32_t{v.r} << 24) | (uint32_t{v.g} << 16) | (uint32_t{v.b} << 8) | v.a;
  return rect;
}

// Every draw since the device's record was cleared, in drawing order.
inline std::vector<DrawnRect> DrawnRects(const platform::fake::FakeRenderDevice& device) {
  std::vector<DrawnRect> rects;
  rects.reserve(device.draws.size());
  for (const auto& draw : device.draws) rects.push_back(DrawnRectOf(device, draw));
  return rects;
}

// Only the quads drawn with this texture.
inline std::vector<DrawnRect> DrawnRectsOf(const platform::fake::FakeRenderDevice& device,
                                           platform::RenderTextureId texture) {
  std::vector<DrawnRect> rects = DrawnRects(device);
  std::erase_if(rects, [texture](const DrawnRect& r) { return r.texture != texture; });
  return rects;
}

// The device's blend modes (as the 2D layer's kBlendOpaque and kBlendAlpha).
constexpr int kDrawnBlendOpaque = 0, kDrawnBlendAlpha = 1;

// How much of what a draw put at a point of the layout still shows once every
// later draw of the frame is blended over it: the product of (1 - the
// coverage) of each later alpha-blended quad over the point, its vertex alpha
// times its texel's. rects: the device's draws as DrawnRects reads them.
inline float ShowingThrough(const platform::fake::FakeRenderDevice& device, const std::vector<DrawnRect>& rects,
                            size_t draw, float x, float y) {
  float through = 1.0f;
  for (size_t i = draw + 1; i < rects.size(); ++i) {
    const DrawnRect& r = rects[i];
    if (x < r.left || x > r.right || y < r.top || y > r.bottom) continue;
    if (device.draws[i].blendMode != kDrawnBlendAlpha && device.draws[i].blendMode != kDrawnBlendOpaque) continue;
    float texel = 1.0f;
    const auto texture = device.textures.find(r.texture);
    if (!r.video && texture != device.textures.end() && texture->second.format == platform::TexelFormat::Rgba8) {
      const auto& t = texture->second;
      const float u = r.u0 + (x - r.left) / std::max(r.Width(), 1e-3f) * (r.u1 - r.u0);
      const float v = r.v0 + (y - r.top) / std::max(r.Height(), 1e-3f) * (r.v1 - r.v0);
      const int tx = std::clamp(static_cast<int>(u * static_cast<float>(t.width)), 0, t.width - 1);
      const int ty = std::clamp(static_cast<int>(v * static_cast<float>(t.height)), 0, t.height - 1);
      texel = t.texels[(static_cast<size_t>(ty) * t.width + tx) * 4 + 3] / 255.0f;
    }
    const float cover = device.draws[i].blendMode == kDrawnBlendOpaque ? 1.0f : r.Alpha() / 255.0f * texel;
    through *= 1.0f - cover;
  }
  return through;
}

}  // namespace testing_support
