// Breaking a UTF-8 text into lines that fit a width, and aligning the lines in
// a box. The glyph metrics come from whoever draws the text (the font chain of
// the render layer), through GlyphMetrics.
#pragma once

#include <cstdint>

// Alignment and drawing flags of a text.
enum TextFlags : int {
  kTextCentreX = 2,
  kTextRight = 4,
  kTextCentreY = 8,
  kTextBottom = 16,
  kTextShadow = 32,
  kTextFiltered = 64,  // the installed glyph filter may suppress glyphs
};

class GlyphMetrics {
 public:
  virtual ~GlyphMetrics() = default;
  // Layout units at the text's size.
  virtual float GlyphWidth(uint32_t codePoint) const = 0;
  virtual float GlyphAdvance(uint32_t codePoint) const = 0;
};

struct LineMeasure {
  int count = 0;       // code points in the line
  float width = 0.0f;  // layout units
};

// One line from text (NUL-terminated) for a width limit. A line ends at the
// last blank or line feed before the limit is passed; a word wider than the
// limit is not split, so its line runs to the first break after it.
LineMeasure MeasureLine(const char* text, float maxWidth, const GlyphMetrics& metrics);

constexpr int kMaxTextLines = 20;

struct LaidOutLine {
  int firstChar = 0;  // code points from the start of the text
  int count = 0;      // code points in the line
  float width = 0.0f;
};

// Fills up to kMaxTextLines lines and returns their number: every line that
// holds at least one code point, or one empty line for an empty text. Text
// beyond the 20th line is not laid out.
int LayoutTextLines(const char* text, float maxWidth, const GlyphMetrics& metrics, LaidOutLine* lines);

// Offsets of a line in its box for the flags.
float AlignLineX(float boxWidth, float lineWidth, int flags);
float AlignBlockY(float boxHeight, float lineHeight, int lineCount, int flags);

// Moves the cursor over count code points (stopping at the end of the text).
const char* SkipCodePoints(const char* text, int count);
