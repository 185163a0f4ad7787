// The font descriptor parser, the glyph table, UTF-8 decoding and the line
// breaker with its alignment.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/font_descriptor.h"
#include "data/font_layout.h"

namespace {

// --- UTF-8 ---------------------------------------------------------------------

struct DecodeCase {
  const char* name;
  std::string bytes;
  uint32_t codePoint;
  size_t consumed;
};

// Every failing case expects a return of 0 with the cursor resting exactly on the terminating NUL.
// A stray continuation byte followed by ABC consumes all four bytes, while a lead cut short
// consumes only the bytes that are there.
TEST(DecodeUtf8, DecodesEachSequenceLengthAndNeverPassesTheEnd) {
  const DecodeCase cases[] = {
      {"ascii", "A", 0x41, 1},
      {"two bytes", "\xC3\xA9", 233, 2},
      {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
      {"four bytes", "\xF0\x9F\x8E\xA4", 0x1F3A4, 4},
      {"cyrillic", "\xD0\x90", 1040, 2},
      {"continuation byte as lead",
       std::string("\x80"
                   "ABC",
                   4),
       0, 4},
      {"invalid lead 0xFF",
       "\xFF"
       "AB",
       0, 3},  // stops before the NUL
      {"stray byte before the end", "\x80", 0, 1},
      {"two-byte lead cut short", "\xC3", 0, 1},
      {"four-byte lead cut short", "\xF0\x9F", 0, 2},
      {"end of text", "", 0, 0},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A guard byte after the NUL catches a decoder that reads on.
    std::vector<char> buffer(c.bytes.begin(), c.bytes.end());
    // The copied bytes carry no terminator, so one is appended here. A consumed count equal to the
    // byte count therefore means the cursor stopped on this NUL.
    buffer.push_back('\0');
    const char* cursor = buffer.data();
    EXPECT_EQ(DecodeUtf8(&cursor), c.codePoint);
    // The distance is measured from the buffer start, so a decoder that ran past the NUL would
    // show a count larger than expected.
    EXPECT_EQ(static_cast<size_t>(cursor - buffer.data()), c.consumed);
  }
}

// The first call on a lone lead byte stops at the NUL. The second call starts there and must
// return 0 without moving the cursor, so repeated calls cannot walk past the text.
TEST(DecodeUtf8, AtTheEndTheCursorStaysPut) {
  const char* text = "\xC3";
  const char* cursor = text;
  DecodeUtf8(&cursor);
  const char* end = cursor;
  EXPECT_EQ(DecodeUtf8(&cursor), 0u);
  EXPECT_EQ(cursor, end);
}

// --- Descriptor ---------------------------------------------------------------

const char kDescriptor[] =
    "info face=\"Test\" size=32 bold=0\n"
    "common lineHeight=36 base=29 scaleW=64 scaleH=32 pages=1\n"
    "page id=0 file=\"test.tex\"\n"
    "chars count=5\n"
    "char id=1040 x=40 y=0  width=12 height=20 xoffset=0 yoffset=4 xadvance=13 page=0\n"
    "char id=65   x=0  y=0  width=10 height=20 xoffset=1 yoffset=4 xadvance=11 page=0\n"
    "char id=45   x=10 y=0  width=6  height=2  xoffset=1 yoffset=14 xadvance=8 page=0\n"
    "char id=233  x=20 y=0  width=9  height=22 xoffset=-1 yoffset=2 xadvance=10 page=0\n"
    "char id=32   x=0  y=0  width=0  height=0  xoffset=0 yoffset=0 xadvance=7 page=0\n"
    "kernings count=0\n";

// ParseFontInfo takes its values from the first two lines and leaves the cursor at the third,
// where ParseFontChars begins. The glyphs are written in the order 1040, 65, 45, 233, 32 and must
// come back as 32, 45, 65, 233, 1040.
TEST(FontDescriptor, ReadsInfoAndGlyphsSortedWithDirectSlots) {
  const char* cursor = kDescriptor;
  const FontInfo info = ParseFontInfo(&cursor);
  EXPECT_FLOAT_EQ(info.size, 32.0f);
  EXPECT_EQ(info.pages, 1);
  EXPECT_FLOAT_EQ(info.lineHeight, 36.0f);
  EXPECT_EQ(std::strncmp(cursor, "page id=0", 9), 0) << "the cursor moves past two lines";

  const GlyphTable table = ParseFontChars(&cursor);
  ASSERT_EQ(table.Count(), 5u);
  for (size_t i = 1; i < table.Glyphs().size(); ++i)
    EXPECT_LT(table.Glyphs()[i - 1].codePoint, table.Glyphs()[i].codePoint);

  // Code point 65 is found through a direct slot, and its fields must match its descriptor line,
  // with flags left at 0.
  const GlyphRecord* a = FindGlyph(table, 65);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(table.InDirectSlot(65));
  EXPECT_FLOAT_EQ(a->width, 10.0f);
  EXPECT_EQ(a->xoffset, 1);
  EXPECT_FLOAT_EQ(a->xadvance, 11.0f);
  EXPECT_EQ(a->flags, 0u);

  const GlyphRecord* cyrillic = FindGlyph(table, 1040);
  ASSERT_NE(cyrillic, nullptr) << "found by binary search";
  EXPECT_FALSE(table.InDirectSlot(1040));
  EXPECT_FLOAT_EQ(cyrillic->x, 40.0f);
  EXPECT_EQ(FindGlyph(table, 233)->xoffset, -1);

  // Misses on every side of the stored points give null: 0 is below 32, 66 falls between 65 and
  // 233, and 2000 is above 1040.
  EXPECT_EQ(FindGlyph(table, 66), nullptr);
  EXPECT_EQ(FindGlyph(table, 2000), nullptr);
  EXPECT_EQ(FindGlyph(table, 0), nullptr);
}

// Find returns a writable record, and FindGlyph through the direct slot must see the edit. The
// slot and the table therefore have to reach the same record.
TEST(FontDescriptor, ChangesThroughTheTableReachDirectSlotLookups) {
  const char* cursor = kDescriptor;
  ParseFontInfo(&cursor);
  GlyphTable table = ParseFontChars(&cursor);
  table.Find(65)->xadvance = 20.0f;
  EXPECT_FLOAT_EQ(FindGlyph(table, 65)->xadvance, 20.0f);
}

struct BadDescriptorCase {
  const char* name;
  const char* text;
  float size, lineHeight;
  int pages;
  uint32_t glyphs;
};

TEST(FontDescriptor, DamagedDescriptorsGiveZerosAndOnlyTheGlyphsPresent) {
  const BadDescriptorCase cases[] = {
      {"count larger than the lines",
       "size=16\npages=1 lineHeight=20\nchars count=400\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1",
       16, 20, 1, 1},
      {"negative count", "size=16\npages=1 lineHeight=20\nchars count=-5\nchar id=65 x=0\n", 16, 20, 1, 0},
      {"missing keys", "info face=x\ncommon base=3\nchars count=1\nchar id=66 x=1\n", 0, 0, 0, 1},
      {"size key on line 2 only", "info\nsize=9 pages=2\nchars count=0\n", 0, 0, 2, 0},
      {"empty text", "", 0, 0, 0, 0},
      {"one line", "size=12", 12, 0, 0, 0},
      {"no count line", "size=12\nlineHeight=3\nchar id=65 x=0\n", 12, 3, 0, 0},
      // Values beyond any page count as missing, or refuse their glyph, so no
      // metric can overflow the arithmetic that lays glyphs out.
      {"huge size and line height", "size=1e30\npages=99999999999 lineHeight=-4\nchars count=0\n", 0, 0, 0, 0},
      {"not-a-number size", "size=nan\npages=1 lineHeight=inf\nchars count=0\n", 0, 0, 1, 0},
      {"glyph 4.8 billion texels wide",
       "size=8\npages=1 lineHeight=9\nchars count=1\nchar id=55x=1y=3width=4799999999\n", 8, 9, 1, 0},
      {"offset beyond an int",
       "s\np\nchars count=2\nchar id=48 x=0 y=0 width=1 height=1 xoffset=99999999999 yoffset=0 xadvance=1\nchar id=49 x=0 y=0 width=8 height=8 xoffset=-2 yoffset=-3 xadvance=9\n",
       0, 0, 0, 1},
      {"negative width", "s\np\nchars count=1\nchar id=48 x=0 y=0 width=-1\n", 0, 0, 0, 0},
      {"code point beyond Unicode", "s\np\nchars count=2\nchar id=1114112 x=0\nchar id=1114111 x=0\n", 0, 0, 0, 1},
      {"not-a-number advance",
       "s\np\nchars count=1\nchar id=48 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=nan\n", 0, 0, 0, 0},
  };
  for (const BadDescriptorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Exact-size heap copy: ASan flags any read past the NUL.
    std::vector<char> text(c.text, c.text + std::strlen(c.text) + 1);
    const char* cursor = text.data();
    const FontInfo info = ParseFontInfo(&cursor);
    EXPECT_FLOAT_EQ(info.size, c.size);
    EXPECT_FLOAT_EQ(info.lineHeight, c.lineHeight);
    EXPECT_EQ(info.pages, c.pages);
    const GlyphTable table = ParseFontChars(&cursor);
    EXPECT_EQ(table.Count(), c.glyphs);
    // Whatever the damage, the cursor ends at or before the terminating NUL.
    EXPECT_LE(cursor, text.data() + text.size() - 1);
  }
}

// A descriptor of 4,039 glyphs out of range printed 4,039 lines; now the
// descriptor is named once with the count, and the good glyphs still load.
TEST(FontDescriptor, RefusedGlyphsAreSaidInOneLineNamingTheDescriptor) {
  // The 4,039 glyphs of width 99999 are refused, and the last glyph, 65, is kept. The report gives
  // the refused count and the first refused id, 100.
  std::string text = "size=16\npages=1 lineHeight=20\nchars count=4040\n";
  for (int i = 0; i < 4039; ++i)
    text += "char id=" + std::to_string(100 + i) + " x=0 y=0 width=99999 height=1 xoffset=0 yoffset=0 xadvance=1\n";
  text += "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n";
  const char* cursor = text.c_str();
  ParseFontInfo(&cursor);
  // Capture starts before the parse, so a line printed for each glyph would make the compared
  // string differ.
  testing::internal::CaptureStdout();
  const GlyphTable table = ParseFontChars(&cursor, "fonts/menu.fnt");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "font descriptor fonts/menu.fnt: 4039 glyphs refused (the first is glyph 100), a metric is out of range\n");
  EXPECT_EQ(table.Count(), 1u);
  EXPECT_NE(FindGlyph(table, 65), nullptr);
}

// --- Line breaking -------------------------------------------------------------

// Every glyph 10 wide with an advance of 12, blanks 0 wide with 6, line feeds nothing.
class FixedMetrics final : public GlyphMetrics {
 public:
  float GlyphWidth(uint32_t c) const override { return c == ' ' || c == '\n' ? 0.0f : 10.0f; }
  float GlyphAdvance(uint32_t c) const override { return c == ' ' ? 6.0f : c == '\n' ? 0.0f : 12.0f; }
};

struct LayoutCase {
  const char* name;
  const char* text;
  float width;
  std::vector<LaidOutLine> lines;
};

TEST(TextLayoutLines, BreaksAtBlanksAndLineFeedsAndNeverSplitsAWord) {
  const LayoutCase cases[] = {
      {"fits on one line", "abc def", 200.0f, {{0, 7, 78.0f}}},
      {"two words wider than the box", "abc def", 50.0f, {{0, 3, 36.0f}, {3, 4, 42.0f}}},
      {"one long word stays whole", "abcdefghij", 30.0f, {{0, 10, 120.0f}}},
      {"long word after a short one", "ab cdefgh", 40.0f, {{0, 2, 24.0f}, {2, 7, 78.0f}}},
      {"line feed forces a line", "ab\ncd", 500.0f, {{0, 2, 24.0f}, {2, 3, 24.0f}}},
      {"empty text is one empty line", "", 100.0f, {{0, 0, 0.0f}}},
      {"two-byte characters count once", "\xC3\xA9\xC3\xA9 x", 30.0f, {{0, 2, 24.0f}, {2, 2, 18.0f}}},
  };
  const FixedMetrics metrics;
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    LaidOutLine lines[kMaxTextLines];
    const int n = LayoutTextLines(c.text, c.width, metrics, lines);
    ASSERT_EQ(n, static_cast<int>(c.lines.size()));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(lines[i].firstChar, c.lines[i].firstChar) << "line " << i;
      EXPECT_EQ(lines[i].count, c.lines[i].count) << "line " << i;
      EXPECT_FLOAT_EQ(lines[i].width, c.lines[i].width) << "line " << i;
    }
  }
}

