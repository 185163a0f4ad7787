// ScrollingGenericMenu: four rows of a longer list of strings, with an up and
// a down arrow. Its items are six: rows 0..3, the down arrow (4) and the up
// arrow (5). A menu named M finds "M_Scroll_Button_1".."_4" and
// "M_Scroll_Text_1".."_4" for its rows, "M_Scroll_Down" and "M_Scroll_Up" for
// the arrows, a highlight per player ("M_Scroll_HLButton_P1", "_P2") and per
// arrow ("M_Scroll_HLButton_Dn", "_Up"), and "M_Scroll_UpHL".
//
// Choosing a row tells the choice callback which row; choosing an arrow
// scrolls. Main thread only; as LyrvanGenericMenu for what it borrows.
#pragma once

#include <string>
#include <vector>

#include "frontend/generic_menu.h"

namespace glScene {
class Text;
}

namespace Frontend {

class ScrollingGenericMenu : public LyrvanGenericMenu {
 public:
  using ChoiceCallback = void (*)(void* context, int row);

  static constexpr int kRows = 4;
  static constexpr int kDownArrow = 4;
  static constexpr int kUpArrow = 5;
  static constexpr int kDefaultCapacity = 8;

  ScrollingGenericMenu(std::string name, GenericMenuWorld world);

  void Update(float dt) override;
  void Reset(bool playSound) override;
  void MoveSelection(int step) override;
  void BuildButtons() override;
  void MoveHighlightTo(int item) override;

  void SetItems(const std::vector<std::string>& entries);
  // Appends while below the capacity, and scrolls to show it.
  void AddEntry(const std::string& entry);
  // Removes the entry of that row (absolute: of that entry index).
  void RemoveEntry(int index, bool absolute);
  void Scroll(int delta);
  // Accept on the selection: a row goes to the callback, an arrow scrolls.
  void Choose();

  void SetChoiceCallback(ChoiceCallback callback, void* context) {
    choice_ = callback;
    choiceContext_ = context;
  }
  void SetCapacity(int capacity) { capacity_ = capacity; }
  const std::vector<std::string>& GetEntries() const { return entries_; }
  int GetFirstVisible() const { return firstVisible_; }
  // The text a row shows.
  std::string GetRowText(int row) const;

 private:
  void Refresh();

  std::vector<std::string> entries_;
  int visibleRows_ = 0;
  int firstVisible_ = 0;
  int capacity_ = kDefaultCapacity;
  glScene::Node* rowButtons_[kRows] = {};
  glScene::Text* rowTexts_[kRows] = {};
  glScene::Node* playerHighlights_[2] = {};
  glScene::Node* upHighlight_ = nullptr;
  glScene::Node* downHighlight_ = nullptr;
  glScene::Node* upGlow_ = nullptr;
  int player_ = 0;
  ChoiceCallback choice_ = nullptr;
  void* choiceContext_ = nullptr;
};

}  // namespace Frontend
