/*
 * Measures UTF-8 characters by their lead byte, and cuts strings so that no character is split:
 * CutToWholeCharacters steps through the text with Utf8CharacterLength until the next character
 * would pass the limit.
 */
#include "frontend/utf8_text.h"

namespace Frontend {

size_t Utf8CharacterLength(const std::string& text, size_t pos) {
  if (pos >= text.size()) return 0;
  const unsigned char lead = static_cast<unsigned char>(text[pos]);
  size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  // A sequence cut short, or one whose following byte is not 10xxxxxx, counts as a single byte:
  // 0xE2 followed by 'a' gives 1.
  if (pos + length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return 1;
  return length;
}

std::string CutToWholeCharacters(const std::string& text, size_t maxBytes) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t length = Utf8CharacterLength(text, end);
    if (end + length > maxBytes) break;
    end += length;
  }
  return text.substr(0, end);
}

}  // namespace Frontend
