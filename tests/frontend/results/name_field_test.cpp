#include "frontend/results/name_field.h"

#include <gtest/gtest.h>

#include <string>

#include "data/bad_words.h"

using namespace Frontend;

namespace {

BadWords Words() {
  BadWords words;
  const std::string bytes = std::string("\xEF\xBB\xBF") + "ogre\n";
  LoadBadWordsFromBytes(words, bytes.data(), bytes.size());
  return words;
}

TEST(NameField, SetTextRefusesBadNames) {
  const BadWords words = Words();
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"Ana", "Ana"}, {"ogre", "-"}, {"big ogre", "-"}, {"ogres", "ogres"}, {"", " "}};
  for (const Case& c : cases) {
    NameField field(&words);
    field.SetText(c.in);
    EXPECT_EQ(field.GetText(), c.out) << c.in;
  }
}

TEST(NameField, EditingOperations) {
  const BadWords words = Words();
  struct Op {
    char what;  // u up, d down, l left, r right, x backspace, m mouse back, t typed
    const char* typed;
  };
  struct Case {
    const char* start;  // null: an emptied field
    std::vector<Op> ops;
    const char* expected;
  };
  const Case cases[] = {
      {"AB", {{'u', ""}}, "AC"},
      {"A", {{'d', ""}}, "\xD1\x9F"},                  // "A" first wraps to U+045F
      {"AB", {{'d', ""}, {'d', ""}}, "A "},            // later positions reach the space
      {"AB", {{'l', ""}, {'l', ""}, {'l', ""}}, "A"},  // Left never empties
      {"AB", {{'r', ""}}, "ABB"},
      {"ABCDEFGHIJKLMNO", {{'r', ""}}, "ABCDEFGHIJKLMNO"},
      {"A", {{'x', ""}, {'u', ""}}, "B"},  // emptied: Up starts at "A", then steps
      {"A", {{'x', ""}, {'r', ""}}, "A"},
      {"A", {{'x', ""}, {'d', ""}}, "\xD1\x9F"},
      {"A", {{'m', ""}}, "A"},  // a mouse Back keeps the first character
      {"AB", {{'m', ""}}, "A"},
      {"A", {{'x', ""}, {'t', " "}}, ""},  // a space into an empty field is ignored
      {"A", {{'t', " "}, {'t', "b"}}, "A b"},
      {"Og", {{'t', "r"}, {'t', "e"}}, "Ogr"},  // the letter that makes a bad name is dropped
      {"A", {{'t', "\xE2\x82\xAC"}}, "A-"},
  };
  for (const Case& c : cases) {
    NameField field(&words);
    field.SetText(c.start);
    for (const Op& op : c.ops) {
      switch (op.what) {
        case 'u':
          field.StepUp();
          break;
        case 'd':
          field.StepDown();
          break;
        case 'l':
          field.DropLast();
          break;
        case 'r':
          field.AddCopy(0.0f);
          break;
        case 'x':
          field.DeleteLast();
          break;
        case 'm':
          field.DeleteLast(true);
          break;
        case 't':
          field.AppendTyped(op.typed, 0.0f);
          break;
      }
    }
    EXPECT_EQ(field.GetText(), c.expected) << c.start;
  }
}

TEST(NameField, NothingIsAddedPastTheWidthLimit) {
  NameField field;
  field.SetText("W");
  field.AddCopy(kNameWidthLimit);
  field.AppendTyped("x", kNameWidthLimit);
  EXPECT_EQ(field.GetText(), "WWx");
  field.AddCopy(kNameWidthLimit + 0.5f);
  field.AppendTyped("y", kNameWidthLimit + 0.5f);
  EXPECT_EQ(field.GetText(), "WWx");
}

TEST(NameField, AcceptRefusesABadNameAndFillsAnEmptyOne) {
  const BadWords words = Words();
  NameField field(&words);
  field.SetText("A");
  field.DeleteLast();
  ASSERT_TRUE(field.IsEmpty());
  EXPECT_TRUE(field.Accept());
  EXPECT_EQ(field.GetText(), "-");

  // Built letter by letter with the arrows, the bad name is only caught on Accept.
  NameField stepped(&words);
  stepped.SetText("ogr");
  stepped.AddCopy(0.0f);
  for (int i = 0; i < 8; ++i) stepped.StepDown();  // "r" down to "j"... then on to "e"
  ASSERT_EQ(stepped.GetText(), "ogrj");
  for (int i = 0; i < 5; ++i) stepped.StepDown();
  ASSERT_EQ(stepped.GetText(), "ogre");
  EXPECT_FALSE(stepped.Accept());
  EXPECT_EQ(stepped.GetText(), "-");
  EXPECT_TRUE(stepped.Accept());
}

}  // namespace
