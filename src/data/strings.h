// The localised string table: 1330 UTF-8 strings of the current language,
// addressed by id, and the key script that maps key names to ids.
//
// Main thread only. Pointers handed out stay valid until ShutdownStrings or
// the next SelectLanguage of another slot's reload; callers copy what they keep.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kStringCount = 1330;
constexpr int kLanguageCount = 12;
constexpr int kGameLanguage = 8;  // the language the game runs in ("Russian")
constexpr uint32_t kNoStringId = 0xFFFFFFFFu;
constexpr char kUndefinedString[] = "error: undefined string";

// Loads language 8 and runs "strings/TextEnum/LanguageStrings.lua".
void InitStrings();
// Reads "strings/LangFiles/<language>_Strings.bin" into a slot. A missing file
// gives an empty blob.
void LoadLanguageStrings(const std::string& languageName, int slot);
// Makes the slot current and builds the table; "\" followed by "n" becomes a
// blank and a line feed. Ids past the last string of a short file give "".
void SelectLanguage(int language);
// Any id above 1329 gives "error: undefined string".
const char* GetString(uint32_t id);
// kNoStringId when the key is not in the key script (or there is none).
uint32_t GetStringId(const std::string& key);
// The string of key + "_WIN32".
const char* GetPlatformString(const std::string& key);
int GetLanguage();
// "en" "fr" "es" "nl" "de" "it" "dk" "no" "ru" "se" "pl" "br"; "" otherwise.
const char* GetLanguageCode();
const char* GetLanguageCode(int language);
void ShutdownStrings();
bool AreStringsInitialised();

// The text a scene text node shows. With no keys, text is itself a key: its
// string when the key is known, else text unchanged. With keys, each key's
// string (an unknown key stands for itself) appended to text, blank-separated.
std::string LocaliseTextKeys(const std::string& text, const std::vector<std::string>& keys);
// The bytes LocaliseTextKeys would return, without building the text.
size_t LocalisedTextSize(const std::string& text, const std::vector<std::string>& keys);
