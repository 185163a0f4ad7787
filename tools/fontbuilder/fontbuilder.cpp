// Builds a bitmap font: renders a TrueType font (and, for the button fonts,
// simple drawn button shapes) into one RGBA page image and writes the text
// descriptor the game reads next to it. Optionally writes both as a C++ source
// file, for the font the program carries inside itself.
//
//   fontbuilder text    --ttf F --px N --png OUT --fnt OUT [--cpp OUT]
//   fontbuilder buttons --ttf F --px N --variant pad|keyboard|keyboard_fr --png OUT --fnt OUT
#include <ft2build.h>
#include FT_FREETYPE_H

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tool_input.h"

namespace {

struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top first
};

struct Glyph {
  uint32_t codePoint = 0;
  Bitmap image;
  int xoffset = 0, yoffset = 0, xadvance = 0;
  int x = 0, y = 0;  // on the page
};

// The characters the game's texts use: Latin with the accented letters of its
// languages, Cyrillic, and common typographic signs.
std::vector<uint32_t> TextCharacters() {
  std::vector<uint32_t> cps;
  for (uint32_t c = 32; c <= 126; ++c) cps.push_back(c);
  for (uint32_t c = 0xA0; c <= 0xFF; ++c) cps.push_back(c);
  for (uint32_t c = 0x100; c <= 0x17F; ++c) cps.push_back(c);
  for (uint32_t c = 0x400; c <= 0x45F; ++c) cps.push_back(c);
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Au, 0x201Cu, 0x201Du, 0x201Eu, 0x2022u, 0x2026u, 0x20ACu,
                     0x2122u, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x266Au, 0x266Bu})
    cps.push_back(c);
  return cps;
}

class Rasteriser {
 public:
  bool Open(const char* path, int px) {
    if (FT_Init_FreeType(&library_) != 0) return false;
    if (FT_New_Face(library_, path, 0, &face_) != 0) {
      std::fprintf(stderr, "fontbuilder: cannot open %s as a font\n", path);
      return false;
    }
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(px));
    ascender_ = static_cast<int>(face_->size->metrics.ascender >> 6);
    lineHeight_ = static_cast<int>(face_->size->metrics.height >> 6);
    return true;
  }
  ~Rasteriser() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  int Ascender() const { return ascender_; }
  int LineHeight() const { return lineHeight_; }

  // White glyph with coverage as alpha; false when the font lacks it.
  bool Render(uint32_t cp, Glyph* g) {
    const FT_UInt index = FT_Get_Char_Index(face_, cp);
    if (index == 0 && cp != 32) return false;
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER) != 0) return false;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g->codePoint = cp;
    g->image.width = static_cast<int>(bm.width);
    g->image.height = static_cast<int>(bm.rows);
    g->image.rgba.assign(static_cast<size_t>(g->image.width) * g->image.height * 4, 0);
    for (int y = 0; y < g->image.height; ++y) {
      for (int x = 0; x < g->image.width; ++x) {
        uint8_t* p = &g->image.rgba[(static_cast<size_t>(y) * g->image.width + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = bm.buffer[y * bm.pitch + x];
      }
    }
    g->xoffset = slot->bitmap_left;
    g->yoffset = ascender_ - slot->bitmap_top;
    g->xadvance = static_cast<int>(std::lround(slot->advance.x / 64.0));
    return true;
  }

  // Draws a text in a colour into an image, centred on (cx, cy).
  void DrawLabel(Bitmap* into, const std::string& utf8, float cx, float cy, uint32_t rgb) {
    std::vector<uint32_t> cps;
    for (size_t i = 0; i < utf8.size();) {
      const unsigned char b = utf8[i];
      uint32_t c;
      int n;
      if (b < 0x80) {
        c = b;
        n = 1;
      } else if ((b & 0xE0) == 0xC0) {
        c = b & 0x1F;
        n = 2;
      } else if ((b & 0xF0) == 0xE0) {
        c = b & 0x0F;
        n = 3;
      } else {
        c = b & 0x07;
        n = 4;
      }
      for (int k = 1; k < n && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
      cps.push_back(c);
      i += n;
    }
    std::vector<Glyph> glyphs;
    int width = 0;
    for (uint32_t c : cps) {
      Glyph g;
      if (!Render(c, &g)) continue;
      width += g.xadvance;
      glyphs.push_back(std::move(g));
    }
    const int capHeight = ascender_ * 7 / 10;
    int penX = static_cast<int>(std::lround(cx - width * 0.5f));
    const int top = static_cast<int>(std::lround(cy - capHeight * 0.5f)) - (ascender_ - capHeight);
    for (const Glyph& g : glyphs) {
      for (int y = 0; y < g.image.height; ++y) {
        for (int x = 0; x < g.image.width; ++x) {
          const int dx = penX + g.xoffset + x, dy = top + g.yoffset + y;
          if (dx < 0 || dy < 0 || dx >= into->width || dy >= into->height) continue;
          const float a = g.image.rgba[(static_cast<size_t>(y) * g.image.width + x) * 4 + 3] / 255.0f;
          uint8_t* p = &into->rgba[(static_cast<size_t>(dy) * into->width + dx) * 4];
          const uint8_t src[3] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                  static_cast<uint8_t>(rgb)};
          for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] * (1 - a) + src[k] * a);
          p[3] = std::max<uint8_t>(p[3], static_cast<uint8_t>(a * 255));
        }
      }
      penX += g.xadvance;
    }
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int ascender_ = 0;
  int lineHeight_ = 0;
};

