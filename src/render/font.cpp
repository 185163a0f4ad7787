#include "render/font.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/heap_stack.h"
#include "app/shell.h"
#include "data/input_source.h"
#include "data/strings.h"
#include "render/font_builtin_data.h"
#include "render/renderer2d.h"

namespace {

struct FontState {
  Font* defaultFont = nullptr;
  uint32_t defaultColour = 0xFFFFFFFFu;
  Font* builtIn = nullptr;
  uint32_t heapLevel = 0;  // the private heap the built-in font's page copy lives on; 0 none
};

FontState& S() {
  static FontState state;
  return state;
}

constexpr float kButtonFontScaleY = 2.0f;

// Reads a file whole through the file layer, which ends it with a NUL, so the
// descriptor parser never runs past its end; a missing file gives an empty text.
std::vector<char> ReadFontFile(const std::string& name, const jynDisk::FileKind& kind) {
  std::vector<char> bytes;
  if (!jynDisk::ReadWholeFile(name, bytes, kind)) bytes.clear();
  if (bytes.empty()) bytes.push_back(0);
  return bytes;
}

}  // namespace

// --- Font -------------------------------------------------------------------

Font* Font::FindFontForGlyph(Font* chain, uint32_t codePoint) {
  for (Font* f = chain; f; f = f->next) {
    if (f->glyphs && f->glyphs->Find(codePoint)) return f;
  }
  return nullptr;
}

const Font* Font::FindFontForGlyph(const Font* chain, uint32_t codePoint) {
  return FindFontForGlyph(const_cast<Font*>(chain), codePoint);
}

const GlyphRecord* Font::FindGlyphInChain(const Font* chain, uint32_t codePoint) {
  const Font* f = FindFontForGlyph(chain, codePoint);
  return f ? f->glyphs->Find(codePoint) : nullptr;
}

float Font::MetricScale(float textSize) const {
  // A descriptor without a size counts as size 1 rather than dividing by zero.
  const float descriptorSize = info.size > 0.0f ? info.size : 1.0f;
  return textSize / descriptorSize * scaleX;
}

float Font::GetGlyphWidth(const GlyphRecord& g, float s) const { return g.width * MetricScale(s); }
float Font::GetGlyphHeight(const GlyphRecord& g, float s) const { return g.height * MetricScale(s); }
float Font::GetGlyphAdvance(const GlyphRecord& g, float s) const { return g.xadvance * MetricScale(s); }
float Font::GetGlyphXOffset(const GlyphRecord& g, float s) const {
  return static_cast<float>(g.xoffset) * MetricScale(s);
}
float Font::GetGlyphYOffset(const GlyphRecord& g, float s) const {
  return static_cast<float>(g.yoffset) * MetricScale(s);
}
float Font::GetLineHeight(float s) const { return info.lineHeight * MetricScale(s); }

float ChainGlyphWidth(const Font* chain, uint32_t codePoint, float textSize) {
  const Font* f = Font::FindFontForGlyph(chain, codePoint);
  return f ? f->GetGlyphWidth(*f->glyphs->Find(codePoint), textSize) : 0.0f;
}

float ChainGlyphAdvance(const Font* chain, uint32_t codePoint, float textSize) {
  const Font* f = Font::FindFontForGlyph(chain, codePoint);
  if (!f) f = Font::FindFontForGlyph(chain, codePoint = kMissingGlyphCodePoint);
  return f ? f->GetGlyphAdvance(*f->glyphs->Find(codePoint), textSize) : 0.0f;
}

// --- Chains -----------------------------------------------------------------

void AddFontToChain(Font** holder, Font* font) {
  if (!*holder) {
    *holder = font;
    return;
  }
  Font* last = *holder;
  while (last->next) last = last->next;
  last->next = font;
}

void ReleaseFontChain(Font** holder) {
  Font* f = *holder;
  *holder = nullptr;
  while (f) {
    Font* next = f->next;
    ReleaseTexture(f->page);
    delete f->glyphs;
    delete f;
    f = next;
  }
}

