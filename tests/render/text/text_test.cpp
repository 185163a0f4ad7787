// Fonts, chains, measuring and drawing text through the recording device, the
// built-in and button fonts, and one read-back of real GL pixels.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "../png_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/shell.h"
#include "data/input_source.h"
#include "data/strings.h"
#include "platform/fake/fake_render.h"
#include "platform/render_context.h"
#include "render/font.h"
#include "render/font_builtin_data.h"
#include "render/renderer2d.h"
#include "render/text.h"
#include "support/render2d_layer.h"
#include "support/temp_dir.h"

// The GL context's system libraries keep a block LeakSanitizer cannot see freed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus\nleak:libGLX\nleak:libX11\n"; }

namespace {

using platform::RenderVertex;
using platform::fake::FakeRenderDevice;

// Page 64 x 32. "A" 10 wide (advance 11), "-" 6 (8), "1" 4 (8), "0" 12 (14),
// blank 0 (7), line feed nothing.
const char kTestFont[] =
    "info face=\"Test\" size=32\n"
    "common lineHeight=36 pages=1\n"
    "chars count=6\n"
    "char id=65 x=0  y=0 width=10 height=20 xoffset=1 yoffset=4  xadvance=11\n"
    "char id=45 x=10 y=0 width=6  height=2  xoffset=1 yoffset=14 xadvance=8\n"
    "char id=49 x=16 y=0 width=4  height=20 xoffset=2 yoffset=4  xadvance=8\n"
    "char id=48 x=20 y=0 width=12 height=20 xoffset=1 yoffset=4  xadvance=14\n"
    "char id=32 x=0  y=0 width=0  height=0  xoffset=0 yoffset=0  xadvance=7\n"
    "char id=10 x=0  y=0 width=0  height=0  xoffset=0 yoffset=0  xadvance=0\n";

// A second font: Cyrillic "Zhe" and a "9"; page 32 x 32.
const char kSecondFont[] =
    "size=16\n"
    "pages=1 lineHeight=18\n"
    "chars count=2\n"
    "char id=1046 x=0 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=9\n"
    "char id=57 x=8 y=0 width=6 height=10 xoffset=0 yoffset=2 xadvance=10\n";

// Tests the text code: fonts loaded from in-memory descriptors and PNG pages, font chains,
// measuring, and drawing through a fake layer whose device records draws, vertices, texture
// uploads and calls. SetUp builds the fake 1280 x 720 layer and loads kTestFont over a white 64 x
// 32 page. TearDown releases the chain, the default font and the glyph filter before dropping the
// layer. Tests read recorded vertices back as six-vertex quads and turn clip coordinates into
// layout units to compare positions. The TextPixels tests need a real offscreen GL context and
// compare read-back pixels.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layer is made before the font, so the page upload lands on this device, where later
    // tests look the texture up.
    layer_ = std::make_unique<testing_support::FakeRender2D>(
        testing_support::Render2DSetup{1280, 720, 4096, false});  // the wide layout projection: 1707 x 960 units
    device_ = &layer_->device();
    // Every test starts from opaque white; the colour tests check that drawing leaves this colour
    // as it found it.
    SetDrawColour(0xFFFFFFFFu);
    page_ = render_testing::SolidPng(64, 32, 0xFFFFFFFFu);
    font_ = LoadFontFromMemory(kTestFont, page_.data(), page_.size());
  }
  void TearDown() override {
    ReleaseFontChain(&font_);
    ReleaseDefaultFont();
    // Clears a filter such as SuppressA so it cannot carry into later tests.
    SetGlyphFilter(nullptr);
    // The layer goes last, after the fonts whose pages live on its device have been released.
    layer_.reset();
  }

  Font* SecondFont() {
    // The page is encoded once and reused, but each call loads a new font. Tests chain it onto
    // font_ so that TearDown releases it.
    static const std::vector<uint8_t> page = render_testing::SolidPng(32, 32, 0xFFFFFFFFu);
    return LoadFontFromMemory(kSecondFont, page.data(), page.size());
  }

  // Quads drawn since the last ClearRecord.
  std::vector<std::vector<RenderVertex>> Quads() {
    std::vector<std::vector<RenderVertex>> quads;
    // Each recorded draw is cut into groups of six vertices, two triangles per glyph; a trailing
    // group of fewer than six is dropped.
    for (const auto& d : device_->draws)
      for (size_t i = 0; i + 6 <= d.vertices.size(); i += 6)
        quads.emplace_back(d.vertices.begin() + static_cast<long>(i), d.vertices.begin() + static_cast<long>(i) + 6);
    return quads;
  }

  std::unique_ptr<testing_support::FakeRender2D> layer_;
  FakeRenderDevice* device_ = nullptr;
  std::vector<uint8_t> page_;
  Font* font_ = nullptr;
};

