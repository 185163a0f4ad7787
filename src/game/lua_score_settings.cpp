#include "game/lua_score_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

// Truncates toward zero into [lo, hi]; a value that is not a number keeps the
// fallback.
template <typename T>
T Truncated(double value, T fallback) {
  if (!std::isfinite(value)) {
    if (std::isnan(value)) return fallback;
    return value > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
  }
  const double lo = static_cast<double>(std::numeric_limits<T>::min());
  const double hi = static_cast<double>(std::numeric_limits<T>::max());
  if (value <= lo) return std::numeric_limits<T>::min();
  if (value >= hi) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

// The number under key of the table on top of the stack; false when absent.
bool NumberField(lua_State* L, const char* key, double* out) {
  lua_getfield(L, -1, key);
  const bool present = lua_isnumber(L, -1) != 0;
  if (present) *out = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return present;
}

// A key that is present but not a number reads as 0, as a script's nil would.
double NumberOrZero(lua_State* L, const char* key) {
  double value = 0.0;
  NumberField(L, key, &value);
  return value;
}

}  // namespace

bool LuaScoreSettingsReader::Read(const std::string& path, ScoreSettings& values) {
  std::string text;
  if (!readFile_ || !readFile_(path, text)) return false;
  return ReadText(text, path, values);
}

bool LuaScoreSettingsReader::ReadText(const std::string& script, const std::string& name,
                                      ScoreSettings& values) {
  lua_State* L = luaL_newstate();
  if (L == nullptr) return false;
  // Only the base library: a settings file has no business with files or the OS.
  lua_pushcfunction(L, luaopen_base);
  lua_pushstring(L, "");
  lua_call(L, 1, 0);
  bool ok = false;
  if (luaL_loadbuffer(L, script.data(), script.size(), name.c_str()) != 0 ||
      lua_pcall(L, 0, 0, 0) != 0) {
    const char* message = lua_tostring(L, -1);
    std::printf("Error reading %s: %s\n", name.c_str(), message ? message : "unknown error");
  } else {
    lua_getglobal(L, "settings");
    if (lua_istable(L, -1)) {
      ok = true;
      double number = 0.0;
      if (NumberField(L, "lenience", &number)) values.lenience = static_cast<float>(number);
      if (NumberField(L, "score_total", &number)) {
        // A negative total would wrap to billions.
        values.scoreTotal = Truncated<unsigned>(std::max(number, 0.0), values.scoreTotal);
      }
      if (NumberField(L, "damping", &number)) values.damping = static_cast<float>(number);
      lua_getfield(L, -1, "MultiplierSettings");
      if (lua_istable(L, -1)) {
        const char* const levels[3] = {"multiplier_level_2", "multiplier_level_3", "multiplier_level_4"};
        const char* const pages[3] = {"num_pages_for_2x_multiplier", "num_pages_for_3x_multiplier",
                                      "num_pages_for_4x_multiplier"};
        for (int k = 0; k < 3; ++k) {
          values.multiplierLevel[k] = Truncated<int>(NumberOrZero(L, levels[k]), 0);
          values.pagesForMultiplier[k] = Truncated<int>(NumberOrZero(L, pages[k]), 0);
        }
      }
      lua_pop(L, 1);
    } else {
      std::printf("%s has no table settings\n", name.c_str());
    }
    lua_pop(L, 1);
  }
  lua_close(L);
  return ok;
}
