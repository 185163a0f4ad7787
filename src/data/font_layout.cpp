/*
 * Breaks NUL-terminated UTF-8 text into lines by decoding code points and asking GlyphMetrics for
 * widths and advances; LayoutTextLines repeats MeasureLine and steps past each line with
 * SkipCodePoints, and the Align functions place the lines in a box.
 */
#include "data/font_layout.h"

#include "data/font_descriptor.h"

namespace {
constexpr uint32_t kBlank = 32;
constexpr uint32_t kLineFeed = 10;
}  // namespace

LineMeasure MeasureLine(const char* text, float maxWidth, const GlyphMetrics& metrics) {
  float pen = 0.0f;
  int count = 0;
  LineMeasure line;
  const char* cursor = text;
  for (;;) {
    const bool atEnd = *cursor == 0;
    const uint32_t c = DecodeUtf8(&cursor);
    // A blank, a line feed or the end marks a break point: the line measured so far, before this
    // code point, becomes the answer.
    if (atEnd || c == kBlank || c == kLineFeed) {
      line.count = count;
      line.width = pen;
      if (atEnd) break;
    }
    // A break point must already hold something. For "ab cd" where "ab c" passes the limit, the
    // result is 2 code points, so the next line starts at the blank.
    if ((pen + metrics.GlyphWidth(c) > maxWidth || c == kLineFeed) && line.count > 0) break;
    ++count;
    pen += metrics.GlyphAdvance(c);
  }
  return line;
}

const char* SkipCodePoints(const char* text, int count) {
  for (int i = 0; i < count && *text != 0; ++i) DecodeUtf8(&text);
  return text;
}

int LayoutTextLines(const char* text, float maxWidth, const GlyphMetrics& metrics, LaidOutLine* lines) {
  int lineCount = 0;
  int first = 0;
  const char* cursor = text;
  while (lineCount < kMaxTextLines) {
    const LineMeasure m = MeasureLine(cursor, maxWidth, metrics);
    // Only the first line may be empty; stopping on an empty measure also keeps the loop from
    // repeating forever.
    if (m.count == 0 && lineCount > 0) break;
    lines[lineCount++] = LaidOutLine{first, m.count, m.width};
    if (m.count == 0) break;
    first += m.count;
    cursor = SkipCodePoints(cursor, m.count);
  }
  return lineCount;
}

float AlignLineX(float boxWidth, float lineWidth, int flags) {
  if (flags & kTextCentreX) return (boxWidth - lineWidth) * 0.5f;
  if (flags & kTextRight) return boxWidth - lineWidth;
  return 0.0f;
}

float AlignBlockY(float boxHeight, float lineHeight, int lineCount, int flags) {
  const float block = lineHeight * static_cast<float>(lineCount);
  if (flags & kTextCentreY) return (boxHeight - block) * 0.5f;
  if (flags & kTextBottom) return boxHeight - block;
  return 0.0f;
}
