// The word list the player names are checked against.
#include <string>

#include "data/bad_words.h"
#include "fuzz_target.h"

LYRVAN_FUZZ_TARGET(word_list) {
  BadWords words;
  LoadBadWordsFromBytes(words, reinterpret_cast<const char*>(data), size);
  for (const char* name : {"", "a", "Player 1", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xBE\xD0\xBA", "\xFF\xFE"}) {
    IsBadName(words, name);
  }
  // A name made of the input's own first bytes, so hits are reachable too.
  IsBadName(words, std::string(reinterpret_cast<const char*>(data), size < 16 ? size : 16));
}