// Clip space back to layout units of the wide projection.
float LayoutX(const RenderVertex& v) { return (v.x / v.w + 1.0f) * 0.5f * kLayoutWidth; }
// Y is flipped: clip y = +1 is layout y 0, and y/w = 0 lands at half of kLayoutHeight.
float LayoutY(const RenderVertex& v) { return (1.0f - v.y / v.w) * 0.5f * kLayoutHeight; }

// Vertex 1 is the top-left corner, vertex 5 the bottom-right one.
void ExpectQuad(const std::vector<RenderVertex>& q, float x, float y, float w, float h) {
  // A tolerance of 0.01 layout units absorbs float error from the round trip through clip space.
  EXPECT_NEAR(LayoutX(q[1]), x, 1e-2f);
  EXPECT_NEAR(LayoutY(q[1]), y, 1e-2f);
  EXPECT_NEAR(LayoutX(q[5]), x + w, 1e-2f);
  EXPECT_NEAR(LayoutY(q[5]), y + h, 1e-2f);
}

uint32_t Colour(const RenderVertex& v) {
  // Packs the vertex's byte channels as 0xRRGGBBAA, the same order as the colour words the tests
  // set.
  return (uint32_t{v.r} << 24) | (uint32_t{v.g} << 16) | (uint32_t{v.b} << 8) | v.a;
}

// --- Measuring ------------------------------------------------------------------

struct MeasureCase {
  const char* text;
  float size;
  // Expected width: the advances of every glyph but the last, plus the last one's width; -1 for
  // empty text.
  float width;
};

TEST_F(TextTest, MeasureTextSumsAdvancesAndEndsWithTheLastWidth) {
  // Scale is style size over font size 32. "A1A" is 11 + 8 + 10 = 29. At size 64 "11" doubles 8 +
  // 4 to 24, and at size 16 "A" halves 10 to 5.
  const MeasureCase cases[] = {
      {"", 32.0f, -1.0f},          {"A", 32.0f, 10.0f},
      {"11", 32.0f, 8.0f + 4.0f},  {"A1A", 32.0f, 11.0f + 8.0f + 10.0f},
      {"?A", 32.0f, 8.0f + 10.0f},  // a missing glyph takes the advance of "-"
      {"A?", 32.0f, 11.0f + 0.0f},  // and no width
      {"11", 64.0f, 24.0f},        {"A", 16.0f, 5.0f},
  };
  for (const MeasureCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FLOAT_EQ(MeasureText(TextStyle(font_, c.size), c.text), c.width);
  }
}

TEST_F(TextTest, MeasureTextCopesWithAVeryLongText) {
  const std::string text(20000, 'A');
  // 19999 x 11 + 10 = 220009, which is exact in float, so EXPECT_FLOAT_EQ can hold.
  EXPECT_FLOAT_EQ(MeasureText(TextStyle(font_, 32.0f), text.c_str()), 19999 * 11.0f + 10.0f);
}

TEST_F(TextTest, ChainsTakeAGlyphFromTheFirstFontThatHasIt) {
  Font* second = SecondFont();
  // The font is appended: font_ stays at the head and second becomes its next.
  AddFontToChain(&font_, second);
  EXPECT_EQ(font_->next, second);
  // 1046 is only in the second font, "A" only in the first, and 0x20AC in neither, so that search
  // gives nullptr.
  EXPECT_EQ(Font::FindFontForGlyph(font_, 1046), second);
  EXPECT_EQ(Font::FindFontForGlyph(font_, 'A'), font_);
  EXPECT_EQ(Font::FindGlyphInChain(font_, 0x20AC), nullptr);
  // The second font's metrics scale by its own descriptor size: 9 x 32 / 16.
  EXPECT_FLOAT_EQ(ChainGlyphAdvance(font_, 1046, 32.0f), 18.0f);
}