// --- Button shapes (coverage by 4 x 4 supersampling) -------------------------

void Fill(Bitmap* b, uint32_t argb, const std::function<bool(float, float)>& inside) {
  const uint8_t alpha = static_cast<uint8_t>(argb >> 24);
  for (int y = 0; y < b->height; ++y) {
    for (int x = 0; x < b->width; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f);
      if (hits == 0) continue;
      const float a = hits / 16.0f * alpha / 255.0f;
      uint8_t* p = &b->rgba[(static_cast<size_t>(y) * b->width + x) * 4];
      const uint8_t src[3] = {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                              static_cast<uint8_t>(argb)};
      const float keep = p[3] / 255.0f;
      for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] * keep * (1 - a) + src[k] * a);
      p[3] = static_cast<uint8_t>(std::min(255.0f, (keep + a * (1 - keep)) * 255.0f));
    }
  }
}

std::function<bool(float, float)> Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

std::function<bool(float, float)> RoundRect(float left, float top, float right, float bottom, float r) {
  return [=](float x, float y) {
    if (x < left || x > right || y < top || y > bottom) return false;
    const float cx = std::clamp(x, left + r, right - r), cy = std::clamp(y, top + r, bottom - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
}

// A triangle pointing in a direction (0 up, 1 down, 2 left, 3 right) in a square of side s.
std::function<bool(float, float)> Arrow(float s, int direction) {
  return [=](float x, float y) {
    float u = x / s, v = y / s;  // 0..1
    if (direction == 1) v = 1 - v;
    if (direction == 2) std::swap(u, v);
    if (direction == 3) {
      std::swap(u, v);
      v = 1 - v;
    }
    // Pointing up: apex (0.5, 0.2), base y 0.8 from 0.2 to 0.8.
    if (v < 0.2f || v > 0.8f) return false;
    const float half = (v - 0.2f) / 0.6f * 0.3f;
    return std::fabs(u - 0.5f) <= half;
  };
}

struct ButtonSpec {
  enum Kind { kRound, kShoulder, kPill, kArrow, kKey } kind;
  std::string label;
  uint32_t colour;  // 0xAARRGGBB of the shape
  int direction = 0;
};

constexpr uint32_t kFirstButton = 0xE000;

std::vector<ButtonSpec> ButtonSet(const std::string& variant) {
  if (variant == "pad") {
    return {{ButtonSpec::kRound, "A", 0xFF2E9E3Eu},     {ButtonSpec::kRound, "B", 0xFFC8302Cu},
            {ButtonSpec::kRound, "X", 0xFF2F6BCBu},     {ButtonSpec::kRound, "Y", 0xFFD9A520u},
            {ButtonSpec::kShoulder, "LB", 0xFF505050u}, {ButtonSpec::kShoulder, "RB", 0xFF505050u},
            {ButtonSpec::kPill, "START", 0xFF404040u},  {ButtonSpec::kPill, "BACK", 0xFF404040u},
            {ButtonSpec::kArrow, "", 0xFF606060u, 0},   {ButtonSpec::kArrow, "", 0xFF606060u, 1},
            {ButtonSpec::kArrow, "", 0xFF606060u, 2},   {ButtonSpec::kArrow, "", 0xFF606060u, 3}};
  }
  const bool french = variant == "keyboard_fr";
  return {{ButtonSpec::kKey, french ? "Entrée" : "Enter", 0xFFE0E0E0u},
          {ButtonSpec::kKey, french ? "Échap" : "Esc", 0xFFE0E0E0u},
          {ButtonSpec::kKey, french ? "Espace" : "Space", 0xFFE0E0E0u},
          {ButtonSpec::kKey, "Tab", 0xFFE0E0E0u},
          {ButtonSpec::kKey, french ? "Pg Préc" : "Pg Up", 0xFFE0E0E0u},
          {ButtonSpec::kKey, french ? "Pg Suiv" : "Pg Dn", 0xFFE0E0E0u},
          {ButtonSpec::kKey, "F1", 0xFFE0E0E0u},
          {ButtonSpec::kKey, "F2", 0xFFE0E0E0u},
          {ButtonSpec::kKey, "\xE2\x86\x91", 0xFFE0E0E0u},
          {ButtonSpec::kKey, "\xE2\x86\x93", 0xFFE0E0E0u},
          {ButtonSpec::kKey, "\xE2\x86\x90", 0xFFE0E0E0u},
          {ButtonSpec::kKey, "\xE2\x86\x92", 0xFFE0E0E0u}};
}

Glyph DrawButton(Rasteriser& text, Rasteriser& small, const ButtonSpec& button, uint32_t cp, int cell, int ascender) {
  Glyph g;
  g.codePoint = cp;
  const float c = static_cast<float>(cell);
  int width = cell;
  if (button.kind == ButtonSpec::kShoulder) width = cell * 3 / 2;
  if (button.kind == ButtonSpec::kPill) width = cell * 2;
  if (button.kind == ButtonSpec::kKey) {
    const int chars = static_cast<int>(button.label.size());
    width = std::max(cell, cell * 2 / 5 + chars * cell * 7 / 20);
  }
  const float w = static_cast<float>(width);
  g.image.width = width;
  g.image.height = cell;
  g.image.rgba.assign(static_cast<size_t>(width) * cell * 4, 0);
  switch (button.kind) {
    case ButtonSpec::kRound:
      Fill(&g.image, 0xFF101010u, Circle(c / 2, c / 2, c / 2 - 0.5f));
      Fill(&g.image, button.colour, Circle(c / 2, c / 2, c / 2 - 2.5f));
      text.DrawLabel(&g.image, button.label, c / 2, c / 2, 0xFFFFFF);
      break;
    case ButtonSpec::kShoulder:
      Fill(&g.image, 0xFF101010u, RoundRect(0.5f, c * 0.15f, w - 0.5f, c * 0.85f, c * 0.3f));
      Fill(&g.image, button.colour, RoundRect(2.5f, c * 0.15f + 2, w - 2.5f, c * 0.85f - 2, c * 0.25f));
      small.DrawLabel(&g.image, button.label, w / 2, c / 2, 0xFFFFFF);
      break;
    case ButtonSpec::kPill:
      Fill(&g.image, 0xFF101010u, RoundRect(0.5f, c * 0.25f, w - 0.5f, c * 0.75f, c * 0.25f));
      Fill(&g.image, button.colour, RoundRect(2.0f, c * 0.25f + 1.5f, w - 2.0f, c * 0.75f - 1.5f, c * 0.22f));
      small.DrawLabel(&g.image, button.label, w / 2, c / 2, 0xFFFFFF);
      break;
    case ButtonSpec::kArrow:
      Fill(&g.image, 0xFF101010u, RoundRect(0.5f, 0.5f, c - 0.5f, c - 0.5f, c * 0.2f));
      Fill(&g.image, button.colour, RoundRect(2.5f, 2.5f, c - 2.5f, c - 2.5f, c * 0.18f));
      Fill(&g.image, 0xFFFFFFFFu, Arrow(c, button.direction));
      break;
    case ButtonSpec::kKey:
      Fill(&g.image, 0xFF303030u, RoundRect(0.5f, 0.5f, w - 0.5f, c - 0.5f, c * 0.15f));
      Fill(&g.image, button.colour, RoundRect(2.5f, 2.5f, w - 2.5f, c - 4.5f, c * 0.12f));
      small.DrawLabel(&g.image, button.label, w / 2, c / 2 - 1, 0x202020);
      break;
  }
  g.xoffset = 1;
  g.yoffset = std::max(0, ascender - cell * 9 / 10);
  g.xadvance = width + 2;
  return g;
}

// --- Packing and output ------------------------------------------------------

constexpr int kPadding = 2;  // texels between glyphs, so filtering never bleeds

Bitmap Pack(std::vector<Glyph>* glyphs, int pageWidth) {
  int x = kPadding, y = kPadding, rowHeight = 0;
  for (Glyph& g : *glyphs) {
    if (x + g.image.width + kPadding > pageWidth) {
      x = kPadding;
      y += rowHeight + kPadding;
      rowHeight = 0;
    }
    g.x = x;
    g.y = y;
    x += g.image.width + kPadding;
    rowHeight = std::max(rowHeight, g.image.height);
  }
  int pageHeight = 1;
  while (pageHeight < y + rowHeight + kPadding) pageHeight *= 2;
  Bitmap page;
  page.width = pageWidth;
  page.height = pageHeight;
  page.rgba.assign(static_cast<size_t>(pageWidth) * pageHeight * 4, 0);
  // Transparent texels stay white, so filtering at a glyph's edge never darkens it.
  for (size_t i = 0; i < page.rgba.size(); i += 4) page.rgba[i] = page.rgba[i + 1] = page.rgba[i + 2] = 255;
  for (const Glyph& g : *glyphs) {
    for (int row = 0; row < g.image.height; ++row) {
      std::memcpy(&page.rgba[(static_cast<size_t>(g.y + row) * pageWidth + g.x) * 4],
                  &g.image.rgba[static_cast<size_t>(row) * g.image.width * 4], static_cast<size_t>(g.image.width) * 4);
    }
  }
  return page;
}

std::string Descriptor(const std::vector<Glyph>& glyphs, const char* face, int px, int lineHeight, int base,
                       const Bitmap& page, const std::string& pageName) {
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line, "info face=\"%s\" size=%d bold=0 italic=0 unicode=1\n", face, px);
  out += line;
  std::snprintf(line, sizeof line, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1\n", lineHeight, base,
                page.width, page.height);
  out += line;
  out += "page id=0 file=\"" + pageName + "\"\n";
  std::snprintf(line, sizeof line, "chars count=%zu\n", glyphs.size());
  out += line;
  std::vector<const Glyph*> sorted;
  for (const Glyph& g : glyphs) sorted.push_back(&g);
  std::sort(sorted.begin(), sorted.end(), [](const Glyph* a, const Glyph* b) { return a->codePoint < b->codePoint; });
  for (const Glyph* g : sorted) {
    std::snprintf(line, sizeof line,
                  "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0\n", g->codePoint,
                  g->x, g->y, g->image.width, g->image.height, g->xoffset, g->yoffset, g->xadvance);
    out += line;
  }
  return out;
}

bool WriteFile(const std::string& path, const void* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "fontbuilder: cannot write %s\n", path.c_str());
    return false;
  }
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

