// A private Lua state that runs one settings script and reads the tables it
// defines. The state is a LuaState (data/lua_state.h) opened with the base,
// string and math functions a data script may use and the settings limits
// below; every touch of a table or string happens inside a protected call, so
// no script can make Lua panic.
//
// A script that fails to load or run (syntax error, run-time error, too long,
// too much memory, precompiled) is reported on stdout as
// "Lua error: <file>:<line>: <message>\n"; the globals it set before the
// error stay readable.
//
// Every read checks the Lua stack depth it leaves and prints "Lua stack
// error\n" when it differs from the depth the operation must leave. A value
// that is not a table reads as a table without fields, so a script such as
// "Config = 5" leaves every setting at its default.
//
// Main thread only; each reader owns its state.
#pragma once

#include <cstddef>
#include <string>

#include "data/lua_state.h"

// What a settings script may spend: settings files are a few kilobytes of
// tables, read at start-up.
constexpr LuaLimits kSettingsScriptLimits{size_t{16} << 20, 10000000, 1000};

struct LuaFieldRead;  // one read's question and answer (lua_table_reader.cpp)

class LuaTableReader {
 public:
  // Opens kLuaBase, kLuaString and kLuaMath (see data/lua_state.h).
  LuaTableReader();
  ~LuaTableReader();
  LuaTableReader(const LuaTableReader&) = delete;
  LuaTableReader& operator=(const LuaTableReader&) = delete;

  // Closes the state; harmless twice.
  void Close();
  // Loads and runs a chunk named after its file; true when both succeed,
  // otherwise the error is printed with the file name and line.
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

  // Null once closed (or when the state could not be opened).
  lua_State* State() const { return state_.Raw(); }
  int StackDepth() const;

 private:
  // Reads a field of the top table into `read` (nil when the top is not a
  // table); the stack is left as it was.
  void ReadTopField(LuaFieldRead& read);
  // Pushes a field of the top table, or nil; one more on the stack.
  void PushTopField(LuaFieldRead& read);
  void Report() const;

  LuaState state_;
};

// Reads a script through the file layer and runs it in the reader with the
// path as chunk name. A missing file runs as an empty chunk. True when the
// script ran (callers may ignore it and test for the tables they need).
bool LoadLuaFile(LuaTableReader& reader, const std::string& path);
