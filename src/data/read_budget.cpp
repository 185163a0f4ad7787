/*
 * Caps what reading one file may make, item by item: the constructor copies up to kMaxItems
 * limits, Spend and SpendEntry charge against them, and the first overrun or unknown index refuses
 * the budget until Reset. Report then prints the refusal once.
 */
#include "data/read_budget.h"

#include <cstdio>

ReadBudget::ReadBudget(std::string file, std::initializer_list<BudgetItem> items) : file_(std::move(file)) {
  for (const BudgetItem& item : items) {
    if (count_ == kMaxItems) break;
    items_[count_++] = item;
  }
}

bool ReadBudget::Spend(size_t index, uint64_t amount) {
  if (refused_) return false;
  if (index >= count_) {
    Refuse(index);
    return false;
  }
  // Compared as "what is left", so a huge amount cannot wrap the sum.
  if (amount > items_[index].limit - spent_[index]) {
    Refuse(index);
    return false;
  }
  spent_[index] += amount;
  return true;
}

// Checks the bytes first, so a refused entry leaves its count uncharged: with a limit of 100 and
// 90 spent, 20 bytes are refused before Spend(index, 1).
bool ReadBudget::SpendEntry(size_t index, size_t bytesIndex, uint64_t bytes) {
  if (refused_) return false;
  if (bytesIndex < count_ && index < count_ && bytes > items_[bytesIndex].limit - spent_[bytesIndex]) {
    Refuse(bytesIndex);
    return false;
  }
  if (!Spend(index, 1)) return false;
  return Spend(bytesIndex, bytes);
}

void ReadBudget::Refuse(size_t index) {
  refused_ = true;
  if (index < count_) {
    reason_ = "more than " + std::to_string(items_[index].limit) + " " + items_[index].what;
  } else {
    reason_ = "something it may not make";
  }
}

std::string ReadBudget::Message() const { return file_ + " refused: it makes " + reason_; }

void ReadBudget::Report() {
  if (!refused_ || reported_) return;
  reported_ = true;
  std::printf("%s\n", Message().c_str());
}

// Clears what was spent and the refusal; the limits stay as built.
void ReadBudget::Reset(std::string file) {
  file_ = std::move(file);
  spent_.fill(0);
  refused_ = false;
  reported_ = false;
  reason_.clear();
}
