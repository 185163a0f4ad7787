// The characters a high-score name can hold: a fixed table of code points
// (index 0 is the space, kNameReplacement "-" stands in for anything else),
// and the conversion between a saved 64-byte UTF-8 name and the table
// indices of the name entry field's slots.
//
// Saved names come from the save file: checksum-valid but arbitrary bytes.
// Decoding never reads past the 64 bytes and turns every invalid sequence
// into the replacement. Main thread only (pure functions).
#pragma once

#include <cstddef>
#include <string>

#include "content/player_profile.h"

namespace Frontend {

constexpr int kNameTableSize = 1648;
constexpr int kNameSpace = 0;
constexpr int kNameReplacement = 69;  // U+002D "-"
constexpr int kNameSlots = 16;        // the last slot stays free
constexpr int kNameMaxCharacters = 15;

// The code point at a table index; 0 out of range and for the unused tail.
char32_t NameCharacter(int index);
// The table index of a code point; kNameReplacement when the table lacks it.
int NameCharacterIndex(char32_t codePoint);

struct NameSlots {
  int slots[kNameSlots] = {};
  int lastIndex = 0;  // -1 for an empty field
  int decoded = 0;    // characters decoded, trailing spaces included
};

// Decodes up to the first NUL or maxBytes bytes (at most
// kPlayerNameBytes), at most kNameSlots characters; trailing spaces do not
// count towards the last index.
NameSlots DecodeName(const char* text, size_t maxBytes = kPlayerNameBytes);
// Slots 0..lastIndex as UTF-8, NUL-filled to kPlayerNameBytes.
void EncodeName(const NameSlots& name, char out[kPlayerNameBytes]);
std::string EncodeName(const NameSlots& name);

}  // namespace Frontend
