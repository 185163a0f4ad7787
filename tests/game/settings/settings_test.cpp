/*
 * Tests that score settings read from Lua text change only the keys the text holds. They also
 * check that the text's failures leave every value alone, and that a reader can get its text from
 * a supplied loader or from the game's file layer.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/input_source.h"
#include "game/lua_score_settings.h"
#include "support/temp_dir.h"

namespace {

// Each case starts from the same non-default values, so a key the script leaves out shows up as
// that start value. For example, "one key keeps the rest" expects score total 777 and level 11.
// Fractions are cut toward zero: 2000.9 reads as 2000 and 60.7 as 60. Since `io and 9 or 2` yields
// 2, `io` must be nil inside a settings script.
TEST(ScoreSettingsFileTest, ReadsOnlyTheKeysAFileHolds) {
  ScoreSettings start;
  start.lenience = 0.25f;
  start.scoreTotal = 777;
  start.damping = 0.5f;
  start.multiplierLevel[0] = 11;
  start.pagesForMultiplier[2] = 9;

  struct Case {
    const char* name;
    const char* script;
    bool ok;
    float lenience;
    unsigned scoreTotal;
    float damping;
    int level2, level4;
    int pages2, pages4;
  };
  const Case cases[] = {
      {"every key",
       "settings = { lenience = 1.5, score_total = 2000.9, damping = 0.3, MultiplierSettings = {"
       " multiplier_level_2 = 60.7, multiplier_level_3 = 75, multiplier_level_4 = 90,"
       " num_pages_for_2x_multiplier = 2, num_pages_for_3x_multiplier = 3, num_pages_for_4x_multiplier = 4 } }",
       true, 1.5f, 2000, 0.3f, 60, 90, 2, 4},
      {"one key keeps the rest", "settings = { lenience = 0.5 }", true, 0.5f, 777, 0.5f, 11, 0, 0, 9},
      {"a sub-table reads all six keys, missing ones as 0",
       "settings = { MultiplierSettings = { multiplier_level_4 = 95 } }", true, 0.25f, 777, 0.5f, 0, 95, 0, 0},
      {"a negative total is clamped to 0", "settings = { score_total = -5 }", true, 0.25f, 0, 0.5f, 11, 0, 0, 9},
      {"a huge total is clamped", "settings = { score_total = 1e12 }", true, 0.25f, 4294967295u, 0.5f, 11, 0, 0, 9},
      {"a key that is not a number reads as 0", "settings = { lenience = 'wide' }", true, 0.0f, 777, 0.5f, 11, 0, 0, 9},
      {"a settings value that is not a table", "settings = 5", false, 0.25f, 777, 0.5f, 11, 0, 0, 9},
      {"no settings table", "other = { lenience = 3 }", false, 0.25f, 777, 0.5f, 11, 0, 0, 9},
      {"a syntax error", "settings = { lenience = ", false, 0.25f, 777, 0.5f, 11, 0, 0, 9},
      {"a runtime error", "error('broken')", false, 0.25f, 777, 0.5f, 11, 0, 0, 9},
      {"no file access from a settings file", "settings = { lenience = io and 9 or 2 }", true, 2.0f, 777, 0.5f, 11, 0,
       0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so one case's edits never reach the next.
    ScoreSettings values = start;
    // Every case that reads false also expects all the start values, so a failed read writes
    // nothing.
    EXPECT_EQ(LuaScoreSettingsReader::ReadText(c.script, "test.lua", values), c.ok);
    EXPECT_FLOAT_EQ(values.lenience, c.lenience);
    EXPECT_EQ(values.scoreTotal, c.scoreTotal);
    EXPECT_FLOAT_EQ(values.damping, c.damping);
    EXPECT_EQ(values.multiplierLevel[0], c.level2);
    EXPECT_EQ(values.multiplierLevel[2], c.level4);
    EXPECT_EQ(values.pagesForMultiplier[0], c.pages2);
    EXPECT_EQ(values.pagesForMultiplier[2], c.pages4);
  }
}

TEST(ScoreSettingsFileTest, AMissingFileLeavesTheValues) {
  // The loader always fails, as a missing file would, so Read must return false and keep lenience
  // at 0.75.
  LuaScoreSettingsReader reader([](const std::string&, std::string&) { return false; });
  ScoreSettings values;
  values.lenience = 0.75f;
  EXPECT_FALSE(reader.Read("game/settings/general.lua", values));
  EXPECT_FLOAT_EQ(values.lenience, 0.75f);
}

TEST(ScoreSettingsFileTest, ReadsThroughTheGameFileLayer) {
  testing_support::TempDir data;
  ASSERT_TRUE(data.Write("game/settings/general.lua", "settings = { lenience = 1.25, score_total = 5000 }\n"));
  // A reader built without a loader goes through the file layer rooted at the temp dir. That is
  // why the file layer is started before the reader and shut down after the last read.
  jynDisk::InitFileSystemAt(data.path());
  LuaScoreSettingsReader reader;
  ScoreSettings values;
  EXPECT_TRUE(reader.Read("game/settings/general.lua", values));
  EXPECT_FLOAT_EQ(values.lenience, 1.25f);
  EXPECT_EQ(values.scoreTotal, 5000u);
  // A missing file after a good read returns false and keeps what the first read set.
  EXPECT_FALSE(reader.Read("game/settings/missing.lua", values));
  EXPECT_FLOAT_EQ(values.lenience, 1.25f);
  jynDisk::ShutdownFileSystem();
}

}  // namespace