void AppendPng(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  bytes->insert(bytes->end(), p, p + size);
}

bool WriteCpp(const std::string& path, const std::vector<uint8_t>& png, const std::string& descriptor) {
  std::string out =
      "// Generated by tools/fontbuilder; do not edit.\n#include \"render/font_builtin_data.h\"\n\n"
      "const uint8_t kBuiltInFontPage[] = {\n";
  char hex[8];
  for (size_t i = 0; i < png.size(); ++i) {
    std::snprintf(hex, sizeof hex, "%u,", png[i]);
    out += hex;
    if (i % 24 == 23) out += '\n';
  }
  out += "};\nconst size_t kBuiltInFontPageSize = sizeof(kBuiltInFontPage);\n\nconst char kBuiltInFontDescriptor[] =\n";
  size_t start = 0;
  while (start < descriptor.size()) {
    const size_t end = descriptor.find('\n', start);
    const std::string line = descriptor.substr(start, end - start);
    std::string escaped;
    for (char c : line) {
      if (c == '"' || c == '\\') escaped += '\\';
      escaped += c;
    }
    out += "    \"" + escaped + "\\n\"\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  out += "    ;\n";
  return WriteFile(path, out.data(), out.size());
}

struct Options {
  std::string mode, ttf, png, fnt, cpp, variant = "pad";
  int px = 32;
};

}  // namespace