TEST_F(TextTest, DigitsShareTheLargestAdvanceAndAreCentred) {
  Font* second = SecondFont();  // "9" advances 10 texels at size 16
  AddFontToChain(&font_, second);
  // Every digit present anywhere in the chain gets the largest stored xadvance, here 0's 14. The
  // glyph is then recentred in that advance.
  MakeDigitsMonospaced(font_);
  const GlyphRecord* zero = Font::FindGlyphInChain(font_, '0');
  const GlyphRecord* one = Font::FindGlyphInChain(font_, '1');
  const GlyphRecord* nine = Font::FindGlyphInChain(font_, '9');
  // Centring sets xoffset to trunc(14 / 2 - width / 2): 0 is 12 wide, giving 1; 1 is 4 wide,
  // giving 5; 9 is 6 wide, giving 4.
  for (const GlyphRecord* g : {zero, one, nine}) EXPECT_FLOAT_EQ(g->xadvance, 14.0f);
  EXPECT_EQ(zero->xoffset, 1);  // trunc(7 - 6)
  EXPECT_EQ(one->xoffset, 5);   // trunc(7 - 2)
  EXPECT_EQ(nine->xoffset, 4);  // trunc(7 - 3)
  EXPECT_EQ(Font::FindGlyphInChain(font_, '7'), nullptr) << "a missing digit stays missing";
}

TEST_F(TextTest, DescriptorWithoutSizeOrDashDoesNotBreakMetricsOrDrawing) {
  const char descriptor[] =
      "info\ncommon lineHeight=10\nchars count=1\nchar id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5\n";
  Font* odd = LoadFontFromMemory(descriptor, page_.data(), page_.size());
  const TextStyle style(odd, 2.0f);
  // With no size in the descriptor, style size 2 multiplies the texel metrics directly: advance 5
  // and width 4 become 10 and 8.
  EXPECT_FLOAT_EQ(MeasureText(style, "AA"), 10.0f + 8.0f) << "size 0 counts as unscaled";
  EXPECT_FLOAT_EQ(MeasureText(style, "?A"), 0.0f + 8.0f) << "no dash: a missing glyph takes no room";
  device_->ClearRecord();
  // The literal is split so the escape stays the single byte \xC3 and the following "A" is not
  // read as more hex digits.
  DrawTextString(0, 0, 0, 500, 100,
                 "A?\xC3"
                 "A",
                 style, 0);
  EXPECT_EQ(Quads().size(), 1u) << "only the one known glyph is drawn";
  ReleaseFontChain(&odd);
  EXPECT_EQ(odd, nullptr);
}

TEST_F(TextTest, MissingFilesGiveAnEmptyFont) {
  testing_support::TempDir dir;
  // Roots the file system at an empty temporary directory, so fonts/nothing has no files. It is
  // shut down before the assertions.
  jynDisk::InitFileSystemAt(dir.path());
  Font* font = LoadFont("fonts/nothing");
  jynDisk::ShutdownFileSystem();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->glyphs->Count(), 0u);
  // An empty font measures an unknown glyph as 0, unlike the -1 returned for empty text.
  EXPECT_FLOAT_EQ(MeasureText(TextStyle(font, 32.0f), "A"), 0.0f);
  ReleaseFontChain(&font);
}

// A font page made on its own (as scene fonts are) once had size and line
// height 0, so every line of a text landed on the first.
TEST_F(TextTest, AFontPageMadeAloneKnowsItsSizeAndLineHeight) {
  Font* page = nullptr;
  // The page is made directly from the descriptor and image, not through a loader, then chained by
  // hand.
  CreateFontPage(&page, kTestFont, page_.data(), page_.size());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->info.size, 32.0f);
  EXPECT_EQ(page->info.lineHeight, 36.0f);
  EXPECT_EQ(page->glyphs->Count(), 6u);
  Font* chain = nullptr;
  AddFontToChain(&chain, page);
  const TextLayout layout(TextStyle(chain, 32.0f), 1000.0f, 1000.0f, "A\nA");
  ASSERT_EQ(layout.LineCount(), 2);
  // At size 32 over descriptor size 32 the scale is 1, so the line height stays the descriptor's
  // 36.
  EXPECT_FLOAT_EQ(layout.LineHeight(), 36.0f);
  ReleaseFontChain(&chain);
}

// --- Styles, the built-in and button fonts ----------------------------------------

TEST_F(TextTest, StyleSizeComesFromTheFontScale) {
  SetDefaultTextColour(0x11223344u);
  // Without an explicit size the style takes the font's scaleY, 1 for a freshly loaded font. When
  // scaleY is 0 it falls back to scaleX.
  EXPECT_FLOAT_EQ(TextStyle(font_).size, 1.0f);
  EXPECT_EQ(TextStyle(font_).colour, 0x11223344u);
  font_->scaleY = 2.0f;
  EXPECT_FLOAT_EQ(TextStyle(font_).size, 2.0f);
  // scaleY 0 is the case that sends the style to scaleX.
  font_->scaleY = 0.0f;
  font_->scaleX = 3.0f;
  EXPECT_FLOAT_EQ(TextStyle(font_).size, 3.0f);
  EXPECT_FLOAT_EQ(TextStyle(font_, 40.0f).size, 40.0f);
  SetDefaultTextColour(0xFFFFFFFFu);
}

