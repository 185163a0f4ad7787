#include "data/font_descriptor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/printable_text.h"

namespace {

// The next line, or the end of the text.
const char* NextLine(const char* p) {
  const char* lf = std::strchr(p, '\n');
  return lf ? lf + 1 : p + std::strlen(p);
}

// Searches only within [lineStart, lineEnd) so a key missing from its line is
// not taken from a later one.
const char* FindKey(const char* lineStart, const char* lineEnd, const char* key) {
  const size_t keyLength = std::strlen(key);
  for (const char* p = lineStart; p + keyLength <= lineEnd; ++p) {
    if (std::memcmp(p, key, keyLength) == 0) return p;
  }
  return nullptr;
}

}  // namespace

GlyphTable::GlyphTable(std::vector<GlyphRecord> glyphs) : glyphs_(std::move(glyphs)) {
  std::stable_sort(glyphs_.begin(), glyphs_.end(),
                   [](const GlyphRecord& a, const GlyphRecord& b) { return a.codePoint < b.codePoint; });
  ClearSlots();
  for (size_t i = 0; i < glyphs_.size(); ++i) {
    const uint32_t c = glyphs_[i].codePoint;
    if (c < kDirectSlots && slots_[c] < 0) slots_[c] = static_cast<int32_t>(i);
  }
}

void GlyphTable::ClearSlots() {
  for (int32_t& slot : slots_) slot = -1;
}

bool GlyphTable::InDirectSlot(uint32_t codePoint) const { return codePoint < kDirectSlots && slots_[codePoint] >= 0; }

const GlyphRecord* GlyphTable::Find(uint32_t codePoint) const {
  if (codePoint < kDirectSlots && slots_[codePoint] >= 0) return &glyphs_[slots_[codePoint]];
  size_t low = 0, high = glyphs_.size();
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    if (glyphs_[mid].codePoint < codePoint) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  if (low < glyphs_.size() && glyphs_[low].codePoint == codePoint) return &glyphs_[low];
  return nullptr;
}

GlyphRecord* GlyphTable::Find(uint32_t codePoint) {
  return const_cast<GlyphRecord*>(static_cast<const GlyphTable*>(this)->Find(codePoint));
}

const GlyphRecord* FindGlyph(const GlyphTable& table, uint32_t codePoint) { return table.Find(codePoint); }

namespace {

// True for a number within [low, high]; NaN is not.
bool InRange(double value, double low, double high) { return value >= low && value <= high; }

}  // namespace

FontInfo ParseFontInfo(const char** cursor) {
  FontInfo info;
  const char* line1 = *cursor;
  const char* line2 = NextLine(line1);
  const char* after = NextLine(line2);
  float size = 0.0f, lineHeight = 0.0f;
  long long pages = 0;
  if (const char* p = FindKey(line1, line2, "size=")) std::sscanf(p, "size=%f", &size);
  if (const char* p = FindKey(line2, after, "pages=")) std::sscanf(p, "pages=%lld", &pages);
  if (const char* p = FindKey(line2, after, "lineHeight=")) std::sscanf(p, "lineHeight=%f", &lineHeight);
  // A value out of range counts as missing.
  info.size = InRange(size, 0.0, kMaxFontMetric) ? size : 0.0f;
  info.pages = InRange(static_cast<double>(pages), 0.0, kMaxFontPages) ? static_cast<int32_t>(pages) : 0;
  info.lineHeight = InRange(lineHeight, 0.0, kMaxFontMetric) ? lineHeight : 0.0f;
  *cursor = after;
  return info;
}

