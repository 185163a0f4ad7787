// SkinGrid: the layout and selection of the skin select screen's grid of
// icon buttons, five per row and two rows shown at a time. Works on skin
// indices only; the screen maps them to buttons, textures and sounds.
//
// No scene. Main thread only.
#pragma once

#include <cstdint>

namespace Frontend {

constexpr int kSkinGridColumns = 5;
constexpr int kSkinGridRows = 2;
constexpr int kSkinGridSlots = kSkinGridColumns * kSkinGridRows;  // slot = row * 5 + column
constexpr uint32_t kSkinArrowLitColour = 0xFFFFFFFFu;
constexpr uint32_t kSkinArrowDimmedColour = 0xFFFFFF77u;

// One frame's navigation presses. wheel: +1 towards the user, -1 away.
struct SkinGridKeys {
  bool left = false;
  bool right = false;
  bool up = false;
  bool down = false;
  int wheel = 0;
};

class SkinGrid {
 public:
  struct Step {
    bool sound = false;    // a move was made (navigation sound), even when clamped
    bool changed = false;  // the selected skin differs: refill grid, arrows, banner
  };

  // loadedIndex is the loaded skin's position among the skins; an index
  // outside 0..skinCount-1 (the loaded skin is not among them) counts as 0.
  void Enter(int skinCount, int loadedIndex);

  int GetSkinCount() const { return count_; }
  int GetSelected() const { return selected_; }
  // Index of the skin in the top-left button: a multiple of 5, never negative.
  int GetFirstVisible() const { return first_; }

  // The skin shown by a button slot (0..9), or -1 when the button is hidden.
  int SkinAtSlot(int slot) const;
  // The slot of the selected skin (where the highlight goes), or -1 with no skins.
  int SelectedSlot() const;

  bool ArrowsShown() const { return count_ > kSkinGridSlots; }
  bool UpArrowLit() const { return first_ >= kSkinGridColumns; }
  bool DownArrowLit() const { return first_ < count_ - LastRowSize() - kSkinGridColumns; }
  uint32_t UpArrowColour() const { return UpArrowLit() ? kSkinArrowLitColour : kSkinArrowDimmedColour; }
  uint32_t DownArrowColour() const { return DownArrowLit() ? kSkinArrowLitColour : kSkinArrowDimmedColour; }

  // The pointer over a button: selects its skin when the button is visible.
  // Sound only when the selection changes.
  Step Point(int slot);
  // Keyboard, pad and wheel presses of one frame.
  Step Navigate(const SkinGridKeys& keys);

 private:
  int LastRowSize() const;  // count mod 5, or 5 for a multiple of 5
  Step Change(int wanted, bool sound);

  int count_ = 0;
  int selected_ = 0;
  int first_ = 0;
};

}  // namespace Frontend
