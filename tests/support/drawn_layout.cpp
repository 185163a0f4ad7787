/*
 * Turns the draws recorded by the fake render device into a DrawnFrame, then checks the frame's
 * text layout. DrawnFrameRecorder must exist before the frame draws: it clears the record and
 * registers as the text draw watch, so each BeginText/EndText pair marks the range of draws that
 * belong to one text. Take converts every draw into a quad in layout units, shrinks textured quads
 * to the box their opaque texels cover, and clips each text's quads to the scissor to get its
 * glyph boxes and overall ink. NameSceneTexts then pairs the frame's texts with scene nodes.
 * CheckDrawnLayout reports problems found in the drawn result: font faults, missing glyphs, the
 * built-in font, text off screen, text crossing a plate's edge, and overlapping texts.
 */
#include "support/drawn_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "data/font_descriptor.h"
#include "platform/fake/fake_render.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "scene/scene.h"
#include "support/drawn_rects.h"

namespace testing_support {

namespace {

using platform::fake::FakeRenderDevice;

constexpr uint8_t kInkedTexel = 128;      // alpha from which a texel counts as drawn
constexpr float kPanelAlpha = 0.25f;      // a quad fainter than this is no plate
constexpr float kOpaqueAlpha = 0.9f;      // a quad at least this opaque hides what is under it
constexpr float kOverlapUnits = 0.5f;     // two glyphs overlap when they share more than this each way
constexpr float kCopyShare = 0.25f;       // of the text size: a shadow or outline copy lies this close
constexpr float kScreenTolerance = 0.5f;  // layout units
constexpr size_t kSubjectLength = 40;     // bytes of a text quoted as a subject

// The at least half-opaque texels of a texture's region, as shares of the
// region (left, top, right, bottom in 0..1); empty when none is.
struct InkShare {
  // The default covers the whole region with none unset, so a texture with no texels, or a region
  // that collapses, counts as fully inked.
  float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
  bool none = false;
};

// Keeps the result of each scan, keyed by texture and texel rectangle, because many glyph quads
// share a texture. The device passed in must outlive the cache.
class InkCache {
 public:
  explicit InkCache(const FakeRenderDevice& device) : device_(device) {}

  InkShare Find(platform::RenderTextureId id, float u0, float v0, float u1, float v1) {
    const auto found = device_.textures.find(id);
    if (found == device_.textures.end() || found->second.texels.empty()) return InkShare();
    const FakeRenderDevice::Texture& texture = found->second;
    // The 0.001 nudge stops float error from pulling in a neighbouring texel. With width 64 and u1
    // = 0.75, the product is 48; if it came out as 48.00001, a bare ceil would give 49, but with
    // the nudge it gives 48.
    const int x0 = std::clamp(static_cast<int>(std::floor(u0 * texture.width + 0.001f)), 0, texture.width);
    const int x1 = std::clamp(static_cast<int>(std::ceil(u1 * texture.width - 0.001f)), 0, texture.width);
    const int y0 = std::clamp(static_cast<int>(std::floor(v0 * texture.height + 0.001f)), 0, texture.height);
    const int y1 = std::clamp(static_cast<int>(std::ceil(v1 * texture.height - 0.001f)), 0, texture.height);
    if (x1 <= x0 || y1 <= y0) return InkShare();
    const auto key = std::make_tuple(id, x0, y0, x1, y1);
    const auto cached = cache_.find(key);
    if (cached != cache_.end()) return cached->second;
    // Coverage is read from the last channel: byte 3 of an RGBA8 texel, or the only byte of a
    // single-channel one.
    const int channels = texture.format == platform::TexelFormat::Rgba8 ? 4 : 1;
    // The bounds start inverted, so if no texel reaches kInkedTexel, right stays at or below left
    // and the share is marked as none.
    int left = x1, right = x0, top = y1, bottom = y0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const size_t at = (static_cast<size_t>(y) * texture.width + x) * channels + (channels - 1);
        if (texture.texels[at] < kInkedTexel) continue;
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
    InkShare share;
    if (right <= left) {
      share.none = true;
    } else {
      const float w = static_cast<float>(x1 - x0), h = static_cast<float>(y1 - y0);
      // Shares are measured from the region's corner; for a region covering x 32..48 with ink at
      // 36..44, left is 0.25 and right is 0.75.
      share = {(left - x0) / w, (top - y0) / h, (right - x0) / w, (bottom - y0) / h, false};
    }
    // Regions with no ink are cached too, so repeated blank glyphs are not rescanned.
    cache_[key] = share;
    return share;
  }

