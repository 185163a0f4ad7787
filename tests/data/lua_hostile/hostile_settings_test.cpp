/*
 * Feeds kept inputs and hand-written variants to the settings reader the same way settings files
 * are loaded. Each one must be stopped by a missing library function or by a limit, and the one
 * line it prints is compared in full. Check writes the script under the settings file name, loads
 * it, reads three fields from its table if that global exists, pops, and requires an empty stack.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "data/input_source.h"
#include "data/lua_table_reader.h"
#include "support/temp_dir.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Inputs that once broke the settings reader, kept with the fuzz targets.
const std::string kRegressions = std::string(LYRVAN_SOURCE_DIR) + "/tests/fuzz/regressions/";

// Binary mode keeps the precompiled chunk's bytes unchanged. A missing file fails the expectation
// and yields an empty script.
std::string ReadKept(const std::string& relative) {
  std::ifstream in(kRegressions + relative, std::ios::binary);
  EXPECT_TRUE(in.good()) << relative;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct HostileCase {
  const char* label;
  std::string script;
  const char* readAs;  // the settings file it poses as
  const char* table;   // the table that file defines
  const char* printed;
};

class HostileSettings : public testing::Test {
 protected:
  void SetUp() override { jynDisk::InitFileSystemAt(dir.path()); }
  void TearDown() override { jynDisk::ShutdownFileSystem(); }

  // Runs the script through the reader as its settings file would be, reads
  // its table the way every settings reader does, and checks the outcome.
  void Check(const HostileCase& c) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(dir.Write(c.readAs, c.script));
    LuaTableReader reader;
    CaptureStdout();
    LoadLuaFile(reader, c.readAs);
    // The three read results are thrown away; only what is printed and the final stack depth are
    // compared.
    if (reader.GlobalExists(c.table)) {
      reader.PushGlobal(c.table);
      reader.GetFieldBool("draw_FPS");
      reader.GetFieldString("microphone_1");
      reader.GetFieldFloat("pitch_detection_algorithm");
      reader.Pop();
    }
    // Pop must undo the push even when the global is not a table or carries a metatable.
    EXPECT_EQ(reader.StackDepth(), 0);
    reader.Close();
    EXPECT_EQ(GetCapturedStdout(), c.printed);
  }

  testing_support::TempDir dir;
};

// Each found by fuzzing: today each is refused with a message naming the file.
TEST_F(HostileSettings, KeptFindingsAreRefusedWithAMessage) {
  // Each message names the file and where the run stopped: the size limit of string.rep, the
  // refusal of precompiled chunks, or a call or index on a library entry that is absent.
  const HostileCase cases[] = {
      {"two-gigabyte string", ReadKept("config_script/lua_bigalloc.lua"), "Config.lua", "Config",
       "Lua error: Config.lua:1: string.rep result too large\n"},
      {"precompiled chunk asking for 3 GB", ReadKept("config_script/lua_bytecode_oom.luac"), "Config.lua", "Config",
       "Lua error: Config.lua: precompiled chunks are not accepted\n"},
      {"backtracking pattern", ReadKept("config_script/lua_cpattern.lua"), "Config.lua", "Config",
       "Lua error: Config.lua:3: attempt to call method 'find' (a nil value)\n"},
      {"looping finaliser", ReadKept("config_script/lua_gc_loop.lua"), "Config.lua", "Config",
       "Lua error: Config.lua:1: attempt to call global 'newproxy' (a nil value)\n"},
      {"hook removed", ReadKept("config_script/lua_unhook.lua"), "Config.lua", "Config",
       "Lua error: Config.lua:1: attempt to index global 'debug' (a nil value)\n"},
      {"registry metatable", ReadKept("microphone_choice_script/lua_registry_mt.lua"), "microphones.lua", "microphones",
       "Lua error: microphones.lua:1: attempt to index global 'debug' (a nil value)\n"},
  };
  for (const HostileCase& c : cases) Check(c);
}

// The same attacks without the library functions the findings used: each is
// stopped by a limit of its own.
TEST_F(HostileSettings, VariantsMeetTheLimitsBehindTheMissingFunctions) {
  // Loops are stopped by the run-time limit, and growth by the 16 MiB memory cap. An empty string
  // repeated 2^62 times costs nothing and loads silently. With pcall absent, the run-time stop
  // cannot be caught. The metatable case must finish and print nothing.
  const HostileCase cases[] = {
      {"plain endless loop", "Config = {}\nwhile true do end", "Config.lua", "Config",
       "Lua error: Config.lua:2: script runs too long\n"},
      {"doubling string", "local s = 'x' while true do s = s .. s end", "Config.lua", "Config",
       "Lua error: Config.lua: script needs more than 16 MiB\n"},
      {"table that grows for ever", "local t = {} local i = 1 while true do t[i] = i i = i + 1 end", "Config.lua",
       "Config", "Lua error: Config.lua: script needs more than 16 MiB\n"},
      {"empty string repeated 2^62 times", "Config = { draw_FPS = #string.rep('', 2^62) == 0 }", "Config.lua", "Config",
       ""},
      {"bytecode through loadstring", "loadstring('\\27LuaQ')()", "Config.lua", "Config",
       "Lua error: Config.lua:1: attempt to call global 'loadstring' (a nil value)\n"},
      {"stop caught by pcall", "pcall(function() while true do end end) Config = {}", "Config.lua", "Config",
       "Lua error: Config.lua:1: attempt to call global 'pcall' (a nil value)\n"},
      {"globals metatable that raises",
       "setmetatable(_G, { __index = function() error('boom') end })\n"
       "microphones = setmetatable({}, { __index = function() while true do end end })",
       "microphones.lua", "microphones", ""},
      {"error text that floods and drives the terminal", "error('\\27[2J' .. string.rep('x', 100000))", "Config.lua",
       "Config", nullptr},
      {"deeply nested tables", std::string("Config = ") + std::string(100000, '{'), "Config.lua", "Config",
       "Lua error: Config.lua:1: chunk has too many syntax levels\n"},
  };
  // A null printed field sends the case to the masked-output checks below instead of Check.
  for (const HostileCase& c : cases) {
    if (c.printed) {
      Check(c);
      continue;
    }
    // The message is cut and masked: no escape byte, at most a line of 1 KiB.
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(dir.Write(c.readAs, c.script));
    LuaTableReader reader;
    CaptureStdout();
    LoadLuaFile(reader, c.readAs);
    const std::string out = GetCapturedStdout();
    // rfind from position 0 tests for a prefix: the file and line, the escape byte shown as '?',
    // then the repeated x characters.
    EXPECT_EQ(out.rfind("Lua error: Config.lua:1: ?[2Jxxx", 0), 0u) << out.substr(0, 80);
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_LE(out.size(), size_t{1100});
    // The only line feed is the last byte, so the whole message is one line.
    EXPECT_EQ(out.find('\n'), out.size() - 1);
  }
}

}  // namespace
