#include "data/bad_words.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "data/input_source.h"

namespace {

constexpr char kBadWordsPath[] = "BadWordsutf8.bin";
constexpr size_t kSignatureSize = 3;  // bytes of the UTF-8 signature, skipped whatever they hold
constexpr uint32_t kHashConstant = 0x9E3779B9;
// Name separators; "~" is listed twice in the set the names were checked with.
constexpr char kNameSeparators[] = " .,-+\"!~*|#~";

BadWords g_badWords;

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Bytes of the UTF-8 sequence that starts at bytes[0], never more than left.
// A byte that cannot start a sequence, or a sequence cut short by a byte that
// does not continue it, counts as one byte.
size_t SequenceBytes(const unsigned char* bytes, size_t left) {
  unsigned char lead = bytes[0];
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  if (length > left) return 1;
  for (size_t i = 1; i < length; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) return 1;
  }
  return length;
}

void AddWord(BadWords& map, std::string& word) {
  if (word.empty()) return;
  std::string lowered = Lowered(word);
  map.words.emplace(HashWord(lowered), lowered);  // an existing hash keeps its first word
  word.clear();
}

}  // namespace

bool BadWords::Contains(const std::string& word) const { return words.count(HashWord(word)) != 0; }

uint32_t HashWord(const std::string& bytes) {
  uint32_t h = 0;
  for (unsigned char b : bytes) h ^= b + kHashConstant + (h << 6) + (h >> 2);
  return h;
}

uint32_t Utf8SequenceLength(uint32_t codePoint) {
  if (codePoint < 0x80) return 1;
  if (codePoint < 0x800) return 2;
  if (codePoint < 0x10000) return 3;
  if (codePoint <= 0x10FFFF) return 4;
  return 0;
}

void LoadBadWordsFromBytes(BadWords& map, const char* text, size_t size) {
  if (size < kSignatureSize) return;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t pos = kSignatureSize;
  std::string word;
  // Driven by the byte cursor against the end, so malformed sequences can
  // neither run past the buffer nor stall the walk.
  while (pos < size) {
    size_t length = SequenceBytes(bytes + pos, size - pos);
    unsigned char b = bytes[pos];
    if (length == 1 && (b == '\t' || b == '\n' || b == '\r')) {
      AddWord(map, word);
    } else {
      word.append(text + pos, length);
    }
    pos += length;
  }
  // A last word with no separator after it is not taken.
}

void LoadBadWords(BadWords& map) {
  std::vector<char> bytes;
  jynDisk::ReadWholeFile(kBadWordsPath, bytes, jynDisk::kWordListFile);
  LoadBadWordsFromBytes(map, bytes.data(), bytes.size() - 1);
}

void InitBadWords() {
  g_badWords.words.clear();
  LoadBadWords(g_badWords);
}

bool IsBadName(const BadWords& map, const std::string& name) {
  std::string lowered = Lowered(name);
  size_t start = 0;
  while (start <= lowered.size()) {
    size_t end = lowered.find_first_of(kNameSeparators, start);
    if (end == std::string::npos) end = lowered.size();
    if (end > start && map.Contains(lowered.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

bool IsBadName(const std::string& name) { return IsBadName(g_badWords, name); }
