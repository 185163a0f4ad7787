// What the settings reader costs now that every read is a protected call
// under a run budget: opening and closing a reader, running a settings
// script with its reads, and the key lookup the string table makes for every
// localised text (1330 keys, as the key script has).
#include <benchmark/benchmark.h>

#include <string>

#include "data/lua_state.h"
#include "data/lua_table_reader.h"

namespace {

constexpr int kStringKeys = 1330;

const char kConfigScript[] =
    "Config = { draw_profiler = false, draw_safe_zone = false, draw_FPS = true, pitch_detection_algorithm = 2 }";

std::string KeyScript() {
  std::string text = "String = {\n";
  for (int i = 0; i < kStringKeys; ++i) text += "  KEY_NUMBER_" + std::to_string(i) + " = " + std::to_string(i) + ",\n";
  return text + "}\n";
}

void BM_OpenAndClose(benchmark::State& state) {
  for (auto _ : state) {
    LuaState lua(kLuaBase | kLuaString | kLuaMath, kSettingsScriptLimits);
    benchmark::DoNotOptimize(lua.Raw());
  }
}
BENCHMARK(BM_OpenAndClose);

void BM_ReadConfigScript(benchmark::State& state) {
  for (auto _ : state) {
    LuaTableReader reader;
    reader.RunBuffer(kConfigScript, sizeof kConfigScript - 1, "Config.lua");
    if (reader.GlobalExists("Config")) {
      reader.PushGlobal("Config");
      benchmark::DoNotOptimize(reader.GetFieldBool("draw_profiler"));
      benchmark::DoNotOptimize(reader.GetFieldBool("draw_safe_zone"));
      benchmark::DoNotOptimize(reader.GetFieldBool("draw_FPS"));
      benchmark::DoNotOptimize(reader.GetFieldFloat("pitch_detection_algorithm"));
      reader.Pop();
    }
    reader.Close();
  }
}
BENCHMARK(BM_ReadConfigScript);

void BM_RunKeyScript(benchmark::State& state) {
  const std::string text = KeyScript();
  for (auto _ : state) {
    LuaTableReader reader;
    benchmark::DoNotOptimize(reader.RunBuffer(text.data(), text.size(), "LanguageStrings.lua"));
  }
}
BENCHMARK(BM_RunKeyScript);

// One lookup as the string table makes it: push the table, test the key,
// read it, pop.
void BM_StringKeyLookup(benchmark::State& state) {
  const std::string text = KeyScript();
  LuaTableReader reader;
  reader.RunBuffer(text.data(), text.size(), "LanguageStrings.lua");
  int i = 0;
  for (auto _ : state) {
    const std::string key = "KEY_NUMBER_" + std::to_string(i++ % kStringKeys);
    reader.PushGlobal("String");
    if (reader.FieldExists(key.c_str())) benchmark::DoNotOptimize(reader.GetFieldFloat(key.c_str()));
    reader.Pop();
  }
}
BENCHMARK(BM_StringKeyLookup);

}  // namespace
BENCHMARK_MAIN();
