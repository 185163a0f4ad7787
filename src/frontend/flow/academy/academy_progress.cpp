/*
 * Holds the process's single progress record behind a function-local static pointer made on first
 * use; a reset clears that same object instead of replacing it. Byte access is range-checked: an
 * index outside 0..8 reads as 0 and is never written.
 */
#include "frontend/flow/academy/academy_progress.h"

#include <memory>

namespace Academy {

namespace {

std::unique_ptr<PlayerDataManager>& Instance() {
  static std::unique_ptr<PlayerDataManager> instance;
  return instance;
}

}  // namespace

uint8_t PlayerDataManager::GetByte(int index) const {
  return index >= 0 && index < kProgressBytes ? bytes_[static_cast<size_t>(index)] : 0;
}

void PlayerDataManager::SetByte(int index, uint8_t value) {
  if (index >= 0 && index < kProgressBytes) bytes_[static_cast<size_t>(index)] = value;
}

// Lesson numbers outside 1..4 read as unlocked.
bool PlayerDataManager::IsLessonLocked(int lesson) const {
  return lesson >= 1 && lesson <= kLessonCount && GetByte(LockByte(lesson)) != 0;
}

PlayerDataManager& GetPlayerDataManager() {
  if (!Instance()) Instance() = std::make_unique<PlayerDataManager>();
  return *Instance();
}

// Cleared in place: whoever was handed the record keeps it.
void ResetPlayerDataManager() { GetPlayerDataManager().Clear(); }

}  // namespace Academy
