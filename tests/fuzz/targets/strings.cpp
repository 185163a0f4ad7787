// The localised string table and the key script that names its strings.
// Input: the string table, a "--8<--" line, then the key script.
#include <string>
#include <vector>

#include "data/strings.h"
#include "fuzz_files.h"
#include "fuzz_target.h"

LYRVAN_FUZZ_TARGET(strings) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
  fuzz::MemoryFiles files;
  files.Add("strings/LangFiles/Russian_Strings.bin", parts[0]);
  if (parts.size() > 1) files.Add("strings/TextEnum/LanguageStrings.lua", parts[1]);
  InitStrings();
  volatile size_t sink = 0;
  for (uint32_t id : {0u, 1u, 277u, 278u, 279u, kStringCount - 1, kStringCount, kNoStringId}) {
    const char* text = GetString(id);
    sink = sink + (text ? std::string(text).size() : 0);
  }
  for (const char* key : {"", "SONG_SELECT", "QUIT_WIN32", "QUIT"}) {
    sink = sink + GetStringId(key);
    const char* text = GetPlatformString(key);
    sink = sink + (text ? std::string(text).size() : 0);
  }
  sink = sink + LocaliseTextKeys("QUIT", {"SONG_SELECT", "nothing"}).size();
  ShutdownStrings();
}
