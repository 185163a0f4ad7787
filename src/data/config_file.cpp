/*
 * Reads "Config.lua" through a Lua table reader and copies the known fields of its global table
 * "Config" into the shared switches. The order matters: the switches are reset first, the table is
 * pushed before any field is read and popped before the reader closes. A field is applied only
 * when present, so absent fields keep their defaults.
 */
#include "data/config_file.h"

#include <cmath>
#include <limits>

#include "app/shell.h"
#include "data/lua_table_reader.h"

namespace {

constexpr char kConfigPath[] = "Config.lua";
constexpr char kConfigTable[] = "Config";
constexpr int kNoPitchAlgorithm = -1;

// Truncates toward zero; values an int cannot hold are clamped first, as the
// conversion of such a float is undefined.
int SettingToInt(float value, int fallback) {
  if (std::isnan(value)) return fallback;
  // INT_MAX as a float rounds up to 2147483648, so the >= also catches values just past the range.
  if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  // For example, 2.7 gives 2 and -1.5 gives -1.
  return static_cast<int>(value);
}

}  // namespace

bool LoadConfigFile() {
  ConfigSwitches& switches = GetConfigSwitches();
  switches = ConfigSwitches{};
  bool pitchRead = false;
  LuaTableReader reader;
  LoadLuaFile(reader, kConfigPath);
  if (reader.GlobalExists(kConfigTable)) {
    reader.PushGlobal(kConfigTable);
    if (reader.FieldExists("draw_profiler")) switches.drawProfiler = reader.GetFieldBool("draw_profiler");
    if (reader.FieldExists("draw_safe_zone")) switches.drawSafeZone = reader.GetFieldBool("draw_safe_zone");
    if (reader.FieldExists("draw_FPS")) switches.drawFps = reader.GetFieldBool("draw_FPS");
    if (reader.FieldExists("pitch_detection_algorithm")) {
      // A NaN setting falls back to kNoPitchAlgorithm.
      switches.pitchDetectionAlgorithm =
          SettingToInt(reader.GetFieldFloat("pitch_detection_algorithm"), kNoPitchAlgorithm);
      pitchRead = true;
    }
    // Balances PushGlobal before the reader is closed.
    reader.Pop();
  }
  reader.Close();
  return pitchRead;
}
