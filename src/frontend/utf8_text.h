// Small UTF-8 helpers for text the frontend cuts or hands over character by
// character. Bytes that are not valid UTF-8 count as one character each, so
// nothing here ever loops or reads past the end of its input.
#pragma once

#include <cstddef>
#include <string>

namespace Frontend {

// The byte length of the character that starts at text[pos] (1 for a stray
// or invalid byte); 0 at the end.
size_t Utf8CharacterLength(const std::string& text, size_t pos);
// The longest start of text of at most maxBytes bytes that ends on a whole
// character.
std::string CutToWholeCharacters(const std::string& text, size_t maxBytes);

}  // namespace Frontend
