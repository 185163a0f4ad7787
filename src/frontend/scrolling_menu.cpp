/*
 * Shows a window of kRows rows over entries_, where firstVisible_ is the entry on the top row.
 * Buttons below kRows are the rows, and the two extra buttons are the scroll arrows. BuildButtons
 * binds these buttons, the highlights and the row texts to scene nodes named after the menu. Every
 * change to entries_ or firstVisible_ ends in Refresh, which rewrites the row texts and enabled
 * flags. Update tints the arrow highlights while the pad's Up or Down is held.
 */
#include "frontend/scrolling_menu.h"

#include <algorithm>

#include "app/pad.h"
#include "scene/component.h"
#include "scene/scene.h"

namespace Frontend {

namespace {
constexpr uint32_t kClearWhite = 0xFFFFFF00u;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
}  // namespace

ScrollingGenericMenu::ScrollingGenericMenu(std::string name, GenericMenuWorld world)
    : LyrvanGenericMenu(std::move(name), std::move(world)) {
  // The two buttons beyond the rows are the down and up arrows, which Choose handles as scrolling.
  for (int i = 0; i < kRows + 2; ++i) AddButton();
}

void ScrollingGenericMenu::BuildButtons() {
  LyrvanGenericMenu::BuildButtons();
  // Pointers are cleared before the scene check, so a build without a scene keeps none from an
  // earlier scene.
  for (auto*& node : rowButtons_) node = nullptr;
  for (auto*& text : rowTexts_) text = nullptr;
  playerHighlights_[0] = playerHighlights_[1] = upHighlight_ = downHighlight_ = upGlow_ = nullptr;
  if (!scene_) return;
  auto find = [this](const std::string& suffix) { return scene_->FindComponentAs<glScene::Node>(name_ + suffix); };
  for (int r = 0; r < kRows; ++r) {
    // Suffixes count from 1: row 0 looks up name_ + "_Scroll_Button_1".
    const std::string row = std::to_string(r + 1);
    rowButtons_[r] = find("_Scroll_Button_" + row);
    rowTexts_[r] = scene_->FindComponentAs<glScene::Text>(name_ + "_Scroll_Text_" + row);
    glSceneButtonMenuItem* item = ButtonAt(r);
    item->SetButtonNode(rowButtons_[r]);
    if (rowButtons_[r]) item->FitHitBox(*rowButtons_[r], 1.0f, 1.0f);
  }
  ButtonAt(kDownArrow)->SetButtonNode(find("_Scroll_Down"));
  ButtonAt(kUpArrow)->SetButtonNode(find("_Scroll_Up"));
  for (int arrow : {kDownArrow, kUpArrow})
    if (glScene::Node* node = ButtonAt(arrow)->GetButtonNode()) ButtonAt(arrow)->FitHitBox(*node, 1.0f, 1.0f);
  playerHighlights_[0] = find("_Scroll_HLButton_P1");
  playerHighlights_[1] = find("_Scroll_HLButton_P2");
  upHighlight_ = find("_Scroll_HLButton_Up");
  downHighlight_ = find("_Scroll_HLButton_Dn");
  upGlow_ = find("_Scroll_UpHL");
}

std::string ScrollingGenericMenu::GetRowText(int row) const {
  const int entry = firstVisible_ + row;
  // Empty for a row outside the window or past the list: with 10 entries and firstVisible_ 8, row
  // 3 is entry 11 and gives "".
  return row >= 0 && row < kRows && entry < static_cast<int>(entries_.size()) ? entries_[static_cast<size_t>(entry)]
                                                                              : std::string();
}

void ScrollingGenericMenu::Refresh() {
  const int count = static_cast<int>(entries_.size());
  for (int r = 0; r < kRows; ++r) {
    const int entry = firstVisible_ + r;
    // A row past the end gets empty text and a disabled button; a filled row's node is made
    // visible again.
    if (entry >= count) {
      if (rowTexts_[r]) rowTexts_[r]->SetText("");
      ButtonAt(r)->SetEnabled(false);
    } else {
      if (rowButtons_[r]) rowButtons_[r]->SetVisible(true);
      if (rowTexts_[r]) rowTexts_[r]->SetText(entries_[static_cast<size_t>(entry)]);
      ButtonAt(r)->SetEnabled(true);
    }
  }
  // The arrows are on only when the list is longer than the window; with exactly kRows entries
  // both are off.
  const bool arrows = count > kRows;
  ButtonAt(kDownArrow)->SetEnabled(arrows);
  ButtonAt(kUpArrow)->SetEnabled(arrows);
}

void ScrollingGenericMenu::SetItems(const std::vector<std::string>& entries) {
  entries_ = entries;
  visibleRows_ = std::min(static_cast<int>(entries_.size()), kRows);
  firstVisible_ = 0;
  Select(0);
  Refresh();
}

void ScrollingGenericMenu::AddEntry(const std::string& entry) {
  // Entries beyond capacity_ are dropped without a message.
  if (static_cast<int>(entries_.size()) >= capacity_) return;
  entries_.push_back(entry);
  // Moves the window down one, clamped: with kRows entries plus this one, firstVisible_ goes at
  // most to 1.
  Scroll(+1);
}

void ScrollingGenericMenu::RemoveEntry(int index, bool absolute) {
  // A relative index counts from the top row: index 2 with firstVisible_ 5 removes entry 7.
  const int entry = index + (absolute ? 0 : firstVisible_);
  if (entry < 0 || entry >= static_cast<int>(entries_.size())) return;
  entries_.erase(entries_.begin() + entry);
  const int selected = GetSelectedIndex();
  // A selection now past the end moves up one row; Scroll(0) then re-clamps the window to the
  // shorter list and refreshes.
  if (selected < kRows && firstVisible_ + selected >= static_cast<int>(entries_.size()) && selected > 0)
    Select(selected - 1);
  Scroll(0);
}

void ScrollingGenericMenu::Reset(bool playSound) {
  LyrvanGenericMenu::Reset(playSound);
  entries_.clear();
  firstVisible_ = 0;
  Refresh();
}

void ScrollingGenericMenu::Scroll(int delta) {
  // last is the highest top entry, or 0 when the list fits in the window.
  const int last = std::max(static_cast<int>(entries_.size()) - kRows, 0);
  firstVisible_ = std::clamp(firstVisible_ + delta, 0, last);
  Refresh();
}

void ScrollingGenericMenu::MoveSelection(int step) {
  int row = GetSelectedIndex();
  // While an arrow is selected, stepping does nothing.
  if (row == kDownArrow || row == kUpArrow) return;
  if (step < 0) {
    if (row > 0)
      --row;
    else
      Scroll(-1);
  } else if (step > 0) {
    // Stepping down stops at the last entry; on the bottom row it scrolls instead, and the
    // selection stays on that row.
    if (row < kRows - 1 && firstVisible_ + row + 1 < static_cast<int>(entries_.size()))
      ++row;
    else if (row == kRows - 1)
      Scroll(+1);
  }
  MoveHighlightTo(row);
}

void ScrollingGenericMenu::MoveHighlightTo(int item) {
  if (highlight_) highlight_->SetVisible(false);
  if (item == kDownArrow)
    highlight_ = downHighlight_;
  else if (item == kUpArrow)
    highlight_ = upHighlight_;
  else
    highlight_ = playerHighlights_[player_ == 1 ? 1 : 0];
  if (highlight_) highlight_->SetVisible(true);
  LyrvanGenericMenu::MoveHighlightTo(item);
}

void ScrollingGenericMenu::Choose() {
  const int selected = GetSelectedIndex();
  if (selected < kRows) {
    // The callback gets the row within the window, not the entry index.
    if (choice_) choice_(choiceContext_, selected);
  } else if (selected == kDownArrow) {
    Scroll(+1);
  } else {
    Scroll(-1);
  }
}

void ScrollingGenericMenu::Update(float dt) {
  LyrvanGenericMenu::Update(dt);
  Pad* pad = world_.activePad ? world_.activePad() : nullptr;
  if (!IsActive()) {
    // An inactive menu hides its player highlight and clears both arrow highlights.
    if (glScene::Node* player = playerHighlights_[player_ == 1 ? 1 : 0]) player->SetVisible(false);
    if (upHighlight_) upHighlight_->SetColor(kClearWhite);
    if (downHighlight_) downHighlight_->SetColor(kClearWhite);
  } else {
    // Without a pad, both arrow highlights stay clear.
    if (upHighlight_) upHighlight_->SetColor(pad && pad->IsHeld(PadButton::Up) ? kOpaqueWhite : kClearWhite);
    if (downHighlight_) downHighlight_->SetColor(pad && pad->IsHeld(PadButton::Down) ? kOpaqueWhite : kClearWhite);
  }
  UpdatePointerHover();
}

}  // namespace Frontend