 private:
  const FakeRenderDevice& device_;
  std::map<std::tuple<platform::RenderTextureId, int, int, int, int>, InkShare> cache_;
};

// The quad's corners as the 2D layer emits them: vertex 1 is (x, y) at
// (ua, va), vertex 4 is (x + w, y) at (ub, va), vertex 0 is (x, y + h) at
// (ua, vb); so a mirrored or flipped quad maps its texels the right way round.
DrawnQuad QuadOf(const FakeRenderDevice& device, const FakeRenderDevice::Draw& draw, InkCache& inks) {
  DrawnQuad quad;
  const DrawnRect rect = DrawnRectOf(device, draw);
  quad.texture = rect.texture;
  quad.video = rect.video;
  quad.box = {rect.left, rect.top, rect.right, rect.bottom};
  // Alpha() is in 0..255 and is scaled to 0..1, to match the thresholds in this file.
  quad.alpha = rect.Alpha() / 255.0f;
  // The inked box stays the whole quad when it is untextured or YUV, has fewer than six vertices,
  // is not axis-aligned, or has a zero-width UV span.
  quad.inked = quad.box;
  const auto& v = draw.vertices;
  if (v.size() < 6 || draw.yuv || draw.texture == 0) return quad;
  const float backWidth = static_cast<float>(device.BackBufferWidth());
  const float backHeight = static_cast<float>(device.BackBufferHeight());
  const DrawnPoint p1 = DrawnPointOf(v[1], draw.viewport, backWidth, backHeight);
  const DrawnPoint p4 = DrawnPointOf(v[4], draw.viewport, backWidth, backHeight);
  const DrawnPoint p0 = DrawnPointOf(v[0], draw.viewport, backWidth, backHeight);
  const bool axisAligned = std::fabs(p1.y - p4.y) < 0.01f && std::fabs(p1.x - p0.x) < 0.01f;
  if (!axisAligned) return quad;
  const float ua = v[1].u, va = v[1].v, ub = v[4].u, vb = v[0].v;
  // A zero UV span would divide by zero in atU and atV below.
  if (ua == ub || va == vb) return quad;
  const InkShare share =
      inks.Find(draw.texture, std::min(ua, ub), std::min(va, vb), std::max(ua, ub), std::max(va, vb));
  if (share.none) {
    // An empty box means a fully transparent quad adds no glyph and no ink.
    quad.inked = LayoutBox();
    return quad;
  }
  // Shares run from the smaller texture coordinate; map them back through the
  // quad's own direction.
  auto atU = [&](float s) {
    // For a mirrored quad with ua = 0.75 and ub = 0.25, share 0 gives u = 0.25 and a fraction of
    // 1, so it lands on p4.x, the right edge.
    const float u = std::min(ua, ub) + s * std::fabs(ub - ua);
    return p1.x + (u - ua) / (ub - ua) * (p4.x - p1.x);
  };
  auto atV = [&](float s) {
    const float t = std::min(va, vb) + s * std::fabs(vb - va);
    return p1.y + (t - va) / (vb - va) * (p0.y - p1.y);
  };
  const float xa = atU(share.left), xb = atU(share.right), ya = atV(share.top), yb = atV(share.bottom);
  // The min and max put the corners back in order, because a mirrored or flipped quad yields xa >
  // xb or ya > yb.
  quad.inked = {std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
  return quad;
}

LayoutBox ScissorBox(const FakeRenderDevice::Draw& draw, float backWidth, float backHeight) {
  // With no scissor, the box is large enough that intersecting with it leaves any glyph unchanged.
  if (!draw.scissorEnabled) return {-1e9f, -1e9f, 1e9f, 1e9f};
  // The scissor is in back-buffer pixels and is scaled into layout units, the same space the quads
  // use.
  const float sx = kLayoutWidth / backWidth, sy = kLayoutHeight / backHeight;
  return {draw.scissor.left * sx, draw.scissor.top * sy, draw.scissor.right * sx, draw.scissor.bottom * sy};
}

// Why the chain cannot draw the text ("" when it can), and the code points
// none of its fonts has.
void CheckChain(const Font* chain, const std::string& text, std::string* fault, std::string* missing) {
  if (!chain) {
    *fault = "no font at all (no default font either)";
    return;
  }
  const char* cursor = text.c_str();
  while (*cursor) {
    const uint32_t c = DecodeUtf8(&cursor);
    // Newline and space are skipped, because a font is not required to have a glyph for them.
    if (c == '\n' || c == ' ') continue;
    const Font* font = Font::FindFontForGlyph(chain, c);
    if (!font) {
      char code[16];
      std::snprintf(code, sizeof code, "%sU+%04X", missing->empty() ? "" : " ", c);
      // Each code point is recorded once. The new entry carries a leading space unless it is the
      // first, so the search leaves that space out: a second U+00E9 formats as " U+00E9" but is
      // looked up as "U+00E9", finds the earlier one, and is not appended.
      if (missing->find(code + (missing->empty() ? 0 : 1)) == std::string::npos) *missing += code;
    } else if ((!font->page || font->page->texture == 0) && fault->empty()) {
      *fault = "the font it draws from has no page texture";
    }
  }
}

// The scene's texts that call the text layer when the scene draws, in the
// order they draw (a shown text with a font not yet built draws nothing).
void CollectDrawnTexts(const glScene::Node* node, std::vector<const glScene::Text*>& out) {
  if (!node->IsVisible()) return;
  if (const auto* group = dynamic_cast<const glScene::NodeGroup*>(node)) {
    for (const glScene::Node* child : group->GetChildren()) CollectDrawnTexts(child, out);
  } else if (const auto* text = dynamic_cast<const glScene::Text*>(node)) {
    // A text with no font is collected, since it draws with the default font; one whose font is
    // not built is left out, because it calls the text layer with nothing.
    if (!text->GetFont() || text->GetFont()->IsBuilt()) out.push_back(text);
  }
}

// Sprites and texts shown (visible down from the root, not faded out).
template <typename Visit>
void WalkShown(const glScene::Node* node, float alpha, Visit&& visit) {
  if (!node->IsVisible()) return;
  // Alpha is multiplied down the tree, so every child of a group at alpha 0 is skipped as well.
  alpha *= node->GetColorChannel(glScene::kChannelAlpha);
  if (alpha <= 0.0f) return;
  if (const auto* group = dynamic_cast<const glScene::NodeGroup*>(node)) {
    for (const glScene::Node* child : group->GetChildren()) WalkShown(child, alpha, visit);
  } else {
    visit(node);
  }
}

std::string Quoted(const std::string& text) {
  std::string cut = text.substr(0, kSubjectLength);
  // Never end inside a UTF-8 sequence.
  while (!cut.empty() && cut.size() < text.size() && (static_cast<unsigned char>(text[cut.size()]) & 0xC0) == 0x80)
    cut.pop_back();
  for (char& c : cut)
    if (c == '\n') c = '|';
  return "\"" + cut + (cut.size() < text.size() ? "...\"" : "\"");
}

}  // namespace

// --- LayoutBox -----------------------------------------------------------------

bool LayoutBox::Holds(const LayoutBox& o, float marginX, float marginY) const {
  // The margins shrink this box on each side before the test; for example, [0,0 - 100,50] with
  // margins 5 and 2 holds only boxes within [5,2 - 95,48].
  return o.left >= left + marginX && o.right <= right - marginX && o.top >= top + marginY &&
         o.bottom <= bottom - marginY;
}

LayoutBox LayoutBox::Intersect(const LayoutBox& o) const {
  // The result is not normalised: boxes that do not meet give right < left or bottom < top, which
  // callers detect with Empty().
  return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
}

LayoutBox LayoutBox::Join(const LayoutBox& o) const {
  // An empty side is ignored, so accumulating from a default box gives exactly the union of the
  // boxes added.
  if (Empty()) return o;
  if (o.Empty()) return *this;
  return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
}

std::string LayoutBox::ToString() const {
  char text[96];
  // The values are rounded to whole layout units, which is enough for the detail text of a
  // finding.
  std::snprintf(text, sizeof text, "[%.0f,%.0f - %.0f,%.0f]", left, top, right, bottom);
  return text;
}

// --- DrawnText -----------------------------------------------------------------

std::string DrawnText::Subject() const { return node.empty() ? Quoted(text) : node; }
// A text counts as visible only when some glyph kept ink after clipping to its scissor.
bool DrawnText::Visible() const { return !ink.Empty(); }

// --- DrawnFrameRecorder ----------------------------------------------------------

DrawnFrameRecorder::DrawnFrameRecorder(FakeRenderDevice& device) : device_(device) {
  // Clearing the record makes draw indices start at 0, so the span indices taken below index this
  // frame's draws directly.
  device_.ClearRecord();
  // Registering here means the text layer calls BeginText and EndText on this recorder for every
  // text drawn while it lives.
  SetTextDrawWatch(this);
}

DrawnFrameRecorder::~DrawnFrameRecorder() { SetTextDrawWatch(nullptr); }

void DrawnFrameRecorder::BeginText(const char* text, const TextStyle& style, int) {
  Span span;
  span.text = text;
  // The draw count at this moment is the index of the text's first quad; the draws made until
  // EndText belong to this text.
  span.first = device_.draws.size();
  CheckChain(style.font, span.text, &span.fontFault, &span.missingGlyphs);
  span.builtInFont = style.font && style.font == GetBuiltInFont();
  span.size = style.size;
  spans_.push_back(std::move(span));
}

void DrawnFrameRecorder::EndText() {
  if (!spans_.empty()) spans_.back().end = device_.draws.size();
}

DrawnFrame DrawnFrameRecorder::Take() const {
  DrawnFrame frame;
  const float backWidth = static_cast<float>(device_.BackBufferWidth());
  const float backHeight = static_cast<float>(device_.BackBufferHeight());
  InkCache inks(device_);
  frame.quads.reserve(device_.draws.size());
  for (const FakeRenderDevice::Draw& draw : device_.draws) frame.quads.push_back(QuadOf(device_, draw, inks));
  for (const Span& span : spans_) {
    DrawnText text;
    text.text = span.text;
    text.firstQuad = span.first;
    // The max keeps the range from running backwards when the recorded end is below the first
    // draw.
    text.endQuad = std::max(span.first, span.end);
    text.fontFault = span.fontFault;
    text.missingGlyphs = span.missingGlyphs;
    text.builtInFont = span.builtInFont;
    text.size = span.size;
    const int index = static_cast<int>(frame.texts.size());
    for (size_t q = text.firstQuad; q < text.endQuad && q < frame.quads.size(); ++q) {
      DrawnQuad& quad = frame.quads[q];
      // Every quad in the range is marked as text, even transparent ones, so later checks never
      // take a text's quad for a plate or a cover.
      quad.text = index;
      if (quad.alpha <= 0.0f) continue;
      // Clipping each glyph to its draw's scissor means that text scrolled out of a clipped area
      // leaves no ink.
      const LayoutBox glyph = quad.inked.Intersect(ScissorBox(device_.draws[q], backWidth, backHeight));
      if (glyph.Empty()) continue;
      text.glyphs.push_back(glyph);
      text.ink = text.ink.Join(glyph);
      text.alpha = std::max(text.alpha, quad.alpha);
    }
    frame.texts.push_back(std::move(text));
  }
  return frame;
}

// --- Naming -------------------------------------------------------------------

void NameSceneTexts(DrawnFrame& frame, const glScene::Scene& scene) {
  const glScene::NodeGroup* root = scene.GetRoot();
  if (!root) return;
  WalkShown(root, 1.0f, [&frame](const glScene::Node* node) {
    const auto* sprite = dynamic_cast<const glScene::Sprite*>(node);
    const glScene::Texture* texture = sprite ? sprite->GetTexture() : nullptr;
    // Texture handles are mapped to file names, so PanelName can name a plate by its file instead
    // of by its id.
    if (texture && texture->IsLoaded()) frame.textureFiles[texture->GetHandle()->texture] = texture->GetFileName();
  });
  std::vector<const glScene::Text*> drawn;
  CollectDrawnTexts(root, drawn);
  size_t next = 0;
  for (DrawnText& text : frame.texts) {
    // Scene texts are matched in drawing order, and only by equal text. A recorded text that
    // differs is passed over without using up the scene text, so texts drawn from outside the
    // scene stay unnamed while the rest still line up.
    if (next < drawn.size() && drawn[next]->GetText() == text.text && text.node.empty()) {
      text.node = drawn[next]->GetName();
      ++next;
    }
  }
}

// --- Rules ----------------------------------------------------------------------

const char* LayoutFinding::KindName(Kind kind) {
  switch (kind) {
    case kOffScreen:
      return "off screen";
    case kOutOfPanel:
      return "out of its panel";
    case kOverlap:
      return "overlaps";
    case kFontFailed:
      return "font failed";
    case kMissingGlyph:
      return "missing glyph";
    case kBuiltInFont:
      return "built-in font";
    case kTextureFailed:
      return "texture failed";
    case kMissingNode:
      return "missing node";
  }
  // Reached only for a value outside the Kind cases listed above.
  return "?";
}

std::string LayoutFinding::ToString() const {
  return std::string(KindName(kind)) + ": " + subject + (detail.empty() ? "" : " (" + detail + ")");
}

namespace {

// Whether a quad drawn after quad `after` and before quad `before` covers the
// region opaquely (what was drawn under it does not show there).
bool Hidden(const DrawnFrame& frame, const LayoutBox& region, size_t after, size_t before) {
  for (size_t q = after + 1; q < before && q < frame.quads.size(); ++q) {
    const DrawnQuad& quad = frame.quads[q];
    // Only one opaque, non-text quad that fully holds the region counts; two quads that cover it
    // only between them do not hide it.
    if (quad.text >= 0 || quad.alpha < kOpaqueAlpha) continue;
    if (quad.inked.Holds(region)) return true;
  }
  return false;
}

std::string PanelName(const DrawnFrame& frame, const DrawnQuad& panel) {
  const auto file = frame.textureFiles.find(panel.texture);
  // When the texture has no recorded file, its numeric id is used, along with the plate's inked
  // box.
  return (file != frame.textureFiles.end() ? file->second : "texture " + std::to_string(panel.texture)) + " " +
         panel.inked.ToString();
}

}  // namespace

std::vector<LayoutFinding> CheckDrawnLayout(const DrawnFrame& frame, const LayoutRules& rules) {
  std::vector<LayoutFinding> findings;
  // The screen is widened by half a unit on each side, so ink that ends exactly on an edge does
  // not count as off screen.
  const LayoutBox screen{-kScreenTolerance, -kScreenTolerance, kLayoutWidth + kScreenTolerance,
                         kLayoutHeight + kScreenTolerance};
  // Quads larger than this area are treated as backgrounds rather than plates; a share of 0.5
  // allows up to half the layout's area.
  const float largestPanel = rules.largestPanelShare * kLayoutWidth * kLayoutHeight;
  std::vector<size_t> shown;
  for (size_t i = 0; i < frame.texts.size(); ++i) {
    const DrawnText& text = frame.texts[i];
    if (!text.fontFault.empty()) {
      findings.push_back({LayoutFinding::kFontFailed, text.Subject(), text.fontFault});
      // A text whose font fails gets only that finding; its ink is not trusted for the geometric
      // checks.
      continue;
    }
    if (!text.missingGlyphs.empty())
      findings.push_back({LayoutFinding::kMissingGlyph, text.Subject(), "no font has " + text.missingGlyphs});
    // Texts below the visibility alpha are neither checked nor entered in the overlap list.
    if (!text.Visible() || text.alpha < rules.visibleAlpha) continue;
    if (Hidden(frame, text.ink, text.endQuad - 1, frame.quads.size())) continue;  // under a box, say
    shown.push_back(i);
    if (text.builtInFont && !rules.builtInFontExpected)
      findings.push_back({LayoutFinding::kBuiltInFont, text.Subject(), "the fallback face, not the skin's type"});
    if (!screen.Holds(text.ink))
      findings.push_back({LayoutFinding::kOffScreen, text.Subject(), "ink " + text.ink.ToString()});

    // The plates drawn under it: a text lies inside each one it reaches, a
    // margin in from the plate's opaque edge, or clear of it by that margin
    // (so it neither runs off its own plate nor straddles another's edge).
    const float marginX = std::max(1.0f, rules.panelMarginShareX * text.size);
    const float marginY = std::max(1.0f, rules.panelMarginShareY * text.size);
    const LayoutBox reach{text.ink.left - marginX, text.ink.top - marginY, text.ink.right + marginX,
                          text.ink.bottom + marginY};
    // The walk goes backwards from the quad just before the text, so the nearest plate drawn under
    // it is tested first; the break below reports at most one plate per text.
    for (size_t q = std::min(text.firstQuad, frame.quads.size()); q-- > 0;) {
      const DrawnQuad& quad = frame.quads[q];
      // Text quads, video, faint quads and quads with no ink are not plates.
      if (quad.text >= 0 || quad.video || quad.alpha < kPanelAlpha || quad.inked.Empty()) continue;
      if (rules.backdrops.count(quad.texture)) continue;
      if (quad.inked.Width() * quad.inked.Height() > largestPanel) continue;
      // A plate is fine when the text's reach does not touch it, or when it holds the ink a margin
      // inside its edges.
      if (quad.inked.Intersect(reach).Empty() || quad.inked.Holds(text.ink, marginX, marginY)) continue;
      // A plate edge that an opaque quad drawn between the plate and the text already covers
      // cannot show, so it is not reported.
      if (Hidden(frame, quad.inked.Intersect(reach), q, text.firstQuad)) continue;
      findings.push_back({LayoutFinding::kOutOfPanel, text.Subject(),
                          "ink " + text.ink.ToString() + " crosses the edge of " + PanelName(frame, quad)});
      break;
    }
  }
  for (size_t a = 0; a < shown.size(); ++a)
    for (size_t b = a + 1; b < shown.size(); ++b) {
      const DrawnText& one = frame.texts[shown[a]];
      const DrawnText& two = frame.texts[shown[b]];
      // Copies of the same text count as decoration when they are this close; at size 32, that is
      // within 8 units on each axis.
      const float near = kCopyShare * std::max(one.size, two.size);
      if (one.text == two.text && std::fabs(one.ink.left - two.ink.left) <= near &&
          std::fabs(one.ink.top - two.ink.top) <= near)
        continue;  // a shadow, an outline or a fill of the same text
      // When the two ink boxes do not meet, this cheap test skips the glyph-by-glyph comparison.
      if (one.ink.Intersect(two.ink).Empty()) continue;
      bool overlap = false;
      for (const LayoutBox& g1 : one.glyphs) {
        for (const LayoutBox& g2 : two.glyphs) {
          const LayoutBox shared = g1.Intersect(g2);
          // Only glyphs sharing more than half a unit in both directions count, and only when no
          // opaque quad drawn between the first text and the second covers the shared area.
          if (shared.Width() > kOverlapUnits && shared.Height() > kOverlapUnits &&
              !Hidden(frame, shared, one.endQuad - 1, two.firstQuad)) {
            overlap = true;
            break;
          }
        }
        if (overlap) break;
      }
      // Each pair of shown texts gives at most one overlap finding, however many of their glyphs
      // collide.
      if (overlap)
        findings.push_back({LayoutFinding::kOverlap, one.Subject(),
                            two.Subject() + ", ink " + one.ink.ToString() + " and " + two.ink.ToString()});
    }
  return findings;
}

std::vector<LayoutFinding> CheckSceneResources(const glScene::Scene& scene) {
  std::vector<LayoutFinding> findings;
  const glScene::NodeGroup* root = scene.GetRoot();
  if (!root) return findings;
  WalkShown(root, 1.0f, [&findings](const glScene::Node* node) {
    if (const auto* text = dynamic_cast<const glScene::Text*>(node)) {
      // An empty text draws nothing either way, so an unbuilt font matters only when there is text
      // to draw.
      if (text->GetFont() && !text->GetFont()->IsBuilt() && !text->GetText().empty())
        findings.push_back({LayoutFinding::kFontFailed, text->GetName(),
                            "font " + text->GetFont()->GetFileName() + " never built: the text draws nothing"});
    } else if (const auto* sprite = dynamic_cast<const glScene::Sprite*>(node)) {
      // A sprite with no texture at all is not reported; only a texture that exists but never
      // loaded is.
      if (sprite->GetTexture() && !sprite->GetTexture()->IsLoaded())
        findings.push_back(
            {LayoutFinding::kTextureFailed, sprite->GetName(),
             "texture " + sprite->GetTexture()->GetFileName() + " never loaded: the sprite draws nothing"});
    }
  });
  return findings;
}

}  // namespace testing_support
