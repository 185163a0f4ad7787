// Bitmap fonts: a page texture with its glyph table, chained so a glyph
// missing from one font is taken from the next; the built-in font the program
// carries inside itself; fonts loaded from a "<name>.tex" page and a
// "<name>.fnt" descriptor; and the button font whose glyphs show controller or
// keyboard buttons inside any text drawn with the built-in font.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/font_descriptor.h"

struct TextureHandle;

// One font page. Owned by the chain that holds it (ReleaseFontChain).
struct Font {
  GlyphTable* glyphs = nullptr;   // owned
  FontInfo info;                  // size and line height the metrics are given at
  TextureHandle* page = nullptr;  // owned; null when the page could not become a texture
  float scaleX = 1.0f;
  float scaleY = 1.0f;   // 2.0 for the button font
  Font* next = nullptr;  // next font of the chain

  // The first font of the chain that has the glyph, or null.
  static Font* FindFontForGlyph(Font* chain, uint32_t codePoint);
  static const Font* FindFontForGlyph(const Font* chain, uint32_t codePoint);
  // That font's glyph record, or null.
  static const GlyphRecord* FindGlyphInChain(const Font* chain, uint32_t codePoint);

  // Metrics of this font's glyph at a text size, in layout units: the texel
  // values scaled by size / descriptor size and the font's scale x.
  float MetricScale(float textSize) const;
  float GetGlyphWidth(const GlyphRecord& glyph, float textSize) const;
  float GetGlyphHeight(const GlyphRecord& glyph, float textSize) const;
  float GetGlyphAdvance(const GlyphRecord& glyph, float textSize) const;
  float GetGlyphXOffset(const GlyphRecord& glyph, float textSize) const;
  float GetGlyphYOffset(const GlyphRecord& glyph, float textSize) const;
  float GetLineHeight(float textSize) const;
};

// The code point that stands in for glyphs no font of a chain has.
constexpr uint32_t kMissingGlyphCodePoint = 45;  // "-"

// Metrics through a chain: a glyph no font has takes the advance of "-" (0
// when the chain lacks "-" too) and width, height and offsets 0.
float ChainGlyphWidth(const Font* chain, uint32_t codePoint, float textSize);
float ChainGlyphAdvance(const Font* chain, uint32_t codePoint, float textSize);

// Sets the holder when it is empty, else appends the font at the chain's end.
void AddFontToChain(Font** holder, Font* font);
// Releases each font's page and glyph table and deletes it; the holder becomes null.
void ReleaseFontChain(Font** holder);

// The page texture is made from a copy of the page bytes; the whole
// descriptor text (info lines, then glyphs) gives the font its size, line
// height and glyphs, and must end with a NUL. Null out-font on no memory
// only: a page that cannot become a texture gives a font without a page, a
// descriptor without glyphs a font without glyphs. `pageName`, the page's
// file, is named when the page is refused, `descriptorName` when glyphs are.
void CreateFontPage(Font** out, const char* descriptorText, const uint8_t* pageBytes, size_t pageSize,
                    const char* pageName = nullptr, const char* descriptorName = nullptr);
// A new chain holding the one font.
Font* LoadFontFromMemory(const char* descriptorText, const uint8_t* pageBytes, size_t pageSize);
// "<name>.tex" and "<name>.fnt" through the file layer; a missing file gives
// an empty buffer, so a font without page or glyphs.
Font* LoadFont(const char* name);

// Gives every digit the largest advance among them and centres its image in
// that cell, so numbers do not jitter as they change. Digits the chain lacks
// are left alone.
void MakeDigitsMonospaced(Font* chain);

// --- The built-in font, the default font and colour -------------------------
Font* GetDefaultFont();
void SetDefaultTextColour(uint32_t colour);
uint32_t GetDefaultTextColour();
Font* GetBuiltInFont();

// Builds the built-in font from the data compiled into the program, makes its
// digits monospaced and makes it the default font, white the default colour.
void CreateDefaultFont();
// Releases the built-in chain (with the button font appended to it) and
// clears the defaults that pointed at it.
void ReleaseDefaultFont();

// "fonts/buttons", followed by "_win32_French" (language index 1) or "_win32"
// when no game controller was connected at start-up.
std::string ButtonFontNameFor(bool controllerAbsent, int languageIndex);
// With the controller probe of start-up and the current language.
std::string GetButtonFontName();
// Loads the button font, marks its glyphs as buttons, gives it scale y 2.0
// and appends it to the built-in chain.
void LoadButtonFont();

// Code points the button fonts carry (a private-use block of Unicode).
enum ButtonGlyph : uint32_t {
  kButtonGlyphAccept = 0xE000,
  kButtonGlyphBack = 0xE001,
  kButtonGlyphX = 0xE002,
  kButtonGlyphY = 0xE003,
  kButtonGlyphLeftShoulder = 0xE004,
  kButtonGlyphRightShoulder = 0xE005,
  kButtonGlyphStart = 0xE006,
  kButtonGlyphSelect = 0xE007,
  kButtonGlyphUp = 0xE008,
  kButtonGlyphDown = 0xE009,
  kButtonGlyphLeft = 0xE00A,
  kButtonGlyphRight = 0xE00B,
  kButtonGlyphCount = 12,
};
