/*
 * Maps between Unicode code points and the name picker's character indices through a range table.
 * Each range continues the index count where the previous range ends. Player names are converted
 * between UTF-8 bytes and those index slots. Decoding turns each code point, or each bad byte,
 * into one slot, and anything outside the table becomes the replacement index. Encoding writes the
 * slots up to the last non-space one back as UTF-8, never splitting a character and always leaving
 * a trailing NUL.
 */
#include "frontend/results/name_characters.h"

#include <algorithm>
#include <cstring>

namespace Frontend {

namespace {

struct Range {
  int firstIndex;
  char32_t first;
  char32_t last;
};

// Ordered as the table; indices 1615 and up match nothing.
constexpr Range kRanges[] = {
    {0, 0x0020, 0x0020},    {1, 0x0041, 0x005A},    {27, 0x0061, 0x007E},   {57, 0x0021, 0x002F},
    {72, 0x003A, 0x0040},   {79, 0x005B, 0x0060},   {85, 0x0030, 0x0039},   {95, 0x00A0, 0x024F},
    {527, 0x02B0, 0x02FF},  {607, 0x0400, 0x04FF},  {863, 0x1E00, 0x1EFF},  {1119, 0x2000, 0x206F},
    {1231, 0x20A0, 0x20CF}, {1279, 0x2100, 0x214F}, {1359, 0x2200, 0x22FF},
};
// Lies inside the 0x20A0..0x20CF range, so NameCharacterIndex tests it before searching the
// ranges.
constexpr char32_t kEuroSign = 0x20AC;  // shown as the replacement

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// One code point from text[pos..end); 0xFFFFFFFF and a length of 1 for an
// invalid or cut-off sequence.
char32_t DecodeOne(const unsigned char* text, size_t pos, size_t end, size_t* length) {
  constexpr char32_t kInvalid = 0xFFFFFFFF;
  const unsigned char lead = text[pos];
  *length = 1;
  size_t need = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if (lead < 0x80) return lead;
  // Leads 0xC0 and 0xC1 could only start overlong forms, so they fall to invalid.
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    cp = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    cp = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    cp = lead & 0x07;
    minimum = 0x10000;
  } else
    return kInvalid;
  // The last continuation byte must lie before end: with end 5, a three-byte sequence at pos 3
  // needs byte 5 and is rejected.
  if (pos + need >= end) return kInvalid;  // cut off by the end of the name
  for (size_t i = 1; i <= need; ++i) {
    if (!IsContinuation(text[pos + i])) return kInvalid;
    cp = (cp << 6) | (text[pos + i] & 0x3F);
  }
  // Rejects overlong forms, values past 0x10FFFF and surrogates. The length stays 1, so the caller
  // resumes at the next byte.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
  *length = need + 1;
  return cp;
}

}  // namespace

// Searches the ranges for the one holding index: 27 gives 0x61 ('a'). Negative or unlisted indices
// give 0, where EncodeName stops.
char32_t NameCharacter(int index) {
  for (const Range& r : kRanges) {
    const int count = int(r.last - r.first) + 1;
    if (index >= r.firstIndex && index < r.firstIndex + count) return r.first + char32_t(index - r.firstIndex);
  }
  return 0;
}

int NameCharacterIndex(char32_t cp) {
  if (cp == kEuroSign) return kNameReplacement;
  for (const Range& r : kRanges)
    if (cp >= r.first && cp <= r.last) return r.firstIndex + int(cp - r.first);
  return kNameReplacement;
}

NameSlots DecodeName(const char* text, size_t maxBytes) {
  NameSlots name;
  if (!text) return name;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const size_t limit = std::min(maxBytes, size_t(kPlayerNameBytes));
  size_t end = 0;
  while (end < limit && bytes[end] != 0) ++end;
  size_t pos = 0;
  // Each slot takes one code point, or one byte of a bad sequence; decoded counts the slots
  // filled.
  for (int slot = 0; slot < kNameSlots && pos < end; ++slot) {
    size_t length = 1;
    name.slots[slot] = NameCharacterIndex(DecodeOne(bytes, pos, end, &length));
    pos += length;
    name.decoded = slot + 1;
  }
  name.lastIndex = 0;
  // Slot 0 is never tested, so a name whose later slots are all spaces gets lastIndex 0 whatever
  // slot 0 holds.
  for (int slot = kNameMaxCharacters - 1; slot > 0; --slot)
    if (name.slots[slot] != kNameSpace) {
      name.lastIndex = slot;
      break;
    }
  return name;
}

void EncodeName(const NameSlots& name, char out[kPlayerNameBytes]) {
  std::memset(out, 0, kPlayerNameBytes);
  size_t pos = 0;
  const int last = std::min(name.lastIndex, kNameMaxCharacters - 1);
  for (int slot = 0; slot <= last; ++slot) {
    const char32_t cp = NameCharacter(name.slots[slot]);
    char buffer[4];
    size_t n = 0;
    if (cp < 0x80) {
      buffer[n++] = char(cp);
    } else if (cp < 0x800) {
      buffer[n++] = char(0xC0 | (cp >> 6));
      buffer[n++] = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      buffer[n++] = char(0xE0 | (cp >> 12));
      buffer[n++] = char(0x80 | ((cp >> 6) & 0x3F));
      buffer[n++] = char(0x80 | (cp & 0x3F));
    } else {
      buffer[n++] = char(0xF0 | (cp >> 18));
      buffer[n++] = char(0x80 | ((cp >> 12) & 0x3F));
      buffer[n++] = char(0x80 | ((cp >> 6) & 0x3F));
      buffer[n++] = char(0x80 | (cp & 0x3F));
    }
    // Tested after the bytes are built, so a character that would reach the last byte is dropped
    // whole, along with everything after it.
    if (cp == 0 || pos + n >= size_t(kPlayerNameBytes)) break;  // keep the NUL
    std::memcpy(out + pos, buffer, n);
    pos += n;
  }
}

// The first overload leaves out NUL-terminated, so the string ends where the name does.
std::string EncodeName(const NameSlots& name) {
  char out[kPlayerNameBytes];
  EncodeName(name, out);
  return std::string(out);
}

}  // namespace Frontend
