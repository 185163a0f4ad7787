/*
 * Keeps one raw blob per language slot and, for the selected slot, a table of pointers into that
 * blob, one per string id. SelectLanguage builds the table by splitting the blob at its NULs. A
 * Lua key script, read through g_reader, maps key names to ids. InitStrings must run first: it
 * fills the game language's slot, selects it and loads the script. After that, GetStringId and
 * GetString serve lookups, and the two localise functions join their results.
 */
#include "data/strings.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "data/input_source.h"
#include "data/lua_table_reader.h"

namespace {

constexpr char kLangFolder[] = "strings/LangFiles/";
constexpr char kLangSuffix[] = "_Strings.bin";
constexpr char kKeyScript[] = "strings/TextEnum/LanguageStrings.lua";
constexpr char kKeyTable[] = "String";
constexpr char kPlatformSuffix[] = "_WIN32";
constexpr const char* kLanguageCodes[kLanguageCount] = {"en", "fr", "es", "nl", "de", "it",
                                                        "dk", "no", "ru", "se", "pl", "br"};

struct LanguageSlot {
  // The file's bytes plus one NUL, so an unterminated last string still ends.
  std::vector<char> blob;
  uint32_t size = 0;  // bytes of the file
};

std::array<LanguageSlot, kLanguageCount> g_slots;
std::array<const char*, kStringCount> g_table{};
int g_language = kGameLanguage;
std::unique_ptr<LuaTableReader> g_reader;
bool g_initialised = false;

}  // namespace

void LoadLanguageStrings(const std::string& languageName, int slot) {
  if (slot < 0 || slot >= kLanguageCount) return;
  LanguageSlot& s = g_slots[static_cast<size_t>(slot)];
  jynDisk::ReadWholeFile(kLangFolder + languageName + kLangSuffix, s.blob, jynDisk::kStringTableFile);
  // The NUL that ReadWholeFile appends is not counted: a 10-byte file gives a blob of 11 bytes and
  // a size of 10.
  s.size = static_cast<uint32_t>(s.blob.size() - 1);
}

void SelectLanguage(int language) {
  if (language < 0 || language >= kLanguageCount) return;
  g_language = language;
  // Clearing every id to "" first means an id that the blob does not reach gives "", never a
  // pointer left over from the previous language.
  g_table.fill("");
  LanguageSlot& s = g_slots[static_cast<size_t>(language)];
  if (s.blob.empty()) return;
  char* blob = s.blob.data();
  uint32_t size = s.size;
  g_table[0] = blob;
  // Walks guarded for blobs of 0 and 1 bytes, whose "size - 2" would wrap.
  uint32_t next = 1;
  // Example: the blob "ab\0cd\0" has size 6, so i runs up to 4. The NUL at 2 starts id 1 at byte
  // 3. The NUL at 5 is not used, since a string after it would hold only the appended NUL.
  for (uint32_t i = 0; size >= 2 && i <= size - 2 && next < kStringCount; ++i) {
    if (blob[i] == '\0') g_table[next++] = blob + i + 1;
  }
  // This runs after the split and keeps the length of the text, so the pointers built above still
  // point at the starts of their strings.
  for (uint32_t i = 1; i < size; ++i) {
    if (blob[i - 1] == '\\' && blob[i] == 'n') {
      blob[i - 1] = ' ';
      blob[i] = '\n';
    }
  }
}

void InitStrings() {
  // Only this slot is filled here. Selecting any other slot leaves every id "" until
  // LoadLanguageStrings fills that slot.
  LoadLanguageStrings("Russian", kGameLanguage);
  g_language = kGameLanguage;
  SelectLanguage(kGameLanguage);
  g_reader = std::make_unique<LuaTableReader>();
  LoadLuaFile(*g_reader, kKeyScript);
  g_initialised = true;
}

void ShutdownStrings() {
  // Replacing each slot frees its blob, so every pointer GetString handed out before now dangles.
  for (LanguageSlot& s : g_slots) s = LanguageSlot{};
  g_table.fill("");
  if (g_reader) g_reader->Close();
  g_reader.reset();
  g_initialised = false;
}

bool AreStringsInitialised() { return g_initialised; }

const char* GetString(uint32_t id) {
  if (id >= kStringCount) return kUndefinedString;
  return g_table[id] ? g_table[id] : "";
}

uint32_t GetStringId(const std::string& key) {
  if (!g_reader) return kNoStringId;
  uint32_t id = kNoStringId;
  // The push and the Pop below bracket every lookup, so the reader's stack stays level whether or
  // not the key exists.
  g_reader->PushGlobal(kKeyTable);
  if (g_reader->FieldExists(key.c_str())) {
    float value = g_reader->GetFieldFloat(key.c_str());
    // Only ids the table can hold; anything else reads as unknown.
    if (value >= 0.0f && value < static_cast<float>(kStringCount)) id = static_cast<uint32_t>(value);
  }
  g_reader->Pop();
  return id;
}

const char* GetPlatformString(const std::string& key) { return GetString(GetStringId(key + kPlatformSuffix)); }

int GetLanguage() { return g_language; }

const char* GetLanguageCode(int language) {
  if (language < 0 || language >= kLanguageCount) return "";
  return kLanguageCodes[language];
}

const char* GetLanguageCode() { return GetLanguageCode(g_language); }

size_t LocalisedTextSize(const std::string& text, const std::vector<std::string>& keys) {
  if (keys.empty()) {
    uint32_t id = GetStringId(text);
    return id == kNoStringId ? text.size() : std::strlen(GetString(id));
  }
  size_t size = text.size();
  for (size_t i = 0; i < keys.size(); ++i) {
    uint32_t id = GetStringId(keys[i]);
    size += id == kNoStringId ? keys[i].size() : std::strlen(GetString(id));
    // This counts one blank between keys, as LocaliseTextKeys adds. Text "A" with unknown keys "x"
    // and "y" gives "Ax y", so 4.
    if (i + 1 < keys.size()) ++size;
  }
  return size;
}

std::string LocaliseTextKeys(const std::string& text, const std::vector<std::string>& keys) {
  if (keys.empty()) {
    uint32_t id = GetStringId(text);
    return id == kNoStringId ? text : GetString(id);
  }
  std::string out = text;
  for (size_t i = 0; i < keys.size(); ++i) {
    uint32_t id = GetStringId(keys[i]);
    out += id == kNoStringId ? keys[i] : GetString(id);
    if (i + 1 < keys.size()) out += ' ';
  }
  return out;
}