struct ButtonNameCase {
  bool controllerAbsent;
  int language;
  const char* name;
};

TEST(ButtonFontName, DependsOnTheControllerAndTheLanguage) {
  const ButtonNameCase cases[] = {
      {false, 0, "fonts/buttons"},      {false, 1, "fonts/buttons"},      {true, 1, "fonts/buttons_win32_French"},
      {true, 0, "fonts/buttons_win32"}, {true, 8, "fonts/buttons_win32"},
  };
  for (const ButtonNameCase& c : cases) {
    EXPECT_EQ(ButtonFontNameFor(c.controllerAbsent, c.language), c.name);
  }
  // The language and the controller flag are global settings, so they are saved and put back for
  // other tests.
  const int language = GetLanguage();
  SetControllerZeroAbsent(true);
  SelectLanguage(1);
  EXPECT_EQ(GetButtonFontName(), "fonts/buttons_win32_French");
  SetControllerZeroAbsent(false);
  EXPECT_EQ(GetButtonFontName(), "fonts/buttons");
  SelectLanguage(language);
}

TEST_F(TextTest, BuiltInFontCarriesTheGameCharactersWithEvenDigits) {
  CreateDefaultFont();
  Font* builtIn = GetBuiltInFont();
  ASSERT_NE(builtIn, nullptr);
  EXPECT_EQ(GetDefaultFont(), builtIn);
  EXPECT_EQ(GetDefaultTextColour(), 0xFFFFFFFFu);
  ASSERT_NE(builtIn->page, nullptr);
  EXPECT_NE(builtIn->page->texture, 0u);
  EXPECT_GT(builtIn->info.size, 0.0f);
  EXPECT_FLOAT_EQ(TextStyle().size, 1.0f);
  // Latin, the accented letters of the game's languages, Cyrillic, "-".
  for (uint32_t c : {0x41u, 0x7Au, 0x2Du, 0xE9u, 0xDFu, 0xF1u, 0x142u, 0x119u, 0x401u, 0x416u, 0x44Fu, 0x20ACu}) {
    EXPECT_NE(Font::FindGlyphInChain(builtIn, c), nullptr) << "code point " << c;
  }
  const float advance0 = Font::FindGlyphInChain(builtIn, '0')->xadvance;
  // Every digit from 1 to 9 must match 0's advance, so digits line up in columns.
  for (uint32_t c = '1'; c <= '9'; ++c) EXPECT_FLOAT_EQ(Font::FindGlyphInChain(builtIn, c)->xadvance, advance0);
  ReleaseDefaultFont();
  EXPECT_EQ(GetBuiltInFont(), nullptr);
  EXPECT_EQ(GetDefaultFont(), nullptr) << "no default left pointing at freed fonts";
}

TEST_F(TextTest, ButtonFontJoinsTheBuiltInChainWithButtonGlyphs) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/fonts");
  const char buttons[] =
      "size=32\npages=1 lineHeight=36\nchars count=1\n"
      "char id=57344 x=32 y=0 width=20 height=20 xoffset=0 yoffset=0 xadvance=22\n";
  // The names follow the controller-absent, language-0 case: fonts/buttons_win32 with a .fnt
  // descriptor and a .tex page. The page is the white 64 x 32 PNG, so the glyph at x = 32 lies
  // inside it.
  std::ofstream(dir.path() + "/fonts/buttons_win32.fnt") << buttons;
  std::ofstream(dir.path() + "/fonts/buttons_win32.tex", std::ios::binary)
      .write(reinterpret_cast<const char*>(page_.data()), static_cast<std::streamsize>(page_.size()));
  jynDisk::InitFileSystemAt(dir.path());
  SetControllerZeroAbsent(true);
  const int language = GetLanguage();
  SelectLanguage(0);

  CreateDefaultFont();
  LoadButtonFont();
  // The file system, language and controller flag are restored before any ASSERT, so a failing
  // check cannot leave them changed.
  jynDisk::ShutdownFileSystem();
  SelectLanguage(language);
  SetControllerZeroAbsent(false);

  Font* buttonFont = Font::FindFontForGlyph(GetBuiltInFont(), kButtonGlyphAccept);
  ASSERT_NE(buttonFont, nullptr);
  EXPECT_EQ(buttonFont->next, nullptr) << "appended at the end";
  EXPECT_NE(buttonFont, GetBuiltInFont());
  EXPECT_FLOAT_EQ(buttonFont->scaleY, 2.0f);
  EXPECT_FLOAT_EQ(TextStyle(buttonFont).size, 2.0f);
  // Each glyph the button font loads carries the button flag; the built-in "A" below does not.
  for (const GlyphRecord& g : buttonFont->glyphs->Glyphs()) EXPECT_TRUE(g.flags & kGlyphFlagButton);
  EXPECT_EQ(Font::FindGlyphInChain(GetBuiltInFont(), 'A')->flags & kGlyphFlagButton, 0u);
}

