// Reads the scoring settings files: Lua scripts that define the table
// "settings" (lenience, score_total, damping and the sub-table
// MultiplierSettings).
#pragma once

#include <functional>
#include <string>

#include "game/score_sources.h"

class LuaTableReader;

class LuaScoreSettingsReader : public ScoreSettingsReader {
 public:
  // Fills text with a whole data file; false when it is missing.
  using FileReader = std::function<bool(const std::string& path, std::string& text)>;

  // Reads the files through the game's file layer.
  LuaScoreSettingsReader() = default;
  explicit LuaScoreSettingsReader(FileReader readFile) : readFile_(std::move(readFile)) {}

  bool Read(const std::string& path, ScoreSettings& values) override;
  // The same over a script held in memory; name is used in messages.
  static bool ReadText(const std::string& script, const std::string& name, ScoreSettings& values);

 private:
  // Reads the table "settings" of a script that has run.
  static bool ReadTable(LuaTableReader& reader, ScoreSettings& values);

  FileReader readFile_;
};
