/*
 * Fills a ScoreSettings from a Lua script's global table "settings". Read either takes the text
 * from the injected file reader and goes through ReadText, or, with no reader, loads the file
 * straight into a LuaTableReader. Both paths end in ReadTable. The top-level fields are written
 * only when present, so the caller's values stand as defaults.
 */
#include "game/lua_score_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/lua_table_reader.h"
#include "platform/message_text.h"

namespace {

// Truncates toward zero into the type's range; not a number keeps the fallback.
template <typename T>
T Truncated(double value, T fallback) {
  // Casting an out-of-range double to an integer is undefined, hence the clamps:
  // Truncated<int>(-2.7, 0) gives -2, and Truncated<unsigned>(5e9, 0) gives the unsigned maximum.
  if (std::isnan(value)) return fallback;
  const double lo = static_cast<double>(std::numeric_limits<T>::min());
  const double hi = static_cast<double>(std::numeric_limits<T>::max());
  if (value <= lo) return std::numeric_limits<T>::min();
  if (value >= hi) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

}  // namespace

bool LuaScoreSettingsReader::Read(const std::string& path, ScoreSettings& values) {
  if (readFile_) {
    std::string text;
    if (!readFile_(path, text)) return false;
    return ReadText(text, path, values);
  }
  LuaTableReader reader;
  LoadLuaFile(reader, path);
  return ReadTable(reader, values);
}

bool LuaScoreSettingsReader::ReadText(const std::string& script, const std::string& name, ScoreSettings& values) {
  LuaTableReader reader;
  if (!reader.RunBuffer(script.data(), script.size(), name.c_str())) {
    std::printf("Error reading %s\n", platform::NameInMessage(name).c_str());
    return false;
  }
  return ReadTable(reader, values);
}

bool LuaScoreSettingsReader::ReadTable(LuaTableReader& reader, ScoreSettings& values) {
  if (reader.PushGlobal("settings")) {
    reader.Pop();
    return false;
  }
  if (reader.FieldExists("lenience")) values.lenience = reader.GetFieldFloat("lenience");
  if (reader.FieldExists("score_total")) {
    // A negative total would wrap to billions.
    const double total = std::max(0.0, static_cast<double>(reader.GetFieldFloat("score_total")));
    values.scoreTotal = Truncated<unsigned>(total, values.scoreTotal);
  }
  if (reader.FieldExists("damping")) values.damping = reader.GetFieldFloat("damping");
  if (reader.PushFieldTable("MultiplierSettings")) {
    // Slot k holds the setting for the (k + 2)x multiplier. All three pairs are written whether or
    // not their keys exist.
    const char* const levels[3] = {"multiplier_level_2", "multiplier_level_3", "multiplier_level_4"};
    const char* const pages[3] = {"num_pages_for_2x_multiplier", "num_pages_for_3x_multiplier",
                                  "num_pages_for_4x_multiplier"};
    for (int k = 0; k < 3; ++k) {
      values.multiplierLevel[k] = Truncated<int>(reader.GetFieldFloat(levels[k]), 0);
      values.pagesForMultiplier[k] = Truncated<int>(reader.GetFieldFloat(pages[k]), 0);
    }
    reader.Pop();
  }
  // Pops the settings table; the sub-table was already popped in its own branch, so the stack ends
  // as it began.
  reader.Pop();
  return true;
}