// --- Drawing --------------------------------------------------------------------

TEST_F(TextTest, GlyphQuadsSitAtThePenWithTheirOffsetsAndTexels) {
  device_->ClearRecord();
  DrawTextString(100.0f, 50.0f, 0, 300.0f, 100.0f, "A1", TextStyle(font_, 32.0f), 0);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  // "A" at pen 100,50 with xoffset 1 and yoffset 4 has its top-left at 101,54. It is 10 x 20
  // because the scale is 1.
  ExpectQuad(quads[0], 101.0f, 54.0f, 10.0f, 20.0f);
  EXPECT_NEAR(quads[0][1].u, 0.0f, 1e-6f);
  EXPECT_NEAR(quads[0][1].v, 0.0f, 1e-6f);
  // u and v are texel positions over the page size: 10 / 64 across and 20 / 32 down.
  EXPECT_NEAR(quads[0][5].u, 10.0f / 64.0f, 1e-6f);
  EXPECT_NEAR(quads[0][5].v, 20.0f / 32.0f, 1e-6f);
  // The pen moves by A's advance 11, then 1's xoffset 2 is added: 113. Its texels start at x = 16.
  ExpectQuad(quads[1], 100.0f + 11.0f + 2.0f, 54.0f, 4.0f, 20.0f);
  EXPECT_NEAR(quads[1][1].u, 16.0f / 64.0f, 1e-6f);
  EXPECT_NEAR(quads[1][5].u, 20.0f / 64.0f, 1e-6f);
}

TEST_F(TextTest, LinesAlignInTheBoxAndLeadingBlanksTakeNoRoom) {
  device_->ClearRecord();
  // Box 25 wide: "A A" breaks after the first "A"; the second line " A" starts with a blank.
  DrawTextString(0.0f, 0.0f, 0, 25.0f, 100.0f, "A A", TextStyle(font_, 32.0f), kTextRight | kTextBottom);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  // Line 1 is 11 wide (the "A"), line 2 18 (blank + "A"); two lines of 36 in 100 start at 28.
  ExpectQuad(quads[0], 25.0f - 11.0f + 1.0f, 28.0f + 4.0f, 10.0f, 20.0f);
  ExpectQuad(quads[1], 25.0f - 18.0f + 1.0f, 28.0f + 36.0f + 4.0f, 10.0f, 20.0f);
}

TEST_F(TextTest, LineFeedBreaksAndMissingGlyphsDrawAsDash) {
  device_->ClearRecord();
  DrawTextString(0.0f, 0.0f, 0, 500.0f, 100.0f, "A\n?", TextStyle(font_, 32.0f), 0);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  // The second line starts 36 down, and the dash's yoffset 14 puts its top at 50. It is drawn 6 x
  // 2 at xoffset 1.
  ExpectQuad(quads[1], 1.0f, 36.0f + 14.0f, 6.0f, 2.0f);
  EXPECT_NEAR(quads[1][1].u, 10.0f / 64.0f, 1e-6f) << "the dash's texels";
}

TEST_F(TextTest, LineFeedDrawsNothingInAFontWithoutOne) {
  // Fonts made elsewhere often list no glyph for the line feed; it must not show as the "-".
  const char descriptor[] =
      "size=32\npages=1 lineHeight=36\nchars count=2\n"
      "char id=65 x=0  y=0 width=10 height=20 xoffset=1 yoffset=4  xadvance=11\n"
      "char id=45 x=10 y=0 width=6  height=2  xoffset=1 yoffset=14 xadvance=8\n";
  Font* font = LoadFontFromMemory(descriptor, page_.data(), page_.size());
  device_->ClearRecord();
  DrawTextString(0.0f, 0.0f, 0, 500.0f, 100.0f, "A\nA", TextStyle(font, 32.0f), 0);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  for (const auto& q : quads) EXPECT_NEAR(q[1].u, 0.0f, 1e-6f) << "only the A's texels";
  EXPECT_NEAR(LayoutY(quads[1][1]), 36.0f + 4.0f, 1e-2f) << "the second A on the second line";
  ReleaseFontChain(&font);
}

