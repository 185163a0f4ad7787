// The editable string source and the files the game reads from it.
//
// Source: UTF-8 text, one string per line, columns separated by TAB:
//   id  key  <text in language 1>  <text in language 2> ...
// The first line that is not a comment names the columns; each language
// column's name is the language's file name part ("English", "Russian").
// Lines starting with "#" and blank lines are ignored; the key "-" means the
// string has no key. A text may hold "\n" (backslash, n) for a line break.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace string_tool {

constexpr uint32_t kStringCount = 1330;

struct StringRow {
  uint32_t id;
  std::string key;                 // empty for none
  std::vector<std::string> texts;  // one per language column
  int line;                        // in the source, for messages
};

struct StringSource {
  std::vector<std::string> languages;
  std::vector<StringRow> rows;
};

// False with a message naming the line on a malformed source: a bad or
// repeated id, a repeated or malformed key, a wrong column count.
bool ParseSource(const std::string& text, StringSource& source, std::string& error);

// The string file of one language column: all 1330 strings, each ended by a
// NUL; ids without a row are empty.
std::string BuildStringFile(const StringSource& source, size_t language);
// The key script: the table "String" from key names to ids.
std::string BuildKeyScript(const StringSource& source);

// Writes "<outRoot>/strings/LangFiles/<Language>_Strings.bin" for every
// language and "<outRoot>/strings/TextEnum/LanguageStrings.lua".
bool WriteStringFiles(const StringSource& source, const std::string& outRoot, std::string& error);

}  // namespace string_tool
