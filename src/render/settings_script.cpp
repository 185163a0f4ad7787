/*
 * Runs a settings script in its own Lua state and reads fields of one global table. OpenTable
 * leaves the table on top of the stack, where GetNumber and GetBoolean look up keys, until the
 * next OpenTable pops it; every call returns false if the state could not be made.
 */
#include "render/settings_script.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdio>

namespace {

// A settings file is a handful of assignments; anything running this long is
// a broken or hostile file, and must not hang start-up.
constexpr int kInstructionLimit = 1000000;

// Raising a Lua error from the count hook unwinds into Run's lua_pcall, which then returns false.
void StopRunaway(lua_State* lua, lua_Debug*) { luaL_error(lua, "settings script runs too long"); }

}  // namespace

SettingsScript::SettingsScript() : lua_(luaL_newstate()) {
  if (lua_) luaL_openlibs(lua_);
}

SettingsScript::~SettingsScript() {
  if (lua_) lua_close(lua_);
}

bool SettingsScript::Run(const std::string& text, const std::string& chunkName) {
  if (!lua_) return false;
  const std::string name = "@" + chunkName;
  if (luaL_loadbuffer(lua_, text.data(), text.size(), name.c_str()) != 0) {
    lua_pop(lua_, 1);
    return false;
  }
  lua_sethook(lua_, StopRunaway, LUA_MASKCOUNT, kInstructionLimit);
  const bool ok = lua_pcall(lua_, 0, 0, 0) == 0;
  lua_sethook(lua_, nullptr, 0, 0);
  if (!ok) lua_pop(lua_, 1);
  return ok;
}

bool SettingsScript::OpenTable(const char* name) {
  if (!lua_) return false;
  // Pops the table an earlier OpenTable left, so the stack does not grow with each call.
  if (tableOpen_) lua_pop(lua_, 1);
  tableOpen_ = false;
  lua_getglobal(lua_, name);
  if (!lua_istable(lua_, -1)) {
    lua_pop(lua_, 1);
    return false;
  }
  tableOpen_ = true;
  return true;
}

bool SettingsScript::GetNumber(const char* key, double* value) {
  if (!tableOpen_) return false;
  lua_getfield(lua_, -1, key);
  // Only a real number is taken; a string such as "5", which Lua could convert, is refused.
  const bool ok = lua_type(lua_, -1) == LUA_TNUMBER;
  if (ok) *value = lua_tonumber(lua_, -1);
  lua_pop(lua_, 1);
  return ok;
}

bool SettingsScript::GetBoolean(const char* key, bool* value) {
  if (!tableOpen_) return false;
  lua_getfield(lua_, -1, key);
  const bool ok = lua_type(lua_, -1) == LUA_TBOOLEAN;
  if (ok) *value = lua_toboolean(lua_, -1) != 0;
  lua_pop(lua_, 1);
  return ok;
}
