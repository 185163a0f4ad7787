// NameField: the editing rules of the high-score name field, without its
// scene. Up to 15 characters, each an index into the name character table:
// stepped with the arrows, added by copying the previous one, typed, or
// deleted; a name the word filter refuses becomes "-". The screen measures
// the text and hands the width in, and shows the arrows as IsEmpty says.
//
// Borrows the word list (null: the process-wide list). Main thread only.
#pragma once

#include <string>

#include "frontend/results/name_characters.h"

class BadWords;

namespace Frontend {

constexpr float kNameWidthLimit = 450.0f;  // layout units

class NameField {
 public:
  explicit NameField(const BadWords* words = nullptr) : words_(words) {}

  // Loads a name (a bad one shows as "-").
  void SetText(const char* utf8, size_t maxBytes = kPlayerNameBytes);
  std::string GetText() const;
  bool IsEmpty() const { return name_.lastIndex < 0; }
  int GetLastIndex() const { return name_.lastIndex; }

  // The character at the last index steps through the pickable characters.
  void StepUp();
  void StepDown();
  // Left: drops the last character but never the first.
  void DropLast();
  // Right: one more character, a copy of the one before, while the field has
  // room and its text measures at most kNameWidthLimit.
  void AddCopy(float measuredWidth);
  // Accept: false while the field shows a refused (or empty) name as "-"
  // and editing goes on; true when the name stands.
  bool Accept();
  // Typed text after the last character; a leading space and a text that
  // makes the name bad are dropped.
  void AppendTyped(const std::string& utf8, float measuredWidth);
  // Backspace; a Back from the mouse keeps the first character.
  void DeleteLast(bool fromMouse = false);

 private:
  bool IsBad(const std::string& text) const;
  void SetReplacement();
  void StartIfEmpty();

  const BadWords* words_;
  NameSlots name_;
};

}  // namespace Frontend
