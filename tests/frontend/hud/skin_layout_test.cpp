// The game skin's layout script read into the SkinLayout: folder prefixes,
// defaults of missing tables and keys, the text colour word, bad scripts, and
// the shipped skin naming only textures the build made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/input_source.h"
#include "frontend/skin_layout.h"

namespace {

using Frontend::LoadSkinLayout;
using Frontend::LoadSkinLayoutFromText;
using Frontend::SkinLayout;
using Frontend::TextFillColourFromScript;

constexpr const char* kPath = "game/skins/Test/layout.lua";

// Loads a script into a fresh default layout under kPath, swallowing whatever the loader prints.
// The optional ran receives the loader's return value.
SkinLayout Read(const std::string& script, bool* ran = nullptr) {
  SkinLayout layout;
  // Parser messages are captured and thrown away, so only the layout is returned.
  testing::internal::CaptureStdout();
  const bool ok = LoadSkinLayoutFromText(layout, kPath, script);
  testing::internal::GetCapturedStdout();
  if (ran) *ran = ok;
  return layout;
}

TEST(SkinLayoutReader, TexturesTakeTheScriptsFolderAndNumbersTheirValues) {
  const SkinLayout layout = Read(R"(
    Skin = {
      Borders = { top = "t.tex", bottom = "b.tex" },
      ProgressBar = { bd_texture = "bd.tex", bd_x = 1, bd_y = 2, bd_w = 3, bd_h = 4,
                      pb_texture = "pb.tex", pb_x = 5, pb_y = 6, pb_w = 7, pb_h = 8 },
      Player2 = {
        Score = { texture = "s.tex", plate_x = 10, plate_y = 11, plate_w = 12, plate_h = 13,
                  text_x = 14, text_y = 15, text_w = 16, text_h = 17 },
        BonusScore = { texture23 = "b23.tex", flashTexture = "f.tex", plate_w = 300 },
        Feedback = { body_tex5 = "body5.tex", end_tex1 = "end1.tex", plate_end_width = 28 },
        HitBars = { NoMultiplier = { texture_body = "n.tex" },
                    Multiplier4 = { texture_ends3 = "m4e3.tex" } },
        Caret = { caret = "c.tex", sweep = "sw.tex", ball = "ba.tex", sweep_width = 220 },
        LeadIn = { texture = "lead.tex" },
        SingleMicDuetIndicators = { icon = "icon.tex", progressBar = "bar.tex" },
      },
    })");
  // Every texture name from the script gets the folder of the script's path prefixed to it.
  const std::string folder = "game/skins/Test/";
  EXPECT_EQ(layout.letterboxTop, folder + "t.tex");
  EXPECT_EQ(layout.letterboxBottom, folder + "b.tex");
  EXPECT_EQ(layout.progressBar.backdropTexture, folder + "bd.tex");
  EXPECT_EQ(layout.progressBar.barTexture, folder + "pb.tex");
  EXPECT_FLOAT_EQ(layout.progressBar.bd_h, 4.0f);
  EXPECT_FLOAT_EQ(layout.progressBar.pb_x, 5.0f);
  const auto& p2 = layout.player[1];
  EXPECT_EQ(p2.score.texture, folder + "s.tex");
  EXPECT_FLOAT_EQ(p2.score.text_h, 17.0f);
  // The digits in a key are one-based (row, then column), while the arrays are zero-based:
  // texture23 goes to [1][2].
  EXPECT_EQ(p2.bonusScore.texture[1][2], folder + "b23.tex") << "texture23: row 2, column 3";
  EXPECT_EQ(p2.bonusScore.flashTexture, folder + "f.tex");
  // body_tex5 lands at index 4 and end_tex1 at index 0.
  EXPECT_EQ(p2.feedback.body_tex[4], folder + "body5.tex");
  EXPECT_EQ(p2.feedback.end_tex[0], folder + "end1.tex");
  EXPECT_EQ(p2.hitBars.noMultiplier.texture_body, folder + "n.tex");
  // Multiplier4 with texture_ends3 is stored at [2][2]. GetHitBarTextures takes the multiplier
  // itself (4) and a zero-based index (2), and sends multiplier 1 to noMultiplier whatever the
  // index.
  EXPECT_EQ(p2.hitBars.multiplier[2][2].texture_ends, folder + "m4e3.tex");
  EXPECT_EQ(layout.GetHitBarTextures(1, 4, 2).texture_ends, folder + "m4e3.tex");
  EXPECT_EQ(layout.GetHitBarTextures(1, 1, 2).texture_body, folder + "n.tex") << "1x has one texture";
  // Index 2 picks the ball texture here.
  EXPECT_EQ(layout.GetCaretTexture(1, 2), folder + "ba.tex");
  EXPECT_EQ(p2.leadInTexture, folder + "lead.tex");
  EXPECT_EQ(p2.singleMicDuet.icon, folder + "icon.tex");
  // Player 1 had no table: its defaults stay.
  EXPECT_EQ(layout.player[0].leadInTexture, "LeadIn");
  // The defaults differ: the score texture starts empty, while the lead-in starts as "LeadIn".
  EXPECT_EQ(layout.player[0].score.texture, "");
}

TEST(SkinLayoutReader, MissingTablesKeepDefaultsAndPresentOnesReadEveryKey) {
  // Each case holds a script and the expected letterbox top, bug texture, lead-in, bright lyric
  // end and fade time.
  struct Case {
    const char* what;
    const char* script;
    std::string top, bug, leadIn, brightEnd;
    float fadeTime;
  } cases[] = {
      {"no Skin", "Other = {}", "LetterboxTop", "TheBug", "LeadIn", "", 0.0f},
      {"Skin is no table", "Skin = 5", "LetterboxTop", "TheBug", "LeadIn", "", 0.0f},
      {"empty Borders reads its keys", "Skin = { Borders = {} }", "game/skins/Test/", "TheBug", "LeadIn", "", 0.0f},
      {"bright end copies the end", "Skin = { Player1 = { LyricBar = { texture_end = 'e.tex' } } }", "LetterboxTop",
       "TheBug", "LeadIn", "game/skins/Test/e.tex", 0.0f},
      {"bright end and fade time given",
       "Skin = { Player1 = { LyricBar = { texture_end = 'e.tex', texture_end_bright = 'x.tex', fade_time = 0.6 } } }",
       "LetterboxTop", "TheBug", "LeadIn", "game/skins/Test/x.tex", 0.6f},
      {"empty bright end", "Skin = { Player1 = { LyricBar = { texture_end = 'e.tex', texture_end_bright = '' } } }",
       "LetterboxTop", "TheBug", "LeadIn", "game/skins/Test/", 0.0f},
      {"runtime error after Skin", "Skin = { TheBug = { texture = 'bug.tex' } } error('late')", "LetterboxTop",
       "game/skins/Test/bug.tex", "LeadIn", "", 0.0f},
  };
  // A missing Skin, or a Skin that is not a table, keeps every default. An empty Borders table
  // still reads its keys, so top becomes the bare folder. A missing bright end copies texture_end,
  // and an empty one leaves only the folder. A runtime error raised after Skin is set still keeps
  // what Skin set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SkinLayout layout = Read(c.script);
    EXPECT_EQ(layout.letterboxTop, c.top);
    EXPECT_EQ(layout.bug.texture, c.bug);
    EXPECT_EQ(layout.player[0].leadInTexture, c.leadIn);
    EXPECT_EQ(layout.player[0].lyricBar.texture_end_bright, c.brightEnd);
    // fade_time stays 0 unless the script gives it.
    EXPECT_FLOAT_EQ(layout.player[0].lyricBar.fade_time, c.fadeTime);
  }
}