TEST_F(TextTest, ColourIsModulatedByTheStyleAndRestored) {
  // The current draw colour has alpha 0x80. The style colour FF0000FF is multiplied channel by
  // channel, giving FF, 00, 00 and 80, that is FF000080.
  SetDrawColour(0xFFFFFF80u);
  TextStyle style(font_, 32.0f);
  style.colour = 0xFF0000FFu;
  device_->ClearRecord();
  DrawTextString(0, 0, 0, 500, 100, "A", style, 0);
  ASSERT_EQ(Quads().size(), 1u);
  EXPECT_EQ(Colour(Quads()[0][0]), 0xFF000080u);
  // Drawing puts back the draw colour it replaced.
  EXPECT_EQ(GetDrawColour(), 0xFFFFFF80u);
}

TEST_F(TextTest, ButtonGlyphsAreDrawnWhiteKeepingTheAlpha) {
  Font* second = SecondFont();
  // Only the second font's Zhe is flagged, so only the middle quad should change colour.
  second->glyphs->Find(1046)->flags |= kGlyphFlagButton;
  AddFontToChain(&font_, second);
  TextStyle style(font_, 32.0f);
  style.colour = 0x20406080u;
  device_->ClearRecord();
  // \xD0\x96 is the UTF-8 form of U+0416, code point 1046. It is split so the "A" after it is not
  // read as a hex digit.
  DrawTextString(0, 0, 0, 500, 100,
                 "A\xD0\x96"
                 "A",
                 style, 0);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(Colour(quads[0][0]), 0x20406080u);
  // The button glyph has its RGB forced to white and keeps the style's alpha 0x80. The draw colour
  // is white, so nothing else scales it.
  EXPECT_EQ(Colour(quads[1][0]), 0xFFFFFF80u);
  EXPECT_EQ(Colour(quads[2][0]), 0x20406080u);
  // The second font's page is bound for its glyph only.
  int binds = 0;
  for (const std::string& call : device_->calls) binds += call.rfind("SetTexture", 0) == 0;
  // Three binds: the first font's page, the second font's page for Zhe, then the first font's page
  // again for the last "A".
  EXPECT_EQ(binds, 3);
}

// The shadow test passes this as the glyph filter. It returns true for "A", which the shadow pass
// then leaves out while the main pass still draws it.
bool SuppressA(uint32_t c) { return c == 'A'; }

TEST_F(TextTest, ShadowPassDrawsFirstLowerAndDarkThroughTheFilter) {
  TextStyle style(font_, 32.0f);
  style.colour = 0xFFFFFFFFu;
  style.shadow = 0x80;
  SetGlyphFilter(SuppressA);
  device_->ClearRecord();
  DrawTextString(0, 0, 0, 500, 100, "1A", style, kTextShadow);
  const auto quads = Quads();
  // Shadow: "1" only ("A" filtered), 0.1 line height lower; then "1A" normally.
  ASSERT_EQ(quads.size(), 3u);
  // The shadow of "1" sits at x 0 + 2. Its y is yoffset 4 plus 0.1 x line height 36, that is 3.6.
  ExpectQuad(quads[0], 2.0f, 4.0f + 3.6f, 4.0f, 20.0f);
  EXPECT_EQ(Colour(quads[0][0]) & 0xFFFFFF00u, 0u) << "black";
  // Alpha is 0xFF scaled by the shadow byte 0x80, within 1 for rounding.
  EXPECT_NEAR(quads[0][0].a, 0x80, 1) << "alpha scaled by the shadow byte";
  ExpectQuad(quads[1], 2.0f, 4.0f, 4.0f, 20.0f);
  EXPECT_EQ(Colour(quads[1][0]), 0xFFFFFFFFu);
  // "A" follows 1's advance 8 plus its own xoffset 1: 9.
  ExpectQuad(quads[2], 9.0f, 4.0f, 10.0f, 20.0f);
  EXPECT_EQ(GetDrawColour(), 0xFFFFFFFFu);
}

// --- Glyph pages on the device -----------------------------------------------------

