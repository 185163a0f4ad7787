#include "data/lua_table_reader.h"

#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "app/memory.h"
#include "data/input_source.h"

namespace {

// The program's allocator: zero-filled, guarded blocks.
void* TakeBlock(size_t size) { return TheAllocator().Allocate(size); }

void ReleaseBlock(void* block) { TheAllocator().Release(block); }

// A registry table whose keys are the texts of numbers converted by
// GetFieldString: the converted copy is popped, and its text must stay valid
// as long as the table it was read from. Each distinct text is kept once,
// until the state is closed.
constexpr char kConvertedKey[] = "LuaTableReader.converted";

void OpenLibrary(lua_State* state, lua_CFunction open) {
  lua_pushcfunction(state, open);
  lua_call(state, 0, 0);
}

// Settings scripts are a few hundred instructions; one that runs this long is
// stuck in a loop and would hang start-up.
constexpr int kRunawayInstructionLimit = 10000000;

void StopRunawayScript(lua_State* state, lua_Debug*) { luaL_error(state, "script runs too long"); }

int ReportPanic(lua_State* state) {
  const char* message = lua_tostring(state, -1);
  printf("Lua panic: %s\n", message ? message : "(no message)");
  return 0;
}

}  // namespace

void* LuaTableReader::Allocate(void* /*userData*/, void* block, size_t oldSize, size_t newSize) {
  if (newSize == 0) {
    ReleaseBlock(block);
    return nullptr;
  }
  void* fresh = TakeBlock(newSize);
  if (!fresh) return nullptr;  // Lua keeps the old block and raises a memory error
  if (block) {
    std::memcpy(fresh, block, oldSize < newSize ? oldSize : newSize);
    ReleaseBlock(block);
  }
  return fresh;
}

LuaTableReader::LuaTableReader() {
  state_ = lua_newstate(&LuaTableReader::Allocate, nullptr);
  if (!state_) return;
  owns_ = true;
  lua_atpanic(state_, ReportPanic);
  int depth = lua_gettop(state_);
  OpenLibrary(state_, luaopen_base);
  OpenLibrary(state_, luaopen_string);
  OpenLibrary(state_, luaopen_table);
  OpenLibrary(state_, luaopen_math);
  OpenLibrary(state_, luaopen_debug);
  lua_settop(state_, 0);
  lua_setallocf(state_, &LuaTableReader::Allocate, nullptr);
  CheckDepth(depth, depth);
}

LuaTableReader::~LuaTableReader() { Close(); }

void LuaTableReader::Close() {
  if (state_ && owns_) lua_close(state_);
  state_ = nullptr;
}

int LuaTableReader::StackDepth() const { return state_ ? lua_gettop(state_) : 0; }

void LuaTableReader::CheckDepth(int entryDepth, int expectedDepth) const {
  (void)entryDepth;
  if (lua_gettop(state_) != expectedDepth) printf("Lua stack error\n");
}

bool LuaTableReader::RunBuffer(const char* text, size_t size, const char* chunkName) {
  if (!state_) return false;
  int depth = lua_gettop(state_);
  lua_sethook(state_, StopRunawayScript, LUA_MASKCOUNT, kRunawayInstructionLimit);
  bool ok = luaL_loadbuffer(state_, text, size, chunkName) == 0 && lua_pcall(state_, 0, 0, 0) == 0;
  lua_sethook(state_, nullptr, 0, 0);
  // A failed load or call leaves its message; the caller never sees it.
  lua_settop(state_, depth);
  return ok;
}

bool LuaTableReader::GlobalExists(const char* name) {
  if (!state_) return false;
  int depth = lua_gettop(state_);
  PushGlobalValue(name);
  bool exists = lua_type(state_, -1) != LUA_TNIL;
  lua_pop(state_, 1);
  CheckDepth(depth, depth);
  return exists;
}

float LuaTableReader::GetGlobalFloat(const char* name) {
  if (!state_) return 0.0f;
  int depth = lua_gettop(state_);
  PushGlobalValue(name);
  float value = static_cast<float>(lua_tonumber(state_, -1));
  lua_pop(state_, 1);
  CheckDepth(depth, depth);
  return value;
}

