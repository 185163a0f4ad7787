// The list of words a player name must not contain as a whole word, read
// once at start-up from "BadWordsutf8.bin".
#pragma once

#include <cstdint>
#include <map>
#include <string>

class BadWords {
 public:
  // Hash of the word -> the word (lower-cased). One entry per distinct hash.
  std::map<uint32_t, std::string> words;

  // True when the word's hash is listed (a colliding word counts as listed).
  bool Contains(const std::string& word) const;
};

uint32_t HashWord(const std::string& bytes);

// UTF-8 bytes of a code point: 1 below 0x80, 2 below 0x800, 3 below 0x10000,
// 4 up to 0x10FFFF, 0 beyond.
uint32_t Utf8SequenceLength(uint32_t codePoint);

// Reads "BadWordsutf8.bin" through the file layer into the map. A missing
// file, or one shorter than its 3-byte signature, gives an empty list.
void LoadBadWords(BadWords& map);
// The same over bytes already in memory (signature included).
void LoadBadWordsFromBytes(BadWords& map, const char* bytes, size_t size);

// Loads the one list the name entry asks.
void InitBadWords();
// True when a word of the name (pieces between separators) is listed.
bool IsBadName(const std::string& name);
bool IsBadName(const BadWords& map, const std::string& name);
