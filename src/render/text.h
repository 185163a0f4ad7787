// Drawing and measuring text with the bitmap fonts: the style every text call
// takes, the layout of a string into lines in a box, and the glyph quads.
//
// Sizes are in layout units: a glyph's texel metrics are scaled by
// style size / descriptor size, so a style at the descriptor's own size draws
// the page 1:1.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "data/font_layout.h"
#include "render/font.h"

struct TextStyle {
  float size = 1.0f;
  uint32_t colour = 0xFFFFFFFFu;  // 0xRRGGBBAA
  Font* font = nullptr;           // first font of a chain; not owned
  // Alpha of the shadow drawn under text with kTextShadow (scales the text's alpha).
  uint8_t shadow = 0xFF;

  // The default font chain.
  TextStyle();
  explicit TextStyle(Font* chain);
  TextStyle(Font* chain, float size);
  // Size from the first font's scale (y when above 0, else x), colour the default.
  void ResetFromFont();
  float GetLineHeight() const;
};

// A glyph filter for text drawn with kTextFiltered: true suppresses the glyph
// (its advance is kept). Null (the default) suppresses nothing.
using GlyphFilter = bool (*)(uint32_t codePoint);
void SetGlyphFilter(GlyphFilter filter);

// Metrics of a chain at a size, for the line breaker.
class ChainMetrics final : public GlyphMetrics {
 public:
  ChainMetrics(const Font* chain, float size) : chain_(chain), size_(size) {}
  float GlyphWidth(uint32_t codePoint) const override;
  float GlyphAdvance(uint32_t codePoint) const override;

 private:
  const Font* chain_;
  float size_;
};

// A text broken into lines for a box. Keeps a pointer to the text, which must
// outlive it.
class TextLayout {
 public:
  TextLayout(float size, float width, const Font* chain, const char* text);
  TextLayout(const TextStyle& style, float width, float height, const char* text);
  ~TextLayout() = default;

  // Each line at x plus its horizontal offset, from y plus the block's
  // vertical offset, one line height apart.
  void Draw(float x, float y, int flags) const;

  int LineCount() const { return lineCount_; }
  const LaidOutLine& Line(int index) const { return lines_[index]; }
  float LineHeight() const;

 private:
  void DrawLine(const char* start, int count, float x, float y, int flags) const;
  void DrawGlyphs(const char* start, int count, float x, float y, int flags) const;

  float size_;
  float width_;
  float height_ = 0.0f;
  const Font* chain_;
  const char* text_;
  uint8_t shadow_ = 0xFF;
  int lineCount_ = 0;
  LaidOutLine lines_[kMaxTextLines];
};

// Told where each text's glyphs begin and end among the quads sent to the
// device, so a test can check what is drawn (the layout check of the
// screens). Main thread only.
class TextDrawWatch {
 public:
  virtual ~TextDrawWatch() = default;
  virtual void BeginText(const char* text, const TextStyle& style, int flags) = 0;
  virtual void EndText() = 0;
};
// Borrows the watch until it is replaced; null watches nothing.
void SetTextDrawWatch(TextDrawWatch* watch);

// Lays the text out in the box and draws it at (x, y) in layout units, in the
// current draw colour modulated by the style's. reserved is ignored (pass 0).
void DrawTextString(float x, float y, uint32_t reserved, float boxWidth, float boxHeight, const char* text,
                    const TextStyle& style, int flags);
// The sum of the advances of all glyphs but the last, plus the last one's
// width; -1 for an empty string.
float MeasureText(const TextStyle& style, const char* text);