const char kUsage[] =
    "usage: fontbuilder text|buttons --ttf F --px N --png OUT --fnt OUT [--cpp OUT] [--variant V]\n"
    "  --px: glyph height in pixels, 4 to 128\n"
    "  --variant (buttons): pad, keyboard or keyboard_fr\n";

// Larger glyphs no longer fit the page a font is packed into.
constexpr long kMinPixels = 4;
constexpr long kMaxPixels = 128;

int Refuse(const std::string& message) {
  std::fprintf(stderr, "fontbuilder: %s\n", message.c_str());
  return 2;
}

int main(int argc, char** argv) {
  Options o;
  if (tool_input::WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  o.mode = argv[1];
  if ((argc - 2) % 2 != 0) return Refuse(std::string("option ") + argv[argc - 1] + " has no value");
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--ttf") {
      o.ttf = value;
    } else if (key == "--px") {
      long px = 0;
      if (!tool_input::ParseInteger(value.c_str(), kMinPixels, kMaxPixels, &px))
        return Refuse("--px wants a whole number of pixels from 4 to 128, not " + value);
      o.px = static_cast<int>(px);
    } else if (key == "--png") {
      o.png = value;
    } else if (key == "--fnt") {
      o.fnt = value;
    } else if (key == "--cpp") {
      o.cpp = value;
    } else if (key == "--variant") {
      o.variant = value;
    } else {
      return Refuse("unknown option " + key);
    }
  }
  if (o.ttf.empty() || (o.png.empty() && o.cpp.empty())) return Refuse("--ttf, --px and an output are needed");
  if (o.mode != "text" && o.mode != "buttons") return Refuse("unknown mode " + o.mode);
  if (o.variant != "pad" && o.variant != "keyboard" && o.variant != "keyboard_fr")
    return Refuse("unknown variant " + o.variant + " (pad, keyboard or keyboard_fr)");
  std::string error;
  if (!tool_input::CheckRegularFile(o.ttf, &error)) return Refuse(error);

  Rasteriser text;
  if (!text.Open(o.ttf.c_str(), o.px)) return 1;
  std::vector<Glyph> glyphs;
  // Line feeds take no room, so a line that starts with one is not indented.
  Glyph lineFeed;
  lineFeed.codePoint = 10;
  glyphs.push_back(lineFeed);

  int pageWidth = 1024;
  const char* face = "DejaVu Sans";
  if (o.mode == "text") {
    for (uint32_t cp : TextCharacters()) {
      Glyph g;
      if (text.Render(cp, &g)) glyphs.push_back(std::move(g));
    }
  } else if (o.mode == "buttons") {
    Rasteriser small;
    if (!small.Open(o.ttf.c_str(), std::max(6, o.px * 9 / 20))) return 1;
    Rasteriser label;
    if (!label.Open(o.ttf.c_str(), std::max(6, o.px * 7 / 10))) return 1;
    const std::vector<ButtonSpec> set = ButtonSet(o.variant);
    const int cell = text.LineHeight() * 9 / 10;
    for (size_t i = 0; i < set.size(); ++i)
      glyphs.push_back(
          DrawButton(label, small, set[i], kFirstButton + static_cast<uint32_t>(i), cell, text.Ascender()));
    pageWidth = 512;
    face = "Buttons";
  } else {
    return Refuse("unknown mode " + o.mode);
  }

  const Bitmap page = Pack(&glyphs, pageWidth);
  std::vector<uint8_t> png;
  stbi_write_png_to_func(AppendPng, &png, page.width, page.height, 4, page.rgba.data(), page.width * 4);
  if (png.empty()) {
    std::fprintf(stderr, "fontbuilder: PNG encoding failed\n");
    return 1;
  }
  std::string pageName = o.png.empty() ? "builtin.tex" : o.png.substr(o.png.find_last_of('/') + 1);
  const std::string descriptor = Descriptor(glyphs, face, o.px, text.LineHeight(), text.Ascender(), page, pageName);
  if (!o.png.empty() && !WriteFile(o.png, png.data(), png.size())) return 1;
  if (!o.fnt.empty() && !WriteFile(o.fnt, descriptor.data(), descriptor.size())) return 1;
  if (!o.cpp.empty() && !WriteCpp(o.cpp, png, descriptor)) return 1;
  return 0;
}
