#include "render/text.h"

#include "render/renderer2d.h"

namespace {

GlyphFilter g_glyphFilter = nullptr;

// The watch told of each text drawn; not owned.
TextDrawWatch*& DrawWatch() {
  static TextDrawWatch* watch = nullptr;
  return watch;
}

constexpr uint32_t kBlank = 32;
constexpr uint32_t kLineFeed = 10;
constexpr float kShadowDrop = 0.1f;  // of the line height

float FirstLineHeight(const Font* chain, float size) { return chain ? chain->GetLineHeight(size) : 0.0f; }

}  // namespace

void SetGlyphFilter(GlyphFilter filter) { g_glyphFilter = filter; }
void SetTextDrawWatch(TextDrawWatch* watch) { DrawWatch() = watch; }

// --- TextStyle --------------------------------------------------------------

TextStyle::TextStyle() : font(GetDefaultFont()) { ResetFromFont(); }

TextStyle::TextStyle(Font* chain) : font(chain) { ResetFromFont(); }

TextStyle::TextStyle(Font* chain, float textSize) : font(chain) {
  ResetFromFont();
  size = textSize;
}

void TextStyle::ResetFromFont() {
  // The size is the font's vertical scale, or its horizontal one when the vertical scale is zero
  // or negative.
  if (font) size = font->scaleY > 0.0f ? font->scaleY : font->scaleX;
  colour = GetDefaultTextColour();
}

float TextStyle::GetLineHeight() const { return FirstLineHeight(font, size); }

// --- Metrics ----------------------------------------------------------------

float ChainMetrics::GlyphWidth(uint32_t codePoint) const { return ChainGlyphWidth(chain_, codePoint, size_); }
float ChainMetrics::GlyphAdvance(uint32_t codePoint) const { return ChainGlyphAdvance(chain_, codePoint, size_); }

float MeasureText(const TextStyle& style, const char* text) {
  // The sum of every advance but the last, plus the last glyph's width; kept
  // iterative so a long text cannot exhaust the stack.
  if (!text || *text == 0) return -1.0f;
  float sum = 0.0f;
  const char* cursor = text;
  for (;;) {
    const uint32_t c = DecodeUtf8(&cursor);
    // The cursor has passed the last code point, so that glyph counts by its width, not its
    // advance: "ab" measures advance(a) + width(b).
    if (*cursor == 0) return sum + ChainGlyphWidth(style.font, c, style.size);
    sum += ChainGlyphAdvance(style.font, c, style.size);
  }
}

// --- Layout -----------------------------------------------------------------

TextLayout::TextLayout(float size, float width, const Font* chain, const char* text)
    : size_(size), width_(width), chain_(chain), text_(text ? text : "") {
  lineCount_ = LayoutTextLines(text_, width_, ChainMetrics(chain_, size_), lines_);
}

TextLayout::TextLayout(const TextStyle& style, float width, float height, const char* text)
    : TextLayout(style.size, width, style.font, text) {
  height_ = height;
  shadow_ = style.shadow;
}

float TextLayout::LineHeight() const { return FirstLineHeight(chain_, size_); }

void TextLayout::Draw(float x, float y, int flags) const {
  const float lineHeight = LineHeight();
  // The flags place the first line from the box height, the line height and the line count; each
  // later line drops by one line height.
  float penY = y + AlignBlockY(height_, lineHeight, lineCount_, flags);
  for (int i = 0; i < lineCount_; ++i) {
    const LaidOutLine& line = lines_[i];
    DrawLine(SkipCodePoints(text_, line.firstChar), line.count, x + AlignLineX(width_, line.width, flags), penY, flags);
    penY += lineHeight;
  }
}