bool LuaTableReader::PushGlobal(const char* name) {
  if (!state_) return true;
  int depth = lua_gettop(state_);
  PushGlobalValue(name);
  bool notTable = !lua_istable(state_, -1);
  CheckDepth(depth, depth + 1);
  return notTable;
}

void LuaTableReader::Pop() {
  if (!state_) return;
  int depth = lua_gettop(state_);
  if (depth == 0) {
    // Popping an empty stack would move the top below the base.
    printf("Lua stack error\n");
    return;
  }
  lua_settop(state_, -2);
  CheckDepth(depth, depth - 1);
}

// Raw access: a script's metatables cannot raise an error outside a
// protected call.
void LuaTableReader::PushGlobalValue(const char* name) {
  lua_pushstring(state_, name);
  lua_rawget(state_, LUA_GLOBALSINDEX);
}

void LuaTableReader::PushField(const char* key) {
  if (lua_gettop(state_) > 0 && lua_istable(state_, -1)) {
    lua_pushstring(state_, key);
    lua_rawget(state_, -2);
  } else {
    lua_pushnil(state_);
  }
}

bool LuaTableReader::FieldExists(const char* key) {
  if (!state_) return false;
  int depth = lua_gettop(state_);
  PushField(key);
  bool exists = !lua_isnil(state_, -1);
  lua_pop(state_, 1);
  CheckDepth(depth, depth);
  return exists;
}

const char* LuaTableReader::GetFieldString(const char* key) {
  if (!state_) return nullptr;
  int depth = lua_gettop(state_);
  PushField(key);
  const char* text = nullptr;
  if (lua_type(state_, -1) == LUA_TSTRING) {
    text = lua_tolstring(state_, -1, nullptr);  // still referenced by its table
  } else if (lua_type(state_, -1) == LUA_TNUMBER) {
    text = lua_tolstring(state_, -1, nullptr);
    lua_getfield(state_, LUA_REGISTRYINDEX, kConvertedKey);
    if (!lua_istable(state_, -1)) {
      lua_pop(state_, 1);
      lua_newtable(state_);
      lua_pushvalue(state_, -1);
      lua_setfield(state_, LUA_REGISTRYINDEX, kConvertedKey);
    }
    lua_pushvalue(state_, -2);  // the converted text, as a key
    lua_pushboolean(state_, 1);
    lua_rawset(state_, -3);
    lua_pop(state_, 1);
  }
  lua_pop(state_, 1);
  CheckDepth(depth, depth);
  return text;
}

float LuaTableReader::GetFieldFloat(const char* key) {
  if (!state_) return 0.0f;
  int depth = lua_gettop(state_);
  PushField(key);
  float value = static_cast<float>(lua_tonumber(state_, -1));
  lua_pop(state_, 1);
  CheckDepth(depth, depth);
  return value;
}

bool LuaTableReader::GetFieldBool(const char* key) {
  if (!state_) return false;
  int depth = lua_gettop(state_);
  PushField(key);
  bool value = lua_toboolean(state_, -1) != 0;
  lua_pop(state_, 1);
  CheckDepth(depth, depth);
  return value;
}

bool LuaTableReader::PushFieldTable(const char* key) {
  if (!state_) return false;
  int depth = lua_gettop(state_);
  PushField(key);
  if (lua_istable(state_, -1)) {
    CheckDepth(depth, depth + 1);
    return true;
  }
  lua_pop(state_, 1);
  CheckDepth(depth, depth);
  return false;
}

bool LuaTableReader::PushIndexTable(int index) {
  if (!state_) return false;
  int depth = lua_gettop(state_);
  if (depth > 0 && lua_istable(state_, -1)) {
    lua_rawgeti(state_, -1, index + 1);
  } else {
    lua_pushnil(state_);
  }
  if (lua_istable(state_, -1)) {
    CheckDepth(depth, depth + 1);
    return true;
  }
  lua_pop(state_, 1);
  CheckDepth(depth, depth);
  return false;
}

bool LoadLuaFile(LuaTableReader& reader, const std::string& path) {
  std::vector<char> text;
  jynDisk::ReadWholeFile(path, text);
  return reader.RunBuffer(text.data(), text.size() - 1, path.c_str());
}
