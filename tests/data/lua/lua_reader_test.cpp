/*
 * Exercises the settings reader and the XML loader through the file layer, which each test roots
 * at a fresh temporary directory. Scripts are written to disk and loaded with LoadLuaFile, or run
 * from memory with RunBuffer. They are then read back by pushing a global table, reading its
 * fields and popping, with the stack depth checked at each step. Other tests check which library
 * functions a script can see, that the Lua state's memory comes from the program allocator, and
 * that XML documents with too many attributes on one element or too deep a nesting are refused
 * with one printed line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

extern "C" {
#include <lua.h>
}

#include "app/memory.h"
#include "data/input_source.h"
#include "data/lua_table_reader.h"
#include "data/xml_document.h"
#include "support/temp_dir.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class ScriptTest : public testing::Test {
 protected:
  // InitFileSystemAt must run before any load so that names like Config.lua resolve inside dir;
  // TearDown shuts the layer down before the dir member is destroyed.
  void SetUp() override { jynDisk::InitFileSystemAt(dir.path()); }
  void TearDown() override { jynDisk::ShutdownFileSystem(); }
  testing_support::TempDir dir;
};

// What the settings readers do with a script: each case is one file content
// and what the reads give, with the stack depth and messages afterwards.
struct ScriptCase {
  const char* label;
  const char* script;  // null: no file at all
  bool exists;         // GlobalExists("Config")
  bool pushedIsTable;
  bool hasVolume;
  float volume;
  const char* name;  // GetFieldString("name"), null for none
  bool flag;
  bool hasInner;
  float innerFirst;     // Config.inner[1].x
  const char* printed;  // everything the load and the reads print
};

// Each case rewrites the same file and builds a fresh reader, so no Lua state carries over between
// cases. Reads that find nothing or the wrong type give 0, null or false without printing. flag =
// 0 reads as true because only nil and false are false in Lua, and a number name comes back as its
// text.
TEST_F(ScriptTest, SettingsPatternOverScriptsGoodAndBad) {
  const ScriptCase cases[] = {
      {"missing file", nullptr, false, false, false, 0, nullptr, false, false, 0, "failed to find Config.lua\n"},
      {"empty file", "", false, false, false, 0, nullptr, false, false, 0, ""},
      {"syntax error", "Config = { volume = 3,, }", false, false, false, 0, nullptr, false, false, 0,
       "Lua error: Config.lua:1: unexpected symbol near ','\n"},
      {"runtime error keeps earlier globals", "Config = { volume = 2 }\nerror('late')", true, true, true, 2, nullptr,
       false, false, 0, "Lua error: Config.lua:2: late\n"},
      {"global is a number", "Config = 5", true, false, false, 0, nullptr, false, false, 0, ""},
      {"global is a string", "Config = 'abc'", true, false, false, 0, nullptr, false, false, 0, ""},
      {"missing keys", "Config = {}", true, true, false, 0, nullptr, false, false, 0, ""},
      {"wrong types", "Config = { volume = 'loud', name = true, flag = 0, inner = 7 }", true, true, true, 0, nullptr,
       true, false, 0, ""},
      {"numeric text and number name", "Config = { volume = '0.25', name = 12, flag = false }", true, true, true, 0.25f,
       "12", false, false, 0, ""},
      {"nested table", "Config = { volume = 1.5, name = 'me', flag = true, inner = { { x = 4 }, 5 } }", true, true,
       true, 1.5f, "me", true, true, 4, ""},
      {"endless loop is stopped", "Config = { volume = 2 }\nwhile true do end", true, true, true, 2, nullptr, false,
       false, 0, "Lua error: Config.lua:2: script runs too long\n"},
      {"metatable cannot raise", "Config = setmetatable({}, { __index = function() error('no') end })", true, true,
       false, 0, nullptr, false, false, 0, ""},
      {"volume beyond float", "Config = { volume = 1e300 }", true, true, true, std::numeric_limits<float>::infinity(),
       nullptr, false, false, 0, ""},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.script) {
      ASSERT_TRUE(dir.Write("Config.lua", c.script));
    } else {
      // Clears any Config.lua written before, so this case finds no file at all.
      std::remove(dir.File("Config.lua").c_str());
    }
    LuaTableReader reader;
    CaptureStdout();
    LoadLuaFile(reader, "Config.lua");
    // Whether the load succeeds or fails, it must leave the stack empty.
    EXPECT_EQ(reader.StackDepth(), 0);
    EXPECT_EQ(reader.GlobalExists("Config"), c.exists);
    // PushGlobal returns false exactly when Config is a table, and it pushes one value in every
    // case, as the depth check after it shows.
    EXPECT_EQ(reader.PushGlobal("Config"), !c.pushedIsTable);
    EXPECT_EQ(reader.StackDepth(), 1);
    EXPECT_EQ(reader.FieldExists("volume"), c.hasVolume);
    EXPECT_FLOAT_EQ(reader.GetFieldFloat("volume"), c.volume);
    const char* name = reader.GetFieldString("name");
    if (c.name) {
      ASSERT_NE(name, nullptr);
      EXPECT_STREQ(name, c.name);
    } else {
      EXPECT_EQ(name, nullptr);
    }
    EXPECT_EQ(reader.GetFieldBool("flag"), c.flag);
    EXPECT_EQ(reader.StackDepth(), 1);
    // Depth walk: 2 after the inner table, 3 after element 1, back to 2 on Pop. The two refused
    // PushIndexTable calls push nothing, so one more Pop returns to 1.
    bool inner = reader.PushFieldTable("inner");
    EXPECT_EQ(inner, c.hasInner);
    if (inner) {
      EXPECT_EQ(reader.StackDepth(), 2);
      ASSERT_TRUE(reader.PushIndexTable(0));  // Lua element 1
      EXPECT_FLOAT_EQ(reader.GetFieldFloat("x"), c.innerFirst);
      reader.Pop();
      EXPECT_FALSE(reader.PushIndexTable(1));  // element 2 is a number
      EXPECT_FALSE(reader.PushIndexTable(5));
      reader.Pop();
    } else {
      // With no inner table pushed, Config itself is indexed, and no case has a table as its first
      // element.
      EXPECT_FALSE(reader.PushIndexTable(0));
    }
    EXPECT_EQ(reader.StackDepth(), 1);
    reader.Pop();
    EXPECT_EQ(reader.StackDepth(), 0);
    EXPECT_EQ(GetCapturedStdout(), c.printed);
    // Close is called twice, so the test also covers closing a reader that is already closed.
    reader.Close();
    reader.Close();
  }
}

// Popping an empty stack prints one line and leaves the depth at 0, and the next push and reads
// behave normally. An empty buffer of length 0 counts as a successful run.
TEST_F(ScriptTest, UnbalancedSequenceReportsOnceAndReadsCarryOn) {
  LuaTableReader reader;
  std::string script = "T = { a = 1 }";
  EXPECT_TRUE(reader.RunBuffer("", 0, "empty"));
  ASSERT_TRUE(reader.RunBuffer(script.data(), script.size(), "t"));
  CaptureStdout();
  reader.Pop();  // nothing pushed
  EXPECT_EQ(GetCapturedStdout(), "Lua stack error\n");
  EXPECT_EQ(reader.StackDepth(), 0);
  reader.PushGlobal("T");
  EXPECT_FLOAT_EQ(reader.GetFieldFloat("a"), 1.0f);
  EXPECT_FLOAT_EQ(reader.GetGlobalFloat("missing"), 0.0f);
}

// GetFieldString turns numbers into text. Both returned pointers must stay valid while the table
// is pushed, across a script that makes 2,000 throwaway strings and a full collection run from C.
TEST_F(ScriptTest, ConvertedNumberTextSurvivesACollection) {
  LuaTableReader reader;
  std::string script = "T = { n = 3.5, m = 12 }";
  ASSERT_TRUE(reader.RunBuffer(script.data(), script.size(), "t"));
  reader.PushGlobal("T");
  // Both texts live as long as their table, not only until the next read.
  const char* text = reader.GetFieldString("n");
  const char* second = reader.GetFieldString("m");
  std::string garbage = "for i = 1, 2000 do local s = tostring(i) .. 'x' end";
  ASSERT_TRUE(reader.RunBuffer(garbage.data(), garbage.size(), "g"));
  lua_gc(reader.State(), LUA_GCCOLLECT, 0);  // scripts cannot ask for a collection
  EXPECT_STREQ(text, "3.5");
  EXPECT_STREQ(second, "12");
  reader.Pop();
}

// The script fills 100,000 slots with strings of 0 to 49 bytes (i % 50), then clears every slot.
// After a full collection the count read back must be 0.
TEST_F(ScriptTest, AllocatorGrowsAndShrinksLargeTables) {
  LuaTableReader reader;
  std::string script =
      "local t = {} for i = 1, 100000 do t[i] = string.rep('x', i % 50) end "
      "for i = 1, 100000 do t[i] = nil end Done = { count = #t }";
  ASSERT_TRUE(reader.RunBuffer(script.data(), script.size(), "alloc"));
  lua_gc(reader.State(), LUA_GCCOLLECT, 0);
  reader.PushGlobal("Done");
  EXPECT_FLOAT_EQ(reader.GetFieldFloat("count"), 0.0f);
  reader.Pop();
}

// A settings script sees plain data functions only: nothing that loads code,
// reaches the process, runs finalisers, catches the runaway stop or runs
// unbounded inside one call.
TEST_F(ScriptTest, SettingsScriptsSeeOnlyTheDataFunctions) {
  // Each expression is checked in a fresh reader by storing whether it is nil. A missing field
  // reads as nil, so string.find is checked twice: through the string table and through a string's
  // own methods.
  const struct {
    const char* expression;
    bool present;
  } cases[] = {
      {"pairs", true},
      {"tonumber", true},
      {"setmetatable", true},
      {"string.format", true},
      {"string.rep", true},
      {"('x').upper", true},
      {"math.floor", true},
      {"math.huge", true},
      {"debug", false},
      {"io", false},
      {"os", false},
      {"package", false},
      {"require", false},
      {"coroutine", false},
      {"table", false},
      {"load", false},
      {"loadstring", false},
      {"dofile", false},
      {"loadfile", false},
      {"newproxy", false},
      {"collectgarbage", false},
      {"gcinfo", false},
      {"setfenv", false},
      {"getfenv", false},
      {"pcall", false},
      {"xpcall", false},
      {"print", false},
      {"string.find", false},
      {"string.match", false},
      {"string.gmatch", false},
      {"string.gsub", false},
      {"string.dump", false},
      {"('x').find", false},
      {"math.random", false},
      {"math.randomseed", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    LuaTableReader reader;
    std::string script = std::string("Libs = { present = ") + c.expression + " ~= nil }";
    ASSERT_TRUE(reader.RunBuffer(script.data(), script.size(), "libs"));
    reader.PushGlobal("Libs");
    EXPECT_EQ(reader.GetFieldBool("present"), c.present);
    reader.Pop();
  }
}

// LiveBlocks counts the blocks TheAllocator holds. Building the reader must raise the count, and
// Close must bring it back to exactly the earlier value.
TEST_F(ScriptTest, StateLivesInTheProgramAllocatorAndIsFreedOnClose) {
  uint32_t before = TheAllocator().LiveBlocks();
  LuaTableReader reader;
  EXPECT_GT(TheAllocator().LiveBlocks(), before);
  reader.Close();
  EXPECT_EQ(TheAllocator().LiveBlocks(), before);
}

// Files are named relative to dir and read through the file layer. A truncated document returns
// false; a missing one prints a not-found line and leaves no root element.
TEST_F(ScriptTest, XmlDocumentsParseFromTheFileLayerAndBadOnesStayEmptyOrPartial) {
  ASSERT_TRUE(dir.Write("good.xml", "<content><song id=\"3\"/></content>"));
  ASSERT_TRUE(dir.Write("bad.xml", "<content><song id=\"3\"/><broken"));
  {
    XmlDocument doc;
    EXPECT_TRUE(LoadXmlDocument("good.xml", doc));
    ASSERT_NE(doc.RootElement(), nullptr);
    ASSERT_NE(doc.RootElement()->FirstChildElement("song"), nullptr);
    EXPECT_STREQ(doc.RootElement()->FirstChildElement("song")->Attribute("id"), "3");
  }
  {
    XmlDocument doc;
    EXPECT_FALSE(LoadXmlDocument("bad.xml", doc));
  }
  {
    XmlDocument doc;
    CaptureStdout();
    EXPECT_FALSE(LoadXmlDocument("missing.xml", doc));
    EXPECT_EQ(GetCapturedStdout(), "failed to find missing.xml\n");
    EXPECT_EQ(doc.RootElement(), nullptr);
  }
}

// tinyxml2 compares each new attribute of an element with every earlier one:
// a 1 MB catalogue of 105,418 attributes on one element took two minutes to
// parse. Elements are counted before the parser runs; one with more than
// kMaxXmlAttributes refuses the document with one line naming it and the line.
TEST_F(ScriptTest, AnElementOfTooManyAttributesIsRefusedBeforeTheParse) {
  // Attribute names of letters only, so 105,418 of them fit in 1 MB.
  auto element = [](size_t attributes) {
    // Attribute names are the base-26 digits of i + 1 written lowest first, so every name is
    // distinct: i = 0 gives "b", i = 24 gives "z" and i = 25 gives "ab".
    std::string text = "<e";
    for (size_t i = 0; i < attributes; ++i) {
      text += ' ';
      for (size_t n = i + 1; n > 0; n /= 26) text += static_cast<char>('a' + n % 26);
      text += "=''";
    }
    return text + "/>";
  };
  // The only real attributes here are on r and on the last element, which has exactly the allowed
  // number. Every other '=' sits in a declaration, a value, text, a comment or CDATA, so the count
  // must skip them all and return 0.
  std::string equalsEverywhere = "<?xml a=b c=d?>\n<r v=\"=====\" w='= = ='>";
  for (int i = 0; i < 100; ++i) equalsEverywhere += "x = y ";
  equalsEverywhere += "<!-- = = = = -->\n<![CDATA[= = = =]]>" + element(kMaxXmlAttributes) + "</r>";
  const struct {
    const char* label;
    std::string text;
    int refusedLine;  // 0: parses
  } cases[] = {
      {"105,418 attributes in 1 MB", "<r>" + element(105418) + "</r>", 1},
      {"as many as allowed", "<r>" + element(kMaxXmlAttributes) + "</r>", 0},
      {"one more", "<r>" + element(kMaxXmlAttributes + 1) + "</r>", 1},
      {"on the third line", "<r>\n<a/>\n" + element(kMaxXmlAttributes + 1) + "\n</r>", 3},
      {"after a value over two lines", "<r b=\"x\ny\">\n" + element(500) + "</r>", 3},
      {"= in values, text, comments, CDATA and declarations", equalsEverywhere, 0},
      {"after a quoted >", "<r a=\">\">" + element(kMaxXmlAttributes + 1) + "</r>", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The result is the line of the first element over the limit, or 0. A newline inside an
    // attribute value counts toward that line, as the two-line value case shows.
    EXPECT_EQ(FindCrowdedXmlElement(c.text.data(), c.text.size()), c.refusedLine);
    // Texts larger than kXmlFile.maxBytes are not loaded and are checked by the counting function
    // alone.
    if (c.text.size() > jynDisk::kXmlFile.maxBytes) continue;
    ASSERT_TRUE(dir.Write("n.xml", c.text));
    XmlDocument doc;
    CaptureStdout();
    const bool parsed = LoadXmlDocument("n.xml", doc);
    const std::string out = GetCapturedStdout();
    if (c.refusedLine == 0) {
      EXPECT_TRUE(parsed) << out;
      EXPECT_EQ(out, "");
      continue;
    }
    EXPECT_FALSE(parsed);
    EXPECT_EQ(doc.RootElement(), nullptr);
    EXPECT_EQ(out, "XML file n.xml refused: the element on line " + std::to_string(c.refusedLine) + " has more than " +
                       std::to_string(kMaxXmlAttributes) + " attributes\n");
  }
  // A document as large as the file layer lets through, every byte of it one
  // element's attributes, is one the test reads.
  EXPECT_LE(cases[0].text.size(), jynDisk::kXmlFile.maxBytes);
}

// Element text is read as the game's files were always read: blanks
// collapsed, entities and UTF-8 kept; attribute values exactly as written.
TEST_F(ScriptTest, XmlTextCollapsesBlanksAndAttributesKeepThem) {
  ASSERT_TRUE(dir.Write("t.xml", "<t><n a=\"  x  y \">  la \n\t la  </n><n>&amp;&#x41F;\xD0\xB0</n><n>   </n></t>"));
  XmlDocument doc;
  ASSERT_TRUE(LoadXmlDocument("t.xml", doc));
  const XmlElement* n = doc.RootElement()->FirstChildElement("n");
  ASSERT_NE(n, nullptr);
  EXPECT_STREQ(n->GetText(), "la la");
  EXPECT_STREQ(n->Attribute("a"), "  x  y ");
  n = n->NextSiblingElement("n");
  EXPECT_STREQ(n->GetText(), "&\xD0\x9F\xD0\xB0");
  n = n->NextSiblingElement("n");
  EXPECT_EQ(n->GetText(), nullptr);
}

// The parser descends once per nested element; a damaged file of endless
// opening tags must be refused before it exhausts the stack.
TEST_F(ScriptTest, DeeplyNestedXmlIsRefusedWithoutCrashing) {
  // nested(d) wraps d levels of n elements, giving a depth of exactly d.
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text = "<n>" + text + "</n>";
    return text;
  };
  // endless is 300,000 opening tags with no closing ones. siblings holds 10,000 elements directly
  // under r: many elements, but none of them deep.
  std::string endless, siblings = "<r>";
  for (int i = 0; i < 300000; ++i) endless += "<a>";
  for (int i = 0; i < 5000; ++i) siblings += "<note t=\"1\"/><p>x</p>";
  siblings += "</r>";
  const char* kTooDeep = "n.xml is nested too deeply";
  const struct {
    const char* label;
    std::string text;
    bool parses;
    const char* message;  // expected in the output when refused; null: any
  } cases[] = {
      {"endless opening tags", endless, false, kTooDeep},
      {"just within the depth limit", nested(kMaxXmlDepth - 1), true, nullptr},
      {"just beyond the depth limit", nested(kMaxXmlDepth + 1), false, kTooDeep},
      {"thousands of siblings", siblings, true, nullptr},
      {"quoted > and comments", "<a x = \">\"><!-- <b> <c> --><d/><e y='/>'></e></a>", true, nullptr},
      {"stray quote before endless tags", "<a '>" + endless, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(dir.Write("n.xml", c.text));
    XmlDocument doc;
    CaptureStdout();
    EXPECT_EQ(LoadXmlDocument("n.xml", doc), c.parses);
    std::string out = GetCapturedStdout();
    if (c.parses) {
      EXPECT_NE(doc.RootElement(), nullptr);
    } else {
      EXPECT_EQ(doc.RootElement(), nullptr);
      // The depth message is matched only where a case names one; the stray-quote case accepts any
      // output, so long as the document is refused.
      if (c.message) EXPECT_THAT(out, testing::HasSubstr(c.message));
    }
  }
}

}  // namespace