void TextLayout::DrawLine(const char* start, int count, float x, float y, int flags) const {
  if (flags & kTextShadow) {
    // The shadow is drawn first, a tenth of a line lower, in the draw colour times the shadow
    // colour, and always filtered. The colour is then restored for the text itself.
    const uint32_t previous = ModulateDrawColour(static_cast<uint32_t>(shadow_));
    DrawGlyphs(start, count, x, y + kShadowDrop * LineHeight(), (flags & ~kTextShadow) | kTextFiltered);
    SetDrawColour(previous);
  }
  DrawGlyphs(start, count, x, y, flags);
}

void TextLayout::DrawGlyphs(const char* start, int count, float x, float y, int flags) const {
  const char* cursor = start;
  int left = count;
  // Blanks before the first other character take no room.
  while (left > 0 && *cursor == ' ') {
    ++cursor;
    --left;
  }
  float penX = x;
  const Font* bound = nullptr;
  for (; left > 0 && *cursor != 0; --left) {
    uint32_t c = DecodeUtf8(&cursor);
    if (c == kLineFeed) {
      // Never drawn, not even as the "-" of a font without it; the pen moves
      // as the line's measured width says.
      penX += ChainGlyphAdvance(chain_, c, size_);
      continue;
    }
    const Font* font = Font::FindFontForGlyph(chain_, c);
    if (!font) {
      // A code point that no font in the chain has is drawn as the missing-glyph code point, taken
      // from the first font that has that glyph.
      c = kMissingGlyphCodePoint;
      font = Font::FindFontForGlyph(chain_, c);
      if (!font) continue;  // nothing to stand in for it: draw nothing, take no room
    }
    const GlyphRecord& glyph = *font->glyphs->Find(c);
    const float advance = font->GetGlyphAdvance(glyph, size_);
    const bool suppressed = (flags & kTextFiltered) && g_glyphFilter && g_glyphFilter(c);
    // Blanks have no image: they only move the pen.
    const bool empty = glyph.width <= 0.0f || glyph.height <= 0.0f;
    if (!suppressed && !empty) {
      // The page is bound again only when the glyph's font differs from the last one bound, so a
      // line in one font binds once.
      if (font != bound) {
        BindTexture(font->page);
        bound = font;
      }
      uint32_t previous = 0;
      const bool white = glyph.flags & kGlyphFlagButton;
      if (white) {
        previous = GetDrawColour();
        // Button glyphs keep the draw colour's alpha but set red, green and blue to full, so they
        // are never tinted.
        SetDrawColour(previous | 0xFFFFFF00u);
      }
      float pageW = static_cast<float>(GetTextureWidth(font->page));
      float pageH = static_cast<float>(GetTextureHeight(font->page));
      // A page that reports no size counts as one texel wide or high, so the texture coordinates
      // never divide by zero.
      if (pageW <= 0.0f) pageW = 1.0f;
      if (pageH <= 0.0f) pageH = 1.0f;
      const float s = font->scaleX;
      DrawQuadUV(penX + font->GetGlyphXOffset(glyph, size_), y + font->GetGlyphYOffset(glyph, size_), 0.0f,
                 font->GetGlyphWidth(glyph, size_), font->GetGlyphHeight(glyph, size_), glyph.x / pageW * s,
                 glyph.y / pageH * s, (glyph.x + glyph.width) / pageW * s, (glyph.y + glyph.height) / pageH * s);
      if (white) SetDrawColour(previous);
    }
    // The advance is taken even for suppressed and empty glyphs, so hidden glyphs keep their room.
    penX += advance;
  }
}

void DrawTextString(float x, float y, uint32_t /*reserved*/, float boxWidth, float boxHeight, const char* text,
                    const TextStyle& style, int flags) {
  if (TextDrawWatch* watch = DrawWatch()) watch->BeginText(text ? text : "", style, flags);
  // The style's colour multiplies the current draw colour, which is restored once the layout is
  // drawn.
  const uint32_t previous = ModulateDrawColour(style.colour);
  const TextLayout layout(style, boxWidth, boxHeight, text);
  layout.Draw(x, y, flags);
  SetDrawColour(previous);
  if (TextDrawWatch* watch = DrawWatch()) watch->EndText();
}
