#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/shell.h"
#include "frontend/on_screen_keyboard.h"
#include "frontend/utf8_text.h"

namespace {

TEST(Utf8Cut, EndsOnAWholeCharacter) {
  const std::string cyrillic = "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F";  // five two-byte letters
  const std::string note = "\xE2\x99\xAA";                                  // three bytes
  const std::string emoji = "\xF0\x9F\x8E\xA4";                             // four bytes
  struct Case {
    std::string text;
    size_t max;
    std::string cut;
  } cases[] = {
      {"abc", 329, "abc"},
      {"abcdef", 3, "abc"},
      {cyrillic, 5, cyrillic.substr(0, 4)},  // never half a letter
      {cyrillic, 4, cyrillic.substr(0, 4)},
      {"a" + note, 3, "a"},
      {"ab" + emoji, 5, "ab"},
      {"ab" + emoji, 6, "ab" + emoji},
      {"\xD0", 5, "\xD0"},           // a stray lead byte counts as one character
      {"\x80\x80z", 2, "\x80\x80"},  // so do stray continuation bytes
      {"", 10, ""},
      {"abc", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Frontend::CutToWholeCharacters(c.text, c.max), c.cut);
  }
}

TEST(Utf8Cut, ALongBoxTextOfTwoByteLettersStaysWhole) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "\xD0\xB6";  // 400 bytes
  const std::string cut = Frontend::CutToWholeCharacters(text, 329);
  EXPECT_EQ(cut.size(), 328u);
  EXPECT_EQ(cut, text.substr(0, 328));
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetShellState(); }
  void TearDown() override {
    keyboard.Close();
    ResetShellState();
  }
  // What the window's text input does with one event's text.
  void Type(const std::string& text) {
    if (GetTypedText().queueOpen) GetTypedText().queue += text;
  }
  // GetText once: (received, text).
  std::pair<bool, std::string> Take() {
    char destination[Frontend::OnScreenKeyboard::kTextBytes];
    std::memset(destination, 'X', sizeof destination);
    const bool got = keyboard.GetText(destination);
    EXPECT_NE(std::memchr(destination, '\0', sizeof destination), nullptr) << "destination left unterminated";
    return {got, std::string(destination, strnlen(destination, sizeof destination))};
  }

  Frontend::OnScreenKeyboard keyboard{&GetTypedText()};
};

TEST_F(KeyboardTest, EveryCharacterTypedArrivesInOrderOnePerCall) {
  ASSERT_TRUE(keyboard.Open());
  EXPECT_FALSE(keyboard.Open());  // one keyboard at a time
  Type("ab");                     // two characters within one frame
  Type("\xD0\xAF");
  bool has = false;
  EXPECT_TRUE(keyboard.HasText(&has));
  EXPECT_TRUE(has);
  const std::vector<std::pair<bool, std::string>> expected = {
      {true, "a"}, {true, "b"}, {true, "\xD0\xAF"}, {false, ""}};
  for (const auto& e : expected) EXPECT_EQ(Take(), e);
  EXPECT_FALSE(keyboard.HasText(&has));
  EXPECT_FALSE(has);
}

TEST_F(KeyboardTest, ACharacterTooLongForTheDestinationIsDroppedAndTheResultStaysTerminated) {
  ASSERT_TRUE(keyboard.Open());
  Type("\xF0\x9F\x8E\xA4z");  // a four-byte character, then z
  Type("\xE2\x99\xAA");       // three bytes fit with the terminator
  Type("\xFF");               // not UTF-8: one byte, handed over as it is
  EXPECT_EQ(Take(), (std::pair<bool, std::string>{false, ""}));
  EXPECT_EQ(Take(), (std::pair<bool, std::string>{true, "z"}));
  EXPECT_EQ(Take(), (std::pair<bool, std::string>{true, "\xE2\x99\xAA"}));
  EXPECT_EQ(Take(), (std::pair<bool, std::string>{true, "\xFF"}));
  EXPECT_FALSE(keyboard.GetText(nullptr));
}

TEST_F(KeyboardTest, TypingIsKeptOnlyWhileTheKeyboardIsOpen) {
  Type("early");
  ASSERT_TRUE(keyboard.Open());
  EXPECT_EQ(Take(), (std::pair<bool, std::string>{false, ""}));
  Type("x");
  keyboard.Close();
  Type("late");
  ASSERT_TRUE(keyboard.Open());
  EXPECT_EQ(Take(), (std::pair<bool, std::string>{false, ""}));
}

}  // namespace
