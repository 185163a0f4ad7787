// The on-screen keyboard: hands the characters typed on the PC keyboard to a
// text-entry screen, one character per call, in the order they were typed.
//
// While it is open, the window's text input appends every typed character to
// the typed queue it was made over (the shell's, app/shell.h); GetText takes
// them out one by one, so fast typing loses none. Whoever makes the frontend
// makes one and lends it to the screens (ScreenServices::keyboard). Main
// thread only.
#pragma once

#include <cstddef>

struct TypedText;

namespace Frontend {

class OnScreenKeyboard {
 public:
  // Bytes a character is handed over in, with its terminator.
  static constexpr size_t kTextBytes = 4;

  // typed: borrowed, outliving the keyboard; null: nothing is ever typed.
  explicit OnScreenKeyboard(TypedText* typed) : typed_(typed) {}
  virtual ~OnScreenKeyboard() = default;
  // False when a keyboard is open already. Typed characters are kept from
  // the opening on and forgotten at the closing.
  virtual bool Open();
  virtual void Close();
  // Takes the first typed character into destination (kTextBytes bytes) as
  // UTF-8 with its terminator. A character too long for it is taken and
  // dropped. The destination is always terminated; true when it received a
  // character.
  virtual bool GetText(char* destination);
  // Sets and returns whether typed characters wait.
  virtual bool HasText(bool* hasText);
  bool IsOpen() const { return open_; }

 private:
  TypedText* typed_;
  bool open_ = false;
};

}  // namespace Frontend
