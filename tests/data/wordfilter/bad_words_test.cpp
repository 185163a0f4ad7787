/*
 * Checks the name filter's word list: loading it from raw bytes, matching names against it,
 * surviving malformed UTF-8, the UTF-8 length helper, and loading through the file layer from a
 * temporary folder and from the shipped assets. FromBytes builds a list straight from a buffer,
 * while InitBadWords fills the list that the one-argument IsBadName reads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/bad_words.h"
#include "data/input_source.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

// This is prefixed to most inputs; the loader skips the first three bytes whatever they hold, as
// LoaderEdges shows.
const std::string kBom = "\xEF\xBB\xBF";

BadWords FromBytes(const std::string& bytes) {
  BadWords map;
  LoadBadWordsFromBytes(map, bytes.data(), bytes.size());
  return map;
}

TEST(BadWordsTest, NamesAgainstASmallList) {
  const std::string longWord(300, 'q');
  // The final word, last, has no separator after it and is not listed. The empty line between the
  // CR LF pairs adds no word.
  BadWords map = FromBytes(kBom + "abc\nFoo\tbar\r\n\r\n\xD0\xBA\xD0\xBE\xD1\x82\n" + longWord + "\nlast");
  // A listed word matches only where neither side touches a letter or underscore; dots, commas,
  // blanks and punctuation bound it. So x.abc is bad, while abcx, xabc and abc_ pass. ASCII case
  // is ignored.
  struct {
    const char* name;
    bool bad;
  } cases[] = {
      {"abc", true},
      {"ABC", true},
      {"x abc", true},
      {"x.abc", true},
      {"abc!", true},
      {"#abc#", true},
      {"a,b,abc", true},
      {"foo", true},
      {"BAR", true},
      {"x~bar", true},
      {"abcx", false},
      {"xabc", false},
      {"", false},
      {"..--!!", false},
      {"ab c", false},
      {"abc_", false},
      {"last", false},
      {"fo o", false},
      {"\xD0\xBA\xD0\xBE\xD1\x82", true},
      // Only A to Z are lower-cased: an upper-case Cyrillic word stays different.
      {"\xD0\x9A\xD0\x9E\xD0\xA2", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsBadName(map, c.name), c.bad) << c.name;
  EXPECT_TRUE(IsBadName(map, longWord));
  EXPECT_TRUE(IsBadName(map, "x " + longWord + " y"));
}

TEST(BadWordsTest, LoaderEdges) {
  // The signature is skipped whatever it holds; words split at TAB, LF, CR.
  EXPECT_TRUE(FromBytes("XYZabc\n").Contains("abc"));
  EXPECT_TRUE(FromBytes("\n\n\nabc\n").Contains("abc"));
  EXPECT_TRUE(FromBytes("").words.empty());
  // Input no longer than the signature gives an empty list, and so does a word with no separator
  // after it.
  EXPECT_TRUE(FromBytes("\xEF\xBB").words.empty());
  EXPECT_TRUE(FromBytes(kBom + "abc").words.empty());
  // Words are folded to lower case on loading and repeats are kept once, so a, A and a make one
  // entry.
  EXPECT_EQ(FromBytes(kBom + "a\tA\ra\n").words.size(), 1u);
  EXPECT_EQ(HashWord("a"), 0x9E377A1Au);
  EXPECT_EQ(HashWord("abc"), 0xFB515711u);
}

// In each case the loader must neither read past the buffer nor stop early: after a bad sequence,
// the word on the next line still loads.
TEST(BadWordsTest, MalformedUtf8NeitherOverreadsNorStalls) {
  struct {
    const char* label;
    std::string bytes;
    const char* listed;  // a word that must be listed, or null
  } cases[] = {
      {"lead of 4 at the end", kBom + "ab\n\xF0", "ab"},
      {"lead of 3 cut by a separator", kBom + "\xE2\x82\nok\n", "ok"},
      {"stray continuation bytes", kBom + "\x80\x80x\nok\n", "ok"},
      {"invalid lead bytes", kBom + "\xFF\xFE\n\xF8\x88\x80\x80\x80\nok\n", "ok"},
      {"nul inside", kBom + "a\0b\nok\n"s, "ok"},
      {"only a lead byte", kBom + "\xC3", nullptr},
  };
  for (const auto& c : cases) {
    // An exact-size heap copy, so reading past it is caught by the sanitizer.
    std::unique_ptr<char[]> exact(new char[c.bytes.size()]);
    std::memcpy(exact.get(), c.bytes.data(), c.bytes.size());
    BadWords map;
    LoadBadWordsFromBytes(map, exact.get(), c.bytes.size());
    if (c.listed) {
      EXPECT_TRUE(map.Contains(c.listed)) << c.label;
    }
  }
  // The malformed word keeps its bytes as they stand.
  EXPECT_TRUE(FromBytes(kBom + "\xE2\x82\n").Contains("\xE2\x82"));
}

TEST(BadWordsTest, SequenceLengths) {
  const struct {
    uint32_t codePoint;
    uint32_t length;
  } cases[] = {{0, 1},      {0x7F, 1},    {0x80, 2},     {0x7FF, 2},   {0x800, 3},
               {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4}, {0x110000, 0}};
  for (const auto& c : cases) EXPECT_EQ(Utf8SequenceLength(c.codePoint), c.length) << c.codePoint;
}

TEST(BadWordsTest, ListLoadsThroughTheFileLayer) {
  testing_support::TempDir dir;
  jynDisk::InitFileSystemAt(dir.path());
  // With no BadWordsutf8.bin under the root the list is empty; once the file is written, calling
  // InitBadWords again reloads the list from it.
  InitBadWords();
  EXPECT_FALSE(IsBadName("abc"));  // missing file: every name passes
  ASSERT_TRUE(dir.Write("BadWordsutf8.bin", kBom + "abc\r\n"));
  InitBadWords();
  EXPECT_TRUE(IsBadName("Abc"));
  jynDisk::ShutdownFileSystem();
}

TEST(BadWordsTest, ShippedListLoads) {
  testing_support::TempDir dir;
  jynDisk::InitFileSystemAt(LYRVAN_SOURCE_DIR "/assets");
  InitBadWords();
  EXPECT_TRUE(IsBadName("Zorbl"));
  EXPECT_TRUE(IsBadName("big.idiot"));
  EXPECT_FALSE(IsBadName("Player 1"));
  jynDisk::ShutdownFileSystem();
}

}  // namespace
