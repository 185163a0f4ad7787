// The academy's progress for this run: nine bytes, all 0 at first. Byte 0 is
// set when the warm-ups are completed; for lesson k (1..4) byte 2k - 1 is set
// when the lesson is completed and byte 2k is its lock (the menu offers lesson
// k while its lock is 0). Only the unlock actions write it, setting completion
// bytes and clearing locks, so every lesson is open from the first visit.
//
// The record is neither loaded nor saved; the profile's academy award bits are
// kept apart from it and do not feed it. PlayerDataManager's two persistence
// hooks exist for a platform that would keep it; this one keeps nothing.
//
// The process's record is made on first use (GetPlayerDataManager); main
// thread only.
#pragma once

#include <array>
#include <cstdint>

namespace Academy {

inline constexpr int kProgressBytes = 9;
inline constexpr int kWarmUpsDoneByte = 0;
inline constexpr int kLessonCount = 4;  // Pitch, Accuracy, Breathing, Harmony

class PlayerDataManager {
 public:
  virtual ~PlayerDataManager() = default;
  // Persistence hooks: nothing keeps the record, so both report false.
  virtual bool LoadProgress() { return false; }
  virtual bool SaveProgress() { return false; }

  uint8_t GetByte(int index) const;
  // Out-of-range indices are ignored.
  void SetByte(int index, uint8_t value);
  // Lesson k (1..4): the byte of its completion and of its lock.
  static int CompletedByte(int lesson) { return 2 * lesson - 1; }
  static int LockByte(int lesson) { return 2 * lesson; }
  bool IsLessonLocked(int lesson) const;
  const std::array<uint8_t, kProgressBytes>& Bytes() const { return bytes_; }
  void Clear() { bytes_.fill(0); }

 private:
  std::array<uint8_t, kProgressBytes> bytes_{};
};

// The process's record, made on first use; the registry hands it to the
// academy's screens.
PlayerDataManager& GetPlayerDataManager();
// Back to a fresh run (tests); the record stays the same object.
void ResetPlayerDataManager();

}  // namespace Academy
