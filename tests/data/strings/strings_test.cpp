/*
 * Checks the string tables end to end: a tab-separated source is parsed and written to files in a
 * temporary folder, then loaded through the file layer and queried by id, by key, by platform form
 * and by language. Damaged or missing string files must still give empty or undefined strings. The
 * parser must refuse malformed sources and name the line at fault. The game's shipped source is
 * parsed to check which ids it covers and how its prompts are worded. The fixture's file system
 * must be up before InitStrings and shut down only after ShutdownStrings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/input_source.h"
#include "data/strings.h"
#include "string_table.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

// After a comment line comes the header naming the columns. Ids leave gaps, such as 2 to 4. Row 8
// stops after its English text, so its Russian text is empty. The last id, 1329, is the highest
// the parser accepts.
const char kSource[] =
    "# test strings\n"
    "id\tkey\tEnglish\tRussian\n"
    "0\tFIRST\tfirst\tпервая\n"
    "1\t-\tone\tодна\n"
    "5\tBREAK\ttwo\\nlines\tдве\\nстроки\n"
    "7\tBUTTON_WIN32\tEnter\tВвод\n"
    "8\tBUTTON_X\tX\n"
    "1329\tLAST\tlast\tпоследняя\n";

class StringsTest : public testing::Test {
 protected:
  // Built files and lookups both go through the file layer, so it is rooted in the temporary
  // folder before anything is written or loaded.
  void SetUp() override { jynDisk::InitFileSystemAt(dir.path()); }
  // Strings are shut down before the file system they were read through.
  void TearDown() override {
    ShutdownStrings();
    jynDisk::ShutdownFileSystem();
  }
  // An ASSERT here ends only Build, not the calling test, but the failure is still reported with
  // the parser's or writer's message.
  void Build(const std::string& text) {
    string_tool::StringSource source;
    std::string error;
    ASSERT_TRUE(string_tool::ParseSource(text, source, error)) << error;
    ASSERT_TRUE(string_tool::WriteStringFiles(source, dir.path(), error)) << error;
  }
  testing_support::TempDir dir;
};

TEST_F(StringsTest, LookupsByIdAndKeyFromBuiltFiles) {
  Build(kSource);
  InitStrings();
  EXPECT_TRUE(AreStringsInitialised());
  // Ids inside the table with no text, such as 2 and the Russian-less 8, read as empty strings.
  // Ids from 1330 up are past the table and read as kUndefinedString.
  struct {
    uint32_t id;
    const char* text;
  } byId[] = {{0, "первая"},
              {1, "одна"},
              {2, ""},
              {5, "две \nстроки"},  // the escape: a blank, then a new line, same length
              {8, ""},
              {1329, "последняя"},
              {1330, kUndefinedString},
              {0xFFFFFFFFu, kUndefinedString}};
  for (const auto& c : byId) EXPECT_STREQ(GetString(c.id), c.text) << c.id;

  // Key lookup is exact in case, so first matches nothing. An unknown key gives kNoStringId, which
  // GetString turns into kUndefinedString.
  struct {
    const char* key;
    uint32_t id;
  } byKey[] = {{"FIRST", 0}, {"BREAK", 5}, {"LAST", 1329}, {"first", kNoStringId}, {"MISSING", kNoStringId}};
  for (const auto& c : byKey) EXPECT_EQ(GetStringId(c.key), c.id) << c.key;
  EXPECT_STREQ(GetString(GetStringId("MISSING")), kUndefinedString);
  // The platform form of BUTTON resolves to the BUTTON_WIN32 row; FIRST has no such row and is
  // undefined.
  EXPECT_STREQ(GetPlatformString("BUTTON"), "Ввод");
  EXPECT_STREQ(GetPlatformString("FIRST"), kUndefinedString);

  // Russian loads into language slot 8. Codes exist for slots 0 to 11, and slot 12 has an empty
  // code.
  EXPECT_EQ(GetLanguage(), 8);
  EXPECT_STREQ(GetLanguageCode(), "ru");
  EXPECT_STREQ(GetLanguageCode(0), "en");
  EXPECT_STREQ(GetLanguageCode(11), "br");
  EXPECT_STREQ(GetLanguageCode(12), "");

  // A text that is a key is replaced by its string, and any other text is kept. With empty text,
  // the key list is translated item by item and joined with a blank, and an unknown key such as
  // UNKNOWN passes through as written.
  EXPECT_EQ(LocaliseTextKeys("FIRST", {}), "первая");
  EXPECT_EQ(LocaliseTextKeys("Not a key", {}), "Not a key");
  EXPECT_EQ(LocaliseTextKeys("", {"FIRST", "LAST"}), "первая последняя");
  EXPECT_EQ(LocaliseTextKeys("", {"UNKNOWN", "LAST"}), "UNKNOWN последняя");
}

TEST_F(StringsTest, TheOtherLanguageColumnLoadsIntoItsSlot) {
  Build(kSource);
  InitStrings();
  // The English column fills slot 0 beside Russian in slot 8, and selecting slot 0 switches every
  // lookup to it.
  LoadLanguageStrings("English", 0);
  SelectLanguage(0);
  EXPECT_STREQ(GetString(5), "two \nlines");
  EXPECT_STREQ(GetLanguageCode(), "en");
  // A language with no column still loads into slot 3, as empty strings rather than undefined
  // ones.
  LoadLanguageStrings("Klingon", 3);  // missing: an empty language
  SelectLanguage(3);
  EXPECT_STREQ(GetString(0), "");
  EXPECT_STREQ(GetString(1329), "");
}

// Damaged or missing files give empty strings and defined lookups, never a
// read past the blob.
TEST_F(StringsTest, MissingEmptyShortAndUnterminatedFiles) {
  // The blob holds texts one after another, split by NUL, and an id picks the text at that
  // position. For a NUL bc, id 1 gives bc even though no NUL ends it. For a NUL b NUL, id 900 lies
  // past the end and reads empty. A trailing backslash is kept as written.
  struct {
    const char* label;
    std::string bin;  // "<none>" for no file
    const char* keyScript;
    uint32_t id;
    const char* expected;
  } cases[] = {
      {"missing file", "<none>", nullptr, 0, ""},
      {"empty file", "", nullptr, 0, ""},
      {"one byte", "x", nullptr, 0, "x"},
      {"one NUL", "\0"s, nullptr, 1, ""},
      {"unterminated last", "a\0bc"s, nullptr, 1, "bc"},
      {"escape at the end", "a\\"s, nullptr, 0, "a\\"},
      {"short file", "a\0b\0"s, nullptr, 900, ""},
      {"more than 1330 strings", std::string(1400 * 2, '\0'), nullptr, 1329, ""},
      {"key script is not a table", "a\0"s, "String = 3", 0, "a"},
      {"key script does not parse", "a\0"s, "String = {", 0, "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Both files are removed first so no case sees what an earlier one wrote.
    std::remove(dir.File("strings/LangFiles/Russian_Strings.bin").c_str());
    std::remove(dir.File("strings/TextEnum/LanguageStrings.lua").c_str());
    if (c.bin != "<none>") {
      ASSERT_TRUE(dir.Write("strings/LangFiles/Russian_Strings.bin", c.bin));
    }
    if (c.keyScript) {
      ASSERT_TRUE(dir.Write("strings/TextEnum/LanguageStrings.lua", c.keyScript));
    }
    // The loader's printed complaints about damaged files are captured and dropped.
    testing::internal::CaptureStdout();
    InitStrings();
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(GetString(c.id), c.expected);
    // No case writes a usable key script, so FIRST never resolves, whatever the blob holds.
    EXPECT_EQ(GetStringId("FIRST"), kNoStringId);
    EXPECT_STREQ(GetString(GetStringId("FIRST")), kUndefinedString);
    ShutdownStrings();
    EXPECT_FALSE(AreStringsInitialised());
  }
}

TEST(StringSourceTest, MalformedSourcesAreRefusedWithTheirLine) {
  struct {
    const char* label;
    const char* text;
    const char* message;
  } cases[] = {
      {"no header", "0\tA\ta\n", "line 1"},
      {"id too large", "id\tkey\tEnglish\n1330\tA\ta\n", "line 2: id must be"},
      {"id not a number", "id\tkey\tEnglish\nx\tA\ta\n", "id must be"},
      {"repeated id", "id\tkey\tEnglish\n3\tA\ta\n3\tB\tb\n", "line 3: id 3 appears twice"},
      {"repeated key", "id\tkey\tEnglish\n3\tA\ta\n4\tA\tb\n", "key A appears twice"},
      {"bad key", "id\tkey\tEnglish\n3\tA-B\ta\n", "key must be"},
      {"reserved word as key", "id\tkey\tEnglish\n3\tend\ta\n", "line 2: key must be"},
      {"too many columns", "id\tkey\tEnglish\n3\tA\ta\tb\n", "expected 3 columns"},
  };
  for (const auto& c : cases) {
    string_tool::StringSource source;
    std::string error;
    EXPECT_FALSE(string_tool::ParseSource(c.text, source, error)) << c.label;
    EXPECT_THAT(error, testing::HasSubstr(c.message)) << c.label;
  }
}

// The game's own string source, as the build reads it.
void ReadShippedSource(string_tool::StringSource& source) {
  // The path comes from the LYRVAN_SOURCE_DIR macro, and binary mode hands the parser the file's
  // bytes unchanged.
  std::ifstream in(LYRVAN_SOURCE_DIR "/tools/strings/game_strings.tsv", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  // ASSERTs here end only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop their
  // own test as well.
  ASSERT_TRUE(string_tool::ParseSource(text.str(), source, error)) << error;
}

// The shipped source builds, and every string id the screens ask for by
// number has a Russian text.
TEST(StringSourceTest, ShippedSourceCoversTheIdsTheGameUses) {
  string_tool::StringSource source;
  ASSERT_NO_FATAL_FAILURE(ReadShippedSource(source));
  // Column 1 of each row's texts is Russian because the languages are exactly English, then
  // Russian.
  ASSERT_EQ(source.languages, (std::vector<std::string>{"English", "Russian"}));
  // operator[] makes an empty entry for any id or key the source lacks, so a missing row fails the
  // same check as an empty text.
  std::map<uint32_t, std::string> russian;
  std::map<std::string, std::string> byKey;
  for (const auto& row : source.rows) {
    russian[row.id] = row.texts[1];
    if (!row.key.empty()) byKey[row.key] = row.texts[1];
  }
  const uint32_t used[] = {36,  37,  59,  68,  87,  88,  91,  92,  95,  96,  126, 127, 128, 130, 131,
                           135, 224, 229, 230, 245, 246, 278, 279, 280, 281, 347, 372, 373, 374, 375,
                           380, 381, 382, 383, 384, 428, 441, 448, 464, 473, 474, 513, 703, 707, 918};
  for (uint32_t id : used) EXPECT_FALSE(russian[id].empty()) << id;
  for (const char* key : {"MEMCARD_No_Card_Startup", "FRONTEND_InsertMic_1or2", "SONGSELECT_TitleSingleMicDuet",
                          "WIN32_Hardware_Accept", "SCORE_ScoreCategory7", "CREDITS_MUSIC"}) {
    EXPECT_FALSE(byKey[key].empty()) << key;
  }
}

// A keyboard player reads every prompt: the shipped texts name keys ("[Esc]"),
// never the pad's buttons, whose names mean nothing on a keyboard.
TEST(StringSourceTest, ShippedTextsNameKeysNotPadButtons) {
  string_tool::StringSource source;
  ASSERT_NO_FATAL_FAILURE(ReadShippedSource(source));
  // Press A and Press B end in a blank so that text such as Press Any is not taken for a button
  // name.
  const char* padButtonNames[] = {"Press Start", "«Старт»", "Press Select", "«Выбор»", "Press A ", "Press B "};
  for (const auto& row : source.rows) {
    for (const std::string& words : row.texts) {
      for (const char* name : padButtonNames) {
        EXPECT_EQ(words.find(name), std::string::npos) << row.id << ": " << words;
      }
    }
  }
}

}  // namespace