// A glyph page whose texels are all white is kept as its alpha alone (a
// quarter of the memory; the same pixels drawn); a page with any colour in it
// keeps every channel.
TEST_F(TextTest, WhiteGlyphPagesAreKeptAsAlphaAloneAndColouredOnesAsRgba) {
  struct Case {
    const char* what;
    uint32_t odd;  // the colour of one texel among white ones of varying alpha (0xRRGGBBAA)
    platform::TexelFormat format;
  } const kCases[] = {
      {"white throughout", 0xFFFFFF00u, platform::TexelFormat::Alpha8},
      {"one texel yellow", 0xFFFF0080u, platform::TexelFormat::Rgba8},
      {"one texel nearly white, unseen", 0xFFFEFF00u, platform::TexelFormat::Rgba8},
  };
  // Any texel whose RGB is not pure white forces RGBA, even one that is fully transparent or off
  // by one in green.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    constexpr int kWidth = 8, kHeight = 4;
    std::vector<uint8_t> rgba(kWidth * kHeight * 4, 255);
    for (int i = 0; i < kWidth * kHeight; ++i) rgba[i * 4 + 3] = static_cast<uint8_t>(i * 8);
    // Texels are white with alpha i * 8, from 0 to 248. The last texel is then overwritten with
    // c.odd, split high byte first into R, G, B and A.
    for (int k = 0; k < 4; ++k) rgba[(kWidth * kHeight - 1) * 4 + k] = static_cast<uint8_t>(c.odd >> (24 - 8 * k));
    const std::vector<uint8_t> png = render_testing::MakePng(kWidth, kHeight, rgba);
    Font* font = LoadFontFromMemory(kTestFont, png.data(), png.size());
    ASSERT_TRUE(font && font->page && font->page->texture);
    const auto& texture = device_->textures.at(font->page->texture);
    EXPECT_EQ(texture.format, c.format);
    // Alpha8 keeps one byte per texel and Rgba8 four, so 32 or 128 bytes here.
    ASSERT_EQ(texture.texels.size(), size_t{kWidth} * kHeight * platform::TexelBytes(c.format));
    if (c.format == platform::TexelFormat::Rgba8)
      EXPECT_EQ(texture.texels, rgba);
    else
      for (int i = 0; i < kWidth * kHeight; ++i) ASSERT_EQ(texture.texels[i], rgba[i * 4 + 3]) << "texel " << i;
    // The page's size as the text layout knows it is the image's.
    EXPECT_EQ(GetTextureWidth(font->page), uint32_t{kWidth});
    EXPECT_EQ(GetTextureHeight(font->page), uint32_t{kHeight});
    ReleaseFontChain(&font);
  }
  // The game's own pages: the built-in font's is white; the button font's
  // buttons are coloured.
  CreateDefaultFont();
  // The built-in font's page is the white kind, so it is stored as alpha alone.
  EXPECT_EQ(device_->textures.at(GetBuiltInFont()->page->texture).format, platform::TexelFormat::Alpha8);
  // Other textures keep every channel, white or not.
  const std::vector<uint8_t> white = render_testing::SolidPng(4, 4, 0xFFFFFF80u);
  // A texture made through CreateTextureFromMemoryCopy keeps all four channels even when every
  // texel is white.
  TextureHandle* picture = CreateTextureFromMemoryCopy(white.data(), white.size());
  ASSERT_TRUE(picture && picture->texture);
  EXPECT_EQ(device_->textures.at(picture->texture).format, platform::TexelFormat::Rgba8);
  ReleaseTexture(picture);
}

// --- Real pixels ------------------------------------------------------------------

TEST(TextPixels, BuiltInTextLandsWhereItsMeasuredWidthSays) {
  std::unique_ptr<platform::RenderDevice> device(platform::CreateOffscreenRenderDevice(640, 200));
  ASSERT_NE(device, nullptr) << "no GL 3.3 context (run under xvfb-run -a)";
  testing_support::Render2DLayer layer(device.get(), {640, 200, device->Caps().maxTextureWidth, false});
  SetMatrixMode(kMatrixProjection);
  LoadIdentityMatrix();
  // One unit per pixel with y down, so layout coordinates are pixel coordinates on the 640 x 200
  // target.
  SetOrthographic(0.0f, 640.0f, 200.0f, 0.0f, -1.0f, 1.0f);  // one unit per pixel
  SetMatrixMode(kMatrixWorld);
  ApplyTransforms();
  CreateDefaultFont();
  SetClearColour(0xFF000000u);
  BeginScene();
  ClearScreen();
  SetBlendMode(kBlendAlpha);
  SetDrawColour(0xFFFFFFFFu);

  const char* text = "HHHH";
  const TextStyle style(GetDefaultFont(), GetDefaultFont()->info.size);
  const float x = 40.0f, y = 60.0f;
  DrawTextString(x, y, 0, 600.0f, 100.0f, text, style, 0);
  const GlyphRecord* h = Font::FindGlyphInChain(GetDefaultFont(), 'H');
  ASSERT_NE(h, nullptr);
  // The row through the middle of an H: pen y plus yoffset plus half the glyph height.
  const int row = static_cast<int>(y + h->yoffset + h->height * 0.5f);
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(device->ReadPixels(0, row, 640, 1, &rgba));
  EndScene();
  int first = -1, last = -1;
  for (int i = 0; i < 640; ++i) {
    // Red above 128 on the black clear colour marks a lit pixel. first and last record the
    // outermost ones.
    if (rgba[static_cast<size_t>(i) * 4] > 128) {
      if (first < 0) first = i;
      last = i;
    }
  }
  const float measured = MeasureText(style, text);
  // The left edge is at the glyph's xoffset. last + 1 should reach offset plus the measured width,
  // because MeasureText ends with the last glyph's width, not its advance. The tolerance is 1.5
  // pixels.
  EXPECT_NEAR(first, x + h->xoffset, 1.5);
  EXPECT_NEAR(last + 1, x + h->xoffset + measured, 1.5);
}