void CreateFontPage(Font** out, const char* descriptorText, const uint8_t* pageBytes, size_t pageSize,
                    const char* pageName, const char* descriptorName) {
  auto* font = new Font;
  font->page = CreateGlyphPageFromMemoryCopy(pageBytes, pageSize, pageName);
  const char* cursor = descriptorText ? descriptorText : "";
  // The size and line height the metrics are given at come with the glyphs:
  // a font without them would lay every line of a text on the first.
  font->info = ParseFontInfo(&cursor);
  font->glyphs = new GlyphTable(ParseFontChars(&cursor, descriptorName ? descriptorName : ""));
  *out = font;
}

Font* LoadFontFromMemory(const char* descriptorText, const uint8_t* pageBytes, size_t pageSize) {
  Font* font = nullptr;
  CreateFontPage(&font, descriptorText, pageBytes, pageSize);
  Font* chain = nullptr;
  AddFontToChain(&chain, font);
  return chain;
}

Font* LoadFont(const char* name) {
  const std::vector<char> page = ReadFontFile(std::string(name) + ".tex", jynDisk::kTextureFile);
  const std::vector<char> descriptor = ReadFontFile(std::string(name) + ".fnt", jynDisk::kFontFile);
  // The page's size leaves out the closing NUL.
  Font* font = nullptr;
  CreateFontPage(&font, descriptor.data(), reinterpret_cast<const uint8_t*>(page.data()), page.size() - 1, nullptr,
                 (std::string(name) + ".fnt").c_str());
  Font* chain = nullptr;
  AddFontToChain(&chain, font);
  return chain;
}

void MakeDigitsMonospaced(Font* chain) {
  float largest = 0.0f;
  bool any = false;
  for (uint32_t c = '0'; c <= '9'; ++c) {
    Font* f = Font::FindFontForGlyph(chain, c);
    if (!f) continue;
    const GlyphRecord* g = f->glyphs->Find(c);
    if (!any || g->xadvance > largest) largest = g->xadvance;
    any = true;
  }
  if (!any) return;
  for (uint32_t c = '0'; c <= '9'; ++c) {
    Font* f = Font::FindFontForGlyph(chain, c);
    if (!f) continue;
    GlyphRecord* g = f->glyphs->Find(c);
    g->xadvance = largest;
    g->xoffset = static_cast<int32_t>(std::trunc(largest * 0.5f - g->width * 0.5f));
  }
}

// --- Defaults and the built-in font -----------------------------------------

Font* GetDefaultFont() { return S().defaultFont; }
void SetDefaultTextColour(uint32_t colour) { S().defaultColour = colour; }
uint32_t GetDefaultTextColour() { return S().defaultColour; }
Font* GetBuiltInFont() { return S().builtIn; }

void CreateDefaultFont() {
  FontState& s = S();
  if (s.builtIn) ReleaseDefaultFont();
  s.heapLevel = PushHeap();
  Font* chain = LoadFontFromMemory(kBuiltInFontDescriptor, kBuiltInFontPage, kBuiltInFontPageSize);
  MakeDigitsMonospaced(chain);
  s.builtIn = chain;
  s.defaultFont = chain;
  s.defaultColour = 0xFFFFFFFFu;
}

void ReleaseDefaultFont() {
  FontState& s = S();
  // The pages are device textures: release them before a new device comes,
  // and leave no default pointing at freed fonts.
  if (s.defaultFont == s.builtIn) s.defaultFont = nullptr;
  ReleaseFontChain(&s.builtIn);
  if (s.heapLevel > 0) PopHeaps(s.heapLevel);
  s.heapLevel = 0;
}

std::string ButtonFontNameFor(bool controllerAbsent, int languageIndex) {
  std::string name = "fonts/buttons";
  if (controllerAbsent) name += languageIndex == 1 ? "_win32_French" : "_win32";
  return name;
}

std::string GetButtonFontName() { return ButtonFontNameFor(IsControllerZeroAbsent(), GetLanguage()); }

void LoadButtonFont() {
  Font* holder = LoadFont(GetButtonFontName().c_str());
  if (!holder) return;
  holder->scaleY = kButtonFontScaleY;
  if (holder->glyphs) {
    for (GlyphRecord& g : holder->glyphs->MutableGlyphs()) g.flags |= kGlyphFlagButton;
  }
  FontState& s = S();
  if (s.builtIn) {
    AddFontToChain(&s.builtIn, holder);
  } else {
    // No built-in chain to join: the button font becomes one on its own, so it is still released.
    s.builtIn = holder;
  }
}
