/*
 * Keeps the name being entered as table indices in name_, where lastIndex -1 means empty. Every
 * edit works on the slot at lastIndex or the one after it. Each path that takes in whole text
 * (SetText, AppendTyped, Accept) runs the encoded name past the word filter. A refused name falls
 * back to the lone replacement character, or to the name as it was before.
 */
#include "frontend/results/name_field.h"

#include "data/bad_words.h"
#include "frontend/results/table_scroll.h"

namespace Frontend {

namespace {
// Index 1 of the table, the first character an empty field gets when it is stepped or extended.
constexpr int kFirstLetter = 1;  // "A"
}

bool NameField::IsBad(const std::string& text) const { return words_ ? IsBadName(*words_, text) : IsBadName(text); }

void NameField::SetReplacement() {
  name_ = NameSlots();
  name_.slots[0] = kNameReplacement;
  name_.lastIndex = 0;
}

void NameField::SetText(const char* utf8, size_t maxBytes) {
  name_ = DecodeName(utf8, maxBytes);
  if (IsBad(GetText())) SetReplacement();
}

std::string NameField::GetText() const { return name_.lastIndex < 0 ? std::string() : EncodeName(name_); }

void NameField::StartIfEmpty() {
  if (name_.lastIndex >= 0) return;
  name_ = NameSlots();
  name_.slots[0] = kFirstLetter;
  name_.lastIndex = 0;
}

void NameField::StepUp() {
  StartIfEmpty();
  int& c = name_.slots[name_.lastIndex];
  c = StepNameCharacterUp(c, name_.lastIndex == 0);
}

void NameField::StepDown() {
  StartIfEmpty();
  int& c = name_.slots[name_.lastIndex];
  c = StepNameCharacterDown(c, name_.lastIndex == 0);
}

void NameField::DropLast() {
  if (name_.lastIndex < 1) return;
  name_.slots[name_.lastIndex--] = kNameSpace;
}

void NameField::AddCopy(float measuredWidth) {
  // At lastIndex 14 the field already holds kNameMaxCharacters, so nothing is added. On an empty
  // field the press only starts it at kFirstLetter.
  if (name_.lastIndex >= kNameMaxCharacters - 1 || measuredWidth > kNameWidthLimit) return;
  if (name_.lastIndex < 0) {
    StartIfEmpty();
    return;
  }
  name_.slots[name_.lastIndex + 1] = name_.slots[name_.lastIndex];
  ++name_.lastIndex;
}

bool NameField::Accept() {
  if (name_.lastIndex < 0) {
    SetReplacement();
    return true;  // the field now holds "-"; accepting goes on as for any name
  }
  if (IsBad(GetText())) {
    SetReplacement();
    return false;
  }
  return true;
}

void NameField::AppendTyped(const std::string& utf8, float measuredWidth) {
  if (utf8.empty() || measuredWidth > kNameWidthLimit) return;
  if (name_.lastIndex < 0 && utf8[0] == ' ') return;
  // Kept whole so that a refused result restores both the slots and lastIndex exactly.
  const NameSlots before = name_;
  const NameSlots typed = DecodeName(utf8.c_str(), utf8.size());
  // Appends the decoded characters, trailing spaces included, until slot 14 is filled, and drops
  // the rest. For example, lastIndex 12 with "abc" adds "a" and "b" and stops at 14.
  for (int i = 0; i < typed.decoded && name_.lastIndex < kNameMaxCharacters - 1; ++i)
    name_.slots[++name_.lastIndex] = typed.slots[i];
  if (IsBad(GetText())) name_ = before;
}

void NameField::DeleteLast(bool fromMouse) {
  if (name_.lastIndex < 0) return;
  if (fromMouse && name_.lastIndex == 0) return;
  name_.slots[name_.lastIndex--] = kNameSpace;
}

}  // namespace Frontend