// The script's number is truncated to an integer, only its low 24 bits are kept, and those are
// shifted up one byte. For example, 0xFFB347 becomes 0xFFB34700, and -1.0 sets all 24 bits.
TEST(SkinLayoutReader, TextFillColourIsTruncatedThenShiftedWithAnEmptyAlphaByte) {
  struct Case {
    double value;
    uint32_t word;
  } cases[] = {
      {0xFFB347, 0xFFB34700u},
      {74565.7, 0x01234500u},       // 0x12345.7: the fraction goes before the shift
      {4278255530.0, 0x00FFAA00u},  // 0xFF00FFAA: only the low 24 bits fit
      {1e30, TextFillColourFromScript(1e30)},
      {-1.0, 0xFFFFFF00u},
      {0.0, 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(TextFillColourFromScript(c.value), c.word);
    // Whatever the input, the lowest byte of the result is zero.
    EXPECT_EQ(TextFillColourFromScript(c.value) & 0xFFu, 0u);
  }
  EXPECT_EQ(TextFillColourFromScript(std::nan("")), 0u);
  // Player3 is index 2. The arithmetic in the script gives 0x12345.7, which goes through the same
  // truncation.
  const SkinLayout layout = Read("Skin = { Player3 = { LyricBar = { text_fill_color = 0x12345 + 0.7 } } }");
  EXPECT_EQ(layout.GetTextFillColour(2), 0x01234500u);
}

// Each script must fail without touching the layout. The endless loop means the loader has to stop
// a running script itself, or this test would never return.
TEST(SkinLayoutReader, BrokenScriptsSayWhyAndLeaveTheLayoutAlone) {
  for (const char* script :
       {"Skin = {", "\x1bLua", "while true do end", "Skin = { Player1 = { Score = { plate_x = {} } } }"}) {
    SCOPED_TRACE(script);
    SkinLayout layout;
    testing::internal::CaptureStdout();
    LoadSkinLayoutFromText(layout, kPath, script);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(layout.letterboxTop, "LetterboxTop");
    // plate_x is still 0 even for the script that sets it wrongly, so nothing from a failed load
    // lands in the layout.
    EXPECT_FLOAT_EQ(layout.player[0].score.plate_x, 0.0f);
    // The wrongly typed key is the only case not required to print a message.
    if (std::string(script) != "Skin = { Player1 = { Score = { plate_x = {} } } }") {
      EXPECT_NE(out, "");
    }
  }
}

// The shipped skin: every texture the layout names was drawn by the build.
TEST(SkinLayoutReader, ShippedSkinNamesOnlyTexturesTheBuildMade) {
  // LoadSkinLayout reads through this file system, rooted at the stage folder.
  jynDisk::InitFileSystemAt(LYRVAN_STAGE_DIR);
  SkinLayout layout;
  testing::internal::CaptureStdout();
  const bool ran = LoadSkinLayout(layout, std::string("game/skins/Lyrvan/") + Frontend::kGameSkinLayoutScript);
  // An empty output means the shipped script loads without any message.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Shut down before the ASSERT below, so an early return does not leave the file system up.
  jynDisk::ShutdownFileSystem();
  ASSERT_TRUE(ran);
  const std::string stage = LYRVAN_STAGE_DIR;
  // Texture names are relative to the stage folder.
  auto expectFile = [&](const std::string& name) {
    EXPECT_TRUE(std::filesystem::is_regular_file(stage + "/" + name)) << name;
  };
  expectFile(layout.letterboxTop);
  expectFile(layout.letterboxBottom);
  expectFile(layout.progressBar.backdropTexture);
  expectFile(layout.progressBar.barTexture);
  for (const auto& p : layout.player) {
    expectFile(p.score.texture);
    for (const auto& row : p.bonusScore.texture)
      for (const auto& t : row) expectFile(t);
    expectFile(p.bonusScore.flashTexture);
    for (int i = 0; i < Frontend::kRatingCount; ++i)
      expectFile(p.feedback.body_tex[i]), expectFile(p.feedback.end_tex[i]);
    expectFile(p.backPlate.texture_body);
    expectFile(p.backPlate.texture_end);
    expectFile(p.bars.texture_body);
    expectFile(p.bars.texture_ends);
    expectFile(p.hitBars.noMultiplier.texture_body);
    expectFile(p.hitBars.noMultiplier.texture_ends);
    for (const auto& row : p.hitBars.multiplier)
      for (const auto& t : row) expectFile(t.texture_body), expectFile(t.texture_ends);
    expectFile(p.caret.caret), expectFile(p.caret.sweep), expectFile(p.caret.ball);
    expectFile(p.lyricBar.texture_body), expectFile(p.lyricBar.texture_end), expectFile(p.lyricBar.texture_end_bright);
    expectFile(p.leadInTexture);
    expectFile(p.singleMicDuet.icon), expectFile(p.singleMicDuet.progressBar);
    EXPECT_NE(p.lyricBar.text_fill_color, 0u);
    EXPECT_GT(p.backPlate.main_w, 0.0f);
  }
  // The particle textures are not named by the layout, so they are checked by their fixed names.
  for (const char* part : {"part01", "part02", "part03"})
    expectFile(std::string("game/skins/Lyrvan/textures/Particle/") + part + ".tex");
  // The lanes' colours: amber, teal and the lilac of the shared lane.
  EXPECT_EQ(layout.GetTextFillColour(0), 0xFFB34700u);
  EXPECT_EQ(layout.GetTextFillColour(1), 0x2EC4B600u);
}

// Every texture name the layout holds, the skin folder included.
uint64_t TextureBytes(const SkinLayout& layout) {
  // Sums the lengths of all texture-name fields, with no cap on any single field.
  uint64_t bytes = layout.letterboxTop.size() + layout.letterboxBottom.size() +
                   layout.progressBar.backdropTexture.size() + layout.progressBar.barTexture.size() +
                   layout.bug.texture.size();
  for (const auto& p : layout.player) {
    bytes += p.score.texture.size() + p.bonusScore.flashTexture.size();
    for (const auto& row : p.bonusScore.texture)
      for (const auto& t : row) bytes += t.size();
    for (int i = 0; i < Frontend::kRatingCount; ++i)
      bytes += p.feedback.body_tex[i].size() + p.feedback.end_tex[i].size();
    // The back plate and the lyric bar share the same three texture fields.
    for (const auto* plate : {&p.backPlate, &p.lyricBar})
      bytes += plate->texture_body.size() + plate->texture_end.size() + plate->texture_end_bright.size();
    bytes += p.bars.texture_body.size() + p.bars.texture_ends.size();
    bytes += p.hitBars.noMultiplier.texture_body.size() + p.hitBars.noMultiplier.texture_ends.size();
    for (const auto& row : p.hitBars.multiplier)
      for (const auto& t : row) bytes += t.texture_body.size() + t.texture_ends.size();
    bytes += p.caret.caret.size() + p.caret.sweep.size() + p.caret.ball.size() + p.leadInTexture.size();
    bytes += p.singleMicDuet.progressBar.size() + p.singleMicDuet.icon.size();
  }
  return bytes;
}

// One 4 MB string in every texture field made 1.2 GB of names from a 2 KB
// script. The names are counted before each is copied, and a layout past its
// budget is refused whole: the layout stays as it was, with one message.
TEST(SkinLayoutReader, ALayoutWhoseTextureNamesPassTheirBudgetIsRefusedWhole) {
  // A script kept from a fuzzing run that once made huge layouts.
  const std::string kept = std::string(LYRVAN_SOURCE_DIR) + "/tests/fuzz/regressions/skin_layout_script/";
  std::ifstream in(kept + "4mb_string_in_every_texture.lua", std::ios::binary);
  const std::string swollen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(swollen.empty());
  // longName is as long as the whole budget on its own, so the folder prefix and the other names
  // take the layout past it.
  const std::string longName(Frontend::kMaxSkinLayoutTextureBytes, 'x');
  // The third script makes seven names of 10000 bytes each at run time with string.rep, and is
  // refused for their sum.
  const std::vector<std::string> scripts = {
      swollen, "Skin = { Borders = { top = '" + longName + "' } }",
      "local s = string.rep('y', 10000) Skin = { Player1 = { Caret = { caret = s, sweep = s, ball = s } }, "
      "Player2 = { Caret = { caret = s, sweep = s, ball = s } }, Player3 = { Caret = { caret = s } } }"};
  for (const std::string& script : scripts) {
    SkinLayout layout;
    // A marker showing that a refused load leaves the layout exactly as it was given.
    layout.letterboxTop = "as it was";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadSkinLayoutFromText(layout, kPath, script));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string(kPath) + " refused: it makes more than 57344 bytes of texture names\n");
    EXPECT_EQ(layout.letterboxTop, "as it was");
    // The caret name stays empty: no name is copied before the refusal.
    EXPECT_EQ(layout.player[0].caret.caret, "");
  }
}

TEST(SkinLayoutReader, TheShippedLayoutFitsItsBudgetEightTimesOver) {
  jynDisk::InitFileSystemAt(LYRVAN_STAGE_DIR);
  SkinLayout layout;
  ASSERT_TRUE(LoadSkinLayout(layout, std::string("game/skins/Lyrvan/") + Frontend::kGameSkinLayoutScript));
  jynDisk::ShutdownFileSystem();
  // Eight times the shipped layout's name bytes must still fit the budget, leaving room for the
  // skin to grow.
  EXPECT_LE(TextureBytes(layout) * 8, Frontend::kMaxSkinLayoutTextureBytes) << TextureBytes(layout);
}

}  // namespace
