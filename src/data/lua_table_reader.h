// A private Lua state that runs one script and reads the tables it defines.
//
// Every read checks the Lua stack depth it leaves and prints "Lua stack
// error\n" when it differs from the depth the operation must leave. A value
// that is not a table reads as a table without fields, so a script such as
// "Config = 5" leaves every setting at its default rather than raising a Lua
// error outside a protected call.
//
// Main thread only; each reader owns its state.
#pragma once

#include <cstddef>
#include <string>

struct lua_State;

class LuaTableReader {
 public:
  // Opens base (with coroutine), string, table, math and debug.
  LuaTableReader();
  ~LuaTableReader();
  LuaTableReader(const LuaTableReader&) = delete;
  LuaTableReader& operator=(const LuaTableReader&) = delete;

  // Closes the state; harmless twice.
  void Close();
  // Loads and runs a chunk; true when both succeed. Nothing is printed.
  bool RunBuffer(const char* text, size_t size, const char* chunkName);

  bool GlobalExists(const char* name);
  // 0 for a global that is not a number (numeric strings convert).
  float GetGlobalFloat(const char* name);
  // Leaves the global pushed whatever it is; true when it is NOT a table.
  bool PushGlobal(const char* name);
  // Pops the top value.
  void Pop();

  // Field reads of the top table; an absent field, or a top value that is not
  // a table, reads as nil.
  bool FieldExists(const char* key);
  // Strings and numbers (as decimal text); null otherwise. The text belongs to
  // the Lua state and stays valid while its table is alive; callers copy it.
  const char* GetFieldString(const char* key);
  float GetFieldFloat(const char* key);
  // nil and false give false, everything else true.
  bool GetFieldBool(const char* key);
  // Pushes the field when it is a table (true, one more on the stack);
  // otherwise leaves the stack as it was (false).
  bool PushFieldTable(const char* key);
  // The same for the zero-based index i (Lua element i + 1).
  bool PushIndexTable(int index);

  lua_State* State() const { return state_; }
  int StackDepth() const;

  // The state's lua_Alloc: a fresh zero-filled block for every growth, never
  // resized in place.
  static void* Allocate(void* userData, void* block, size_t oldSize, size_t newSize);

 private:
  // Pushes the field of the top table (nil when the top is not a table).
  void PushField(const char* key);
  void PushGlobalValue(const char* name);
  void CheckDepth(int entryDepth, int expectedDepth) const;

  lua_State* state_ = nullptr;
  bool owns_ = false;
};

// Reads a script through the file layer and runs it in the reader with the
// path as chunk name. A missing file runs as an empty chunk. True when the
// script ran (callers may ignore it and test for the tables they need).
bool LoadLuaFile(LuaTableReader& reader, const std::string& path);
