// Runs a small settings script and reads keys of one of its global tables.
#pragma once

#include <string>

struct lua_State;

class SettingsScript {
 public:
  SettingsScript();
  ~SettingsScript();
  SettingsScript(const SettingsScript&) = delete;
  SettingsScript& operator=(const SettingsScript&) = delete;

  // False on a syntax or run-time error, or a script that runs away.
  bool Run(const std::string& text, const std::string& chunkName);
  // False when the global is missing or not a table.
  bool OpenTable(const char* name);
  // False when the key is missing or of another type.
  bool GetNumber(const char* key, double* value);
  bool GetBoolean(const char* key, bool* value);

 private:
  lua_State* lua_;
  bool tableOpen_ = false;
};