// The built-in font's page is kept as alpha alone: text drawn from it must
// land on exactly the pixels it did when the page was kept as RGBA, in colour
// and over a coloured background.
TEST(TextPixels, TextFromAnAlphaPageMatchesTheSamePageKeptAsRgba) {
  constexpr int kWidth = 480, kHeight = 160;  // pixels
  std::unique_ptr<platform::RenderDevice> device(platform::CreateOffscreenRenderDevice(kWidth, kHeight));
  ASSERT_NE(device, nullptr) << "no GL 3.3 context (run under xvfb-run -a)";
  testing_support::Render2DLayer layer(device.get(), {kWidth, kHeight, device->Caps().maxTextureWidth, false});
  SetMatrixMode(kMatrixProjection);
  LoadIdentityMatrix();
  SetOrthographic(0.0f, kWidth, kHeight, 0.0f, -1.0f, 1.0f);  // one unit per pixel
  SetMatrixMode(kMatrixWorld);
  ApplyTransforms();
  CreateDefaultFont();
  Font* font = GetDefaultFont();
  // Draws the same three lines at several sizes and colours over a coloured background, then
  // returns the whole frame. It runs once per page kind.
  auto draw = [&] {
    SetClearColour(0xFF284060u);
    BeginScene();
    ClearScreen();
    SetBlendMode(kBlendAlpha);
    SetDrawColour(0xFFFFFFFFu);
    const TextStyle large(font, font->info.size);
    const TextStyle small(font, font->info.size * 0.45f);  // minified glyphs
    TextStyle amber(font, font->info.size * 0.8f);
    amber.colour = 0xFFB030C0u;
    DrawTextString(8.0f, 4.0f, 0, 460.0f, 60.0f, "Ag Жё 0123", large, 0);
    DrawTextString(8.0f, 64.0f, 0, 460.0f, 40.0f, "Mixed sizes, small text: 45 %", small, 0);
    DrawTextString(8.0f, 96.0f, 0, 460.0f, 60.0f, "Amber ÀÉÎ", amber, 0);
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(device->ReadPixels(0, 0, kWidth, kHeight, &pixels));
    EndScene();
    return pixels;
  };
  const std::vector<uint8_t> fromAlpha = draw();
  // The same page made as a plain picture, every channel kept.
  TextureHandle* alphaPage = font->page;
  font->page = CreateTextureFromMemory(kBuiltInFontPage, kBuiltInFontPageSize);
  ASSERT_TRUE(font->page && font->page->texture);
  const std::vector<uint8_t> fromRgba = draw();
  ReleaseTexture(font->page);
  font->page = alphaPage;
  ReleaseDefaultFont();

  ASSERT_EQ(fromAlpha.size(), fromRgba.size());
  size_t differing = 0, lit = 0;
  for (size_t i = 0; i < fromAlpha.size(); i += 4) {
    // Only RGB is compared; the read-back alpha is ignored.
    differing +=
        fromAlpha[i] != fromRgba[i] || fromAlpha[i + 1] != fromRgba[i + 1] || fromAlpha[i + 2] != fromRgba[i + 2];
    // lit counts red above 0x80, so two blank frames cannot pass as equal.
    lit += fromRgba[i] > 0x80;
  }
  EXPECT_GT(lit, 500u) << "the text did not show";
  EXPECT_EQ(differing, 0u) << "pixels differ between the alpha page and the RGBA page";
}

}  // namespace