namespace {

// One glyph line read: its glyph, or a line stepped over, and whether that
// line was a glyph refused for a metric out of range (its id in refusedId).
bool ReadGlyphLine(const char** cursor, GlyphRecord* glyph, bool* refused, long long* refusedId) {
  *refused = false;
  const char* p = std::strstr(*cursor, "char id=");
  if (!p) return false;
  GlyphRecord g;
  long long id = 0, xoffset = 0, yoffset = 0;
  const int fields = std::sscanf(p, "char id=%lld x=%f y=%f width=%f height=%f xoffset=%lld yoffset=%lld xadvance=%f",
                                 &id, &g.x, &g.y, &g.width, &g.height, &xoffset, &yoffset, &g.xadvance);
  const bool glyphLine = fields >= 1 && id >= 0;
  // Every metric within a page's reach, so no later sum or conversion to
  // whole pixels can overflow.
  const double m = kMaxFontMetric;
  const bool inRange = InRange(static_cast<double>(id), 0.0, kMaxCodePoint) && InRange(g.x, 0.0, m) &&
                       InRange(g.y, 0.0, m) && InRange(g.width, 0.0, m) && InRange(g.height, 0.0, m) &&
                       InRange(static_cast<double>(xoffset), -m, m) && InRange(static_cast<double>(yoffset), -m, m) &&
                       InRange(g.xadvance, -m, m);
  if (glyphLine && !inRange) {
    *refused = true;
    *refusedId = id;
  }
  if (!glyphLine || !inRange) {
    // Not a usable glyph line: step over it so the caller makes progress.
    *cursor = NextLine(p + 1);
    *glyph = GlyphRecord{};
    glyph->codePoint = 0xFFFFFFFFu;
    return true;
  }
  g.codePoint = static_cast<uint32_t>(id);
  g.xoffset = static_cast<int32_t>(xoffset);
  g.yoffset = static_cast<int32_t>(yoffset);
  g.flags = 0;
  *glyph = g;
  *cursor = NextLine(p);
  return true;
}

}  // namespace

GlyphTable ParseFontChars(const char** cursor, const std::string& name) {
  int count = 0;
  const char* p = std::strstr(*cursor, "chars count=");
  if (!p) return GlyphTable();
  std::sscanf(p, "chars count=%d", &count);
  *cursor = NextLine(p);
  std::vector<GlyphRecord> glyphs;
  // The count is trusted only as far as glyph lines exist.
  long long refusedCount = 0, firstRefused = 0;
  for (int i = 0; i < count; ++i) {
    GlyphRecord glyph;
    bool refused = false;
    long long refusedId = 0;
    if (!ReadGlyphLine(cursor, &glyph, &refused, &refusedId)) break;
    if (refused && refusedCount++ == 0) firstRefused = refusedId;
    if (glyph.codePoint == 0xFFFFFFFFu) continue;
    glyphs.push_back(glyph);
  }
  // One line for the descriptor however many of its glyphs are refused.
  if (refusedCount > 0) {
    std::printf("font descriptor %s: %lld glyph%s refused (the first is glyph %lld), a metric is out of range\n",
                name.empty() ? "(unnamed)" : jynDisk::NameInMessage(name).c_str(), refusedCount,
                refusedCount == 1 ? "" : "s", firstRefused);
  }
  return GlyphTable(std::move(glyphs));
}

uint32_t DecodeUtf8(const char** cursor) {
  const auto* p = reinterpret_cast<const unsigned char*>(*cursor);
  const unsigned char lead = p[0];
  if (lead == 0) return 0;
  int continuation;
  uint32_t value;
  if (lead < 0x80) {
    *cursor += 1;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    continuation = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    continuation = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    continuation = 3;
    value = lead & 0x07;
  } else {
    // Not a lead byte: consume up to four bytes, never the terminating NUL.
    int used = 1;
    while (used < 4 && p[used] != 0) ++used;
    *cursor += used;
    return 0;
  }
  for (int i = 1; i <= continuation; ++i) {
    if (p[i] == 0) {
      *cursor += i;
      return 0;
    }
    value = (value << 6) | (p[i] & 0x3F);
  }
  *cursor += continuation + 1;
  return value;
}