// Twenty-five "w\n" pairs would make 25 lines, but only kMaxTextLines are written, and the slot
// past them keeps its marker. Each later line begins with the previous line feed, so index 19
// starts at 1 + 2 × 18 = 37.
TEST(TextLayoutLines, StopsAtTwentyLines) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += "w\n";
  LaidOutLine lines[kMaxTextLines + 1];
  lines[kMaxTextLines].firstChar = -7;  // must stay untouched
  EXPECT_EQ(LayoutTextLines(text.c_str(), 1000.0f, FixedMetrics(), lines), kMaxTextLines);
  EXPECT_EQ(lines[kMaxTextLines].firstChar, -7);
  EXPECT_EQ(lines[19].firstChar, 1 + 2 * 18);
}

TEST(TextLayoutLines, MeasureLineFollowsTheBreakRule) {
  // The blank is the last break before the limit is passed at "d".
  const LineMeasure m = MeasureLine("abc defg", 50.0f, FixedMetrics());
  // abc is 36 wide; the blank brings the width to 42 and d to 54, past 50. The line therefore ends
  // before the blank, with 3 characters.
  EXPECT_EQ(m.count, 3);
  EXPECT_FLOAT_EQ(m.width, 36.0f);
}

struct AlignCase {
  int flags;
  float x, y;
};

// A line of 100 in a width of 300 centres at (300 − 100) / 2 = 100 and right-aligns at 300 − 100 =
// 200. Two lines of 30 make a block of 60 in a height of 200, which centres at 70 and sits at the
// bottom at 140. The shadow flag moves nothing.
TEST(TextAlignment, OffsetsForEachFlag) {
  // A 100-unit line in a 300 x 200 box, two lines of 30.
  const AlignCase cases[] = {
      {0, 0.0f, 0.0f},
      {kTextCentreX, 100.0f, 0.0f},
      {kTextRight, 200.0f, 0.0f},
      {kTextCentreY, 0.0f, 70.0f},
      {kTextBottom, 0.0f, 140.0f},
      {kTextCentreX | kTextBottom, 100.0f, 140.0f},
      {kTextShadow, 0.0f, 0.0f},
  };
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_FLOAT_EQ(AlignLineX(300.0f, 100.0f, c.flags), c.x);
    EXPECT_FLOAT_EQ(AlignBlockY(200.0f, 30.0f, 2, c.flags), c.y);
  }
}

}  // namespace
