// Bitmap-font descriptors: the text file that lists a font page's glyph
// rectangles and metrics, its glyph table, and UTF-8 decoding of the texts
// drawn with it.
//
// Descriptor text (LF line ends); only these keys are read, each found by
// searching for its text:
//   line 1   "size=%f"                          the size the metrics are given at
//   line 2   "pages=%d", "lineHeight=%f"
//   then     "chars count=%d" and one line per glyph:
//            "char id=%d x=%f y=%f width=%f height=%f xoffset=%d yoffset=%d xadvance=%f"
// Other keys are ignored; a missing key leaves its value 0.
//
// Every value is range-checked where it is read: a size, page count or line
// height out of range counts as missing, and a glyph line with any metric out
// of range (or a code point beyond Unicode) is refused, so no later arithmetic
// on a glyph can overflow; one message per descriptor counts the refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr double kMaxFontMetric = 8192.0;  // texels: positions, sizes, offsets, advances
constexpr double kMaxFontPages = 256.0;
constexpr double kMaxCodePoint = 0x10FFFF;

// Bit 0 of GlyphRecord::flags: a button glyph, drawn white keeping the text's alpha.
constexpr uint32_t kGlyphFlagButton = 0x1u;

struct GlyphRecord {
  uint32_t codePoint = 0;
  float x = 0.0f, y = 0.0f;           // texels in the page
  float width = 0.0f, height = 0.0f;  // texels
  int32_t xoffset = 0, yoffset = 0;   // texels
  float xadvance = 0.0f;              // texels
  uint32_t flags = 0;                 // 0 when parsed
};

// Glyphs sorted by code point, with direct slots for the code points below 127.
class GlyphTable {
 public:
  static constexpr uint32_t kDirectSlots = 127;

  GlyphTable() { ClearSlots(); }
  // Takes the glyphs in any order; sorts them and fills the slots.
  explicit GlyphTable(std::vector<GlyphRecord> glyphs);

  uint32_t Count() const { return static_cast<uint32_t>(glyphs_.size()); }
  const std::vector<GlyphRecord>& Glyphs() const { return glyphs_; }
  // Null when absent. Changes made through the mutable form are seen by every
  // later lookup (the slots refer to the sorted array rather than copying it).
  const GlyphRecord* Find(uint32_t codePoint) const;
  GlyphRecord* Find(uint32_t codePoint);
  // Every glyph, for changes that apply to a whole font (button flags).
  std::vector<GlyphRecord>& MutableGlyphs() { return glyphs_; }
  // True when the code point was answered from its direct slot (tests).
  bool InDirectSlot(uint32_t codePoint) const;

 private:
  void ClearSlots();
  std::vector<GlyphRecord> glyphs_;
  int32_t slots_[kDirectSlots];  // index into glyphs_, or -1
};

struct FontInfo {
  float size = 0.0f;  // the point size the glyph metrics are given at
  int32_t pages = 0;
  float lineHeight = 0.0f;  // texels
};

// Reads lines 1 and 2 and moves the cursor past them (to the end of the text
// when it has fewer lines). The text must end with a NUL.
FontInfo ParseFontInfo(const char** cursor);
// Reads the count line and the glyph lines that follow. The count is only an
// upper bound: the table holds the glyph lines actually present, and a
// negative count reads none. Moves the cursor past the last line read.
// Refused glyphs are left out and said in one line naming the descriptor.
GlyphTable ParseFontChars(const char** cursor, const std::string& name = {});

const GlyphRecord* FindGlyph(const GlyphTable& table, uint32_t codePoint);

// Decodes one code point and moves the cursor past it. Never moves past the
// terminating NUL: at the end it returns 0 and leaves the cursor there; a
// sequence cut short by the end gives 0 and stops at the NUL; a byte that
// cannot start a sequence gives 0 after consuming up to four bytes.
uint32_t DecodeUtf8(const char** cursor);
