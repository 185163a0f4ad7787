#include "data/lua_table_reader.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "data/input_source.h"

namespace {

// Registry key (by address) of a table whose keys are the texts of numbers
// converted by GetFieldString: the converted copy is popped, and its text must
// stay valid as long as the table it was read from. Each distinct text is
// kept once, until the state is closed.
const char kConvertedKey = 0;

// Narrows a Lua number; values beyond float's range become infinities rather
// than an undefined conversion.
float NarrowToFloat(lua_Number value) {
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

}  // namespace

struct LuaFieldRead {
  const char* key = nullptr;  // a field or global name; null for `index`
  int index = 0;              // Lua index, used when key is null
  bool wantText = false;
  // Results of a read.
  int type = LUA_TNIL;
  lua_Number number = 0;
  bool boolean = false;
  const char* text = nullptr;
};

namespace {

using Read = LuaFieldRead;

void PushKeyed(lua_State* state, int table, const Read& read) {
  if (read.key) {
    lua_pushstring(state, read.key);
    lua_rawget(state, table);
  } else {
    lua_rawgeti(state, table, read.index);
  }
}

// Protected: leaves the value at the top of the stack described in `read`.
void Describe(lua_State* state, Read& read) {
  read.type = lua_type(state, -1);
  read.number = read.type == LUA_TNUMBER || read.type == LUA_TSTRING ? lua_tonumber(state, -1) : 0;
  read.boolean = lua_toboolean(state, -1) != 0;
  if (!read.wantText) return;
  if (read.type == LUA_TSTRING) {
    read.text = lua_tostring(state, -1);  // still referenced by its table
  } else if (read.type == LUA_TNUMBER) {
    read.text = lua_tostring(state, -1);  // converts this copy in place
    lua_pushlightuserdata(state, const_cast<char*>(&kConvertedKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (!lua_istable(state, -1)) {
      lua_pop(state, 1);
      lua_newtable(state);
      lua_pushlightuserdata(state, const_cast<char*>(&kConvertedKey));
      lua_pushvalue(state, -2);
      lua_rawset(state, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(state, -2);  // the converted text, as a key
    lua_pushboolean(state, 1);
    lua_rawset(state, -3);
  }
}

// Argument 1: the table read from. Raw access throughout, so a script's
// metatables are never consulted.
int ReadField(lua_State* state, void* context) {
  Read& read = *static_cast<Read*>(context);
  if (!lua_istable(state, 1)) return 0;
  PushKeyed(state, 1, read);
  Describe(state, read);
  return 0;
}

int PushField(lua_State* state, void* context) {
  if (!lua_istable(state, 1)) {
    lua_pushnil(state);
    return 1;
  }
  PushKeyed(state, 1, *static_cast<Read*>(context));
  return 1;
}

int ReadGlobal(lua_State* state, void* context) {
  Read& read = *static_cast<Read*>(context);
  lua_pushstring(state, read.key);
  lua_rawget(state, LUA_GLOBALSINDEX);
  Describe(state, read);
  return 0;
}

int PushGlobalValue(lua_State* state, void* context) {
  lua_pushstring(state, static_cast<Read*>(context)->key);
  lua_rawget(state, LUA_GLOBALSINDEX);
  return 1;
}

}  // namespace

LuaTableReader::LuaTableReader() : state_(kLuaBase | kLuaString | kLuaMath, kSettingsScriptLimits) {
  if (!state_.IsOpen()) Report();
}

LuaTableReader::~LuaTableReader() { Close(); }

void LuaTableReader::Close() { state_.Close(); }

int LuaTableReader::StackDepth() const { return State() ? lua_gettop(State()) : 0; }

void LuaTableReader::Report() const { std::printf("Lua error: %s\n", state_.LastError().c_str()); }

bool LuaTableReader::RunBuffer(const char* text, size_t size, const char* chunkName) {
  if (!State()) return false;
  LuaStackGuard guard(State(), lua_gettop(State()));
  const bool ok = state_.RunChunk(text, size, chunkName);
  if (!ok) Report();
  return ok;
}

void LuaTableReader::ReadTopField(Read& read) {
  lua_State* state = State();
  if (lua_gettop(state) == 0) return;  // nothing pushed: reads as nil
  lua_pushvalue(state, -1);
  if (!state_.Call(&ReadField, &read, 1, 0)) Report();
}

void LuaTableReader::PushTopField(Read& read) {
  lua_State* state = State();
  if (lua_gettop(state) == 0) {
    lua_pushnil(state);
    return;
  }
  lua_pushvalue(state, -1);
  if (!state_.Call(&PushField, &read, 1, 1)) Report();
}

bool LuaTableReader::GlobalExists(const char* name) {
  if (!State()) return false;
  LuaStackGuard guard(State(), lua_gettop(State()));
  Read read;
  read.key = name;
  if (!state_.Call(&ReadGlobal, &read)) Report();
  return read.type != LUA_TNIL;
}

float LuaTableReader::GetGlobalFloat(const char* name) {
  if (!State()) return 0.0f;
  LuaStackGuard guard(State(), lua_gettop(State()));
  Read read;
  read.key = name;
  if (!state_.Call(&ReadGlobal, &read)) Report();
  return NarrowToFloat(read.number);
}

bool LuaTableReader::PushGlobal(const char* name) {
  if (!State()) return true;
  LuaStackGuard guard(State(), lua_gettop(State()) + 1);
  Read read;
  read.key = name;
  if (!state_.Call(&PushGlobalValue, &read, 0, 1)) Report();
  return !lua_istable(State(), -1);
}

void LuaTableReader::Pop() {
  if (!State()) return;
  const int depth = lua_gettop(State());
  if (depth == 0) {
    // Popping an empty stack would move the top below the base.
    std::printf("Lua stack error\n");
    return;
  }
  LuaStackGuard guard(State(), depth - 1);
  lua_settop(State(), -2);
}

bool LuaTableReader::FieldExists(const char* key) {
  if (!State()) return false;
  LuaStackGuard guard(State(), lua_gettop(State()));
  Read read;
  read.key = key;
  ReadTopField(read);
  return read.type != LUA_TNIL;
}

const char* LuaTableReader::GetFieldString(const char* key) {
  if (!State()) return nullptr;
  LuaStackGuard guard(State(), lua_gettop(State()));
  Read read;
  read.key = key;
  read.wantText = true;
  ReadTopField(read);
  return read.text;
}

float LuaTableReader::GetFieldFloat(const char* key) {
  if (!State()) return 0.0f;
  LuaStackGuard guard(State(), lua_gettop(State()));
  Read read;
  read.key = key;
  ReadTopField(read);
  return NarrowToFloat(read.number);
}

bool LuaTableReader::GetFieldBool(const char* key) {
  if (!State()) return false;
  LuaStackGuard guard(State(), lua_gettop(State()));
  Read read;
  read.key = key;
  ReadTopField(read);
  return read.boolean;
}

bool LuaTableReader::PushFieldTable(const char* key) {
  if (!State()) return false;
  const int depth = lua_gettop(State());
  LuaStackGuard guard(State(), depth);
  Read read;
  read.key = key;
  PushTopField(read);
  if (lua_istable(State(), -1)) {
    guard.Expect(depth + 1);
    return true;
  }
  lua_pop(State(), 1);
  return false;
}

bool LuaTableReader::PushIndexTable(int index) {
  if (!State() || index == std::numeric_limits<int>::max()) return false;
  const int depth = lua_gettop(State());
  LuaStackGuard guard(State(), depth);
  Read read;
  read.index = index + 1;
  PushTopField(read);
  if (lua_istable(State(), -1)) {
    guard.Expect(depth + 1);
    return true;
  }
  lua_pop(State(), 1);
  return false;
}

bool LoadLuaFile(LuaTableReader& reader, const std::string& path) {
  std::vector<char> text;
  jynDisk::ReadWholeFile(path, text, jynDisk::kScriptFile);
  return reader.RunBuffer(text.data(), text.size() - 1, path.c_str());
}
