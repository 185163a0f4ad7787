/*
 * Checks that LoadConfigFile runs Config.lua from the file-layer root and copies its Config table
 * into the shared switches that GetConfigSwitches returns. The file layer is rooted at a temporary
 * folder once. Each case then writes or deletes Config.lua, fills the switches with leftover
 * values and captures stdout. It compares the return value, the printed text and every switch. The
 * return value is true only when pitch_detection_algorithm was read, and in every case each switch
 * not read comes back false or -1.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "app/shell.h"
#include "data/config_file.h"
#include "data/input_source.h"
#include "support/temp_dir.h"

namespace {

// Expected outcome of one Config.lua: the three switches, the algorithm number and whether
// LoadConfigFile reports it as read.
struct ConfigCase {
  const char* label;
  const char* script;  // null: no "Config.lua"
  bool profiler, safeZone, fps;
  int algorithm;
  bool algorithmRead;
  const char* printed;  // everything the read prints
};

TEST(ConfigFileTest, SwitchesAndPitchAlgorithmFromConfigLua) {
  // The number is cut toward zero (1.9 to 1, -2.7 to -2) and held to int range (1e30 to INT_MAX).
  // NaN keeps -1 and text gives 0, yet both count as read. A missing Config table, or a Config
  // that is not a table, reads nothing and prints nothing.
  const ConfigCase cases[] = {
      {"missing", nullptr, false, false, false, -1, false, "failed to find Config.lua\n"},
      {"no table", "draw_FPS = true", false, false, false, -1, false, ""},
      {"table is a number", "Config = 3", false, false, false, -1, false, ""},
      {"only draw_FPS", "Config = { draw_FPS = true }", false, false, true, -1, false, ""},
      {"all", "Config = { draw_profiler = true, draw_safe_zone = 1, draw_FPS = false, pitch_detection_algorithm = 2 }",
       true, true, false, 2, true, ""},
      {"fractional", "Config = { pitch_detection_algorithm = 1.9 }", false, false, false, 1, true, ""},
      {"negative", "Config = { pitch_detection_algorithm = -2.7 }", false, false, false, -2, true, ""},
      {"huge", "Config = { pitch_detection_algorithm = 1e30 }", false, false, false, INT_MAX, true, ""},
      {"hugely negative", "Config = { pitch_detection_algorithm = -1e30 }", false, false, false, INT_MIN, true, ""},
      {"not a number", "Config = { pitch_detection_algorithm = 0/0 }", false, false, false, -1, true, ""},
      {"text", "Config = { pitch_detection_algorithm = 'fast' }", false, false, false, 0, true, ""},
      {"unclosed table", "Config = { draw_FPS = true", false, false, false, -1, false,
       "Lua error: Config.lua:1: '}' expected near '<eof>'\n"},
      // A typo is reported with the file and line, not dropped silently.
      {"typo", "Config = {\n  draw_FPS = true\n  draw_profiler = true\n}", false, false, false, -1, false,
       "Lua error: Config.lua:3: '}' expected (to close '{' at line 1) near 'draw_profiler'\n"},
      {"run-time error keeps what was set", "Config = { draw_FPS = true }\nConfig.draw_profiler = nosuch.value", false,
       false, true, -1, false, "Lua error: Config.lua:2: attempt to index global 'nosuch' (a nil value)\n"},
  };
  testing_support::TempDir dir;
  // Config.lua is looked up through the file layer rooted at the temporary folder.
  jynDisk::InitFileSystemAt(dir.path());
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.script) {
      ASSERT_TRUE(dir.Write("Config.lua", c.script));
    } else {
      // With the file deleted, the file layer prints the missing-file line, the only output here
      // that is not a Lua error.
      std::remove(dir.File("Config.lua").c_str());
    }
    // Leftovers of an earlier read must not survive.
    GetConfigSwitches() = ConfigSwitches{true, true, true, 99};
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadConfigFile(), c.algorithmRead);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    const ConfigSwitches& s = GetConfigSwitches();
    EXPECT_EQ(s.drawProfiler, c.profiler);
    EXPECT_EQ(s.drawSafeZone, c.safeZone);
    EXPECT_EQ(s.drawFps, c.fps);
    EXPECT_EQ(s.pitchDetectionAlgorithm, c.algorithm);
  }
  // Undoes InitFileSystemAt so later tests do not inherit this root.
  jynDisk::ShutdownFileSystem();
}

}  // namespace
