/*
 * Turns the tab-separated string source into game files. ParseSource checks a header of id, key
 * and language columns, then each row's id, optional key and texts, and fills a StringSource.
 * BuildStringFile packs one language into kStringCount NUL-terminated texts indexed by id, and
 * BuildKeyScript writes a Lua table from keys to ids. WriteStringFiles writes one string file per
 * language plus the key script.
 */
#include "string_table.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace string_tool {
namespace {

// Always yields at least one cell and keeps empty ones: a, tab, tab, b gives the cells a, empty
// and b, and a trailing tab gives a trailing empty cell.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return cells;
}

// A key is written as a bare Lua field name, so a reserved word would make
// the whole key script fail to parse and every lookup by key come back empty.
bool IsKeyName(const std::string& key) {
  static const std::set<std::string> kReserved = {"and", "break",    "do",     "else", "elseif", "end",   "false",
                                                  "for", "function", "if",     "in",   "local",  "nil",   "not",
                                                  "or",  "repeat",   "return", "then", "true",   "until", "while"};
  // A leading digit is refused because a Lua name cannot start with one.
  if (key.empty() || std::isdigit(static_cast<unsigned char>(key[0])) || kReserved.count(key)) return false;
  for (char c : key) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Directory errors are ignored here and show up as a failed open or write; closing first makes a
  // failed flush count too.
  return !out.fail();
}

}  // namespace

bool ParseSource(const std::string& text, StringSource& source, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool haveHeader = false;
  std::set<uint32_t> ids;
  std::set<std::string> keys;
  while (std::getline(in, line)) {
    ++number;
    // Drops a carriage return so a file with CRLF line ends parses the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells = SplitTabs(line);
    std::string where = "line " + std::to_string(number) + ": ";
    if (!haveHeader) {
      // At least three cells means the header names at least one language.
      if (cells.size() < 3 || cells[0] != "id" || cells[1] != "key") {
        error = where + "the first line must be: id, key, then one column per language";
        return false;
      }
      source.languages.assign(cells.begin() + 2, cells.end());
      haveHeader = true;
      continue;
    }
    // Trailing empty texts may be left off.
    if (cells.size() < 2 || cells.size() > source.languages.size() + 2) {
      error = where + "expected " + std::to_string(source.languages.size() + 2) + " columns";
      return false;
    }
    // Pads the missing texts with empty strings, so every row holds one text per language.
    cells.resize(source.languages.size() + 2);
    const std::string& idText = cells[0];
    // The four-digit limit is checked before stoul, so an overlong id cannot overflow the
    // conversion.
    if (idText.empty() || idText.size() > 4 || idText.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(idText) >= kStringCount) {
      error = where + "id must be 0 to 1329: \"" + idText + "\"";
      return false;
    }
    uint32_t id = static_cast<uint32_t>(std::stoul(idText));
    if (!ids.insert(id).second) {
      error = where + "id " + idText + " appears twice";
      return false;
    }
    // A dash in the key column means the row has no key.
    std::string key = cells[1] == "-" ? std::string() : cells[1];
    if (!key.empty() && !IsKeyName(key)) {
      error = where + "key must be letters, digits and \"_\", not a Lua keyword: \"" + key + "\"";
      return false;
    }
    if (!key.empty() && !keys.insert(key).second) {
      error = where + "key " + key + " appears twice";
      return false;
    }
    source.rows.push_back(StringRow{id, key, std::vector<std::string>(cells.begin() + 2, cells.end()), number});
  }
  if (!haveHeader) {
    error = "no header line";
    return false;
  }
  return true;
}

std::string BuildStringFile(const StringSource& source, size_t language) {
  std::vector<std::string> texts(kStringCount);
  for (const StringRow& row : source.rows) {
    // Ids that no row names stay empty, so the file always holds kStringCount terminators and text
    // n follows n NULs: rows 0 "Hi" and 2 "Go" begin Hi, NUL, NUL, Go, NUL.
    if (language < row.texts.size()) texts[row.id] = row.texts[language];
  }
  std::string out;
  for (const std::string& text : texts) {
    out += text;
    out += '\0';
  }
  return out;
}

std::string BuildKeyScript(const StringSource& source) {
  std::string out = "-- Generated from the string source; edit that, not this.\nString = {\n";
  for (const StringRow& row : source.rows) {
    // Keyless rows are left out; keys follow source order, each as a line such as "  title = 5,".
    if (!row.key.empty()) out += "  " + row.key + " = " + std::to_string(row.id) + ",\n";
  }
  out += "}\n";
  return out;
}

bool WriteStringFiles(const StringSource& source, const std::string& outRoot, std::string& error) {
  std::filesystem::path root(outRoot);
  for (size_t i = 0; i < source.languages.size(); ++i) {
    // The file takes its name from the header's language column: a column headed en becomes
    // en_Strings.bin.
    std::filesystem::path file = root / "strings" / "LangFiles" / (source.languages[i] + "_Strings.bin");
    // Stops at the first failure; files already written stay on disk.
    if (!WriteFile(file, BuildStringFile(source, i))) {
      error = "cannot write " + file.string();
      return false;
    }
  }
  std::filesystem::path script = root / "strings" / "TextEnum" / "LanguageStrings.lua";
  if (!WriteFile(script, BuildKeyScript(source))) {
    error = "cannot write " + script.string();
    return false;
  }
  return true;
}

}  // namespace string_tool
