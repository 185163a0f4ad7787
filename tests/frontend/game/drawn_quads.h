// What the rig's recording device drew in its last frames, as quads of the
// 1707 x 960 layout (the rig draws on 1280 x 720, a wide back buffer), and
// where a scene's sprites and texts should show, for picture tests that look
// at what a player sees rather than at a screen's state.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fake/fake_render.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "support/drawn_rects.h"

namespace drawn {

struct Rect {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(const Rect& r, float slack = 0.0f) const {
    return r.left >= left - slack && r.right <= right + slack && r.top >= top - slack && r.bottom <= bottom + slack;
  }
  bool Overlaps(const Rect& r) const { return r.left < right && r.right > left && r.top < bottom && r.bottom > top; }
  float CentreX() const { return (left + right) * 0.5f; }
};

struct Quad {
  platform::RenderTextureId texture = 0;
  Rect rect;            // layout units
  uint8_t alpha = 0;    // of its first corner
  uint32_t colour = 0;  // 0xRRGGBBAA of its first corner
};

// Every quad drawn since the record was cleared (a movie frame's with no texture).
inline std::vector<Quad> Quads(const platform::fake::FakeRenderDevice& device) {
  std::vector<Quad> quads;
  for (const testing_support::DrawnRect& r : testing_support::DrawnRects(device))
    quads.push_back({r.video ? 0 : r.texture, {r.left, r.top, r.right, r.bottom}, r.Alpha(), r.colour});
  return quads;
}

// The device textures a text's font draws its glyphs from (every page of the
// chain; the default font's when it names none).
inline std::vector<platform::RenderTextureId> FontPages(const ::Font* chain) {
  std::vector<platform::RenderTextureId> pages;
  for (const ::Font* f = chain ? chain : GetDefaultFont(); f; f = f->next)
    if (f->page) pages.push_back(f->page->texture);
  return pages;
}
inline std::vector<platform::RenderTextureId> FontPages(const glScene::Text& text) {
  return FontPages(text.GetFont() && text.GetFont()->IsBuilt() ? text.GetFont()->GetChain() : nullptr);
}

inline platform::RenderTextureId SpriteTexture(const glScene::Sprite& sprite) {
  const glScene::Texture* texture = sprite.GetTexture();
  return texture && texture->GetHandle() ? texture->GetHandle()->texture : 0;
}

// A sprite's rectangle and a text's box in the layout (unscaled nodes).
inline Rect SpriteRect(const glScene::Sprite& sprite) {
  const Box3 b = sprite.GetBounds();
  return {b.minimum.x, b.minimum.y, b.maximum.x, b.maximum.y};
}
inline Rect TextBox(const glScene::Text& text) {
  const Box3 at = text.glScene::Node::GetBounds();
  const float x = at.minimum.x + text.BoxOriginX(), y = at.minimum.y + text.BoxOriginY();
  return {x, y, x + text.GetBoxSize().x, y + text.GetBoxSize().y};
}

// Visible quads of any of the textures lying inside the rectangle.
inline int CountInside(const std::vector<Quad>& quads, const std::vector<platform::RenderTextureId>& textures,
                       const Rect& inside, uint8_t minAlpha = 1) {
  int count = 0;
  for (const Quad& q : quads)
    if (q.alpha >= minAlpha && std::find(textures.begin(), textures.end(), q.texture) != textures.end() &&
        inside.Contains(q.rect, 1.0f))
      ++count;
  return count;
}

// Characters that draw a glyph: every code point but blanks and line feeds.
inline int InkedCharacters(const std::string& utf8) {
  int count = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80 && c != ' ' && c != '\n') ++count;
  return count;
}

}  // namespace drawn
