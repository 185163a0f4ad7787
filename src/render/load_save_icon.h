// The load/save busy icon: while the game loads or saves, the main loop may
// not draw for a while, so a file open lets the icon draw one complete frame
// of its own (a backdrop, a 12-frame animation and an icon) and present it.
// Screens that load or save show and hide it around the work.
//
// The file opens are paced: one presents a frame only when a display period
// has passed since the icon's last frame, so the icon turns at the display's
// pace however fast files open, and a load of many small files pays for one
// frame a period, not one a file.
//
// Main thread only.
#pragma once

#include <cstdint>

struct TextureHandle;

class LoadSaveIcon {
 public:
  static constexpr int kFrameCount = 12;
  static constexpr uint32_t kScratchBytes = 4096;
  static constexpr uint32_t kHideSleepMs = 100;
  static constexpr float kHideInputHold = 0.2f;      // seconds
  static constexpr uint32_t kFramePeriodUs = 16667;  // microseconds: one frame at 60 Hz

  // The one instance, made on first use (enabled).
  static LoadSaveIcon& Get();

  // Loads the backdrop, the icon and the frames (when enabled) and registers
  // LoadSaveIconLoadStep as the file layer's load step. At game start-up and
  // at the end of a display change. Their pictures are on the device only
  // while the icon shows (Show makes them again, Hide gives them back): it
  // shows for moments (start-up, a skin's load), and they held 1.3 MB through
  // every menu and song.
  void Load();
  // Frees them and hides the icon. At game shut-down and the start of a display change.
  void Release();
  // Only once loaded.
  void Show();
  // Takes 100 ms, and the pad presses nothing for 0.2 s after; keys pressed
  // meanwhile wait for the screens (a save is no reason to lose a press).
  void Hide();
  // One whole frame of its own, presented; nothing unless shown.
  void RenderFrame();
  // A file open's step: RenderFrame when at least kFramePeriodUs has passed
  // since the icon's last frame (or none was drawn yet). True when it drew.
  bool RenderPacedFrame();

  bool IsShown() const { return shown_; }
  bool IsLoaded() const { return loaded_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  uint32_t FrameIndex() const { return frameIndex_; }
  const TextureHandle* FrameTexture(int index) const { return frames_[index]; }
  const TextureHandle* IconTexture() const { return icon_; }
  const TextureHandle* BackdropTexture() const { return backdrop_; }

  // The frame timer step the game runs before its own frames when a new
  // frame began (not owned; null does nothing).
  using FrameTimerHook = void (*)();
  void SetFrameTimerHook(FrameTimerHook hook) { frameTimerHook_ = hook; }
  // Sleeps of Hide (tests make them instant). Null restores the real sleep.
  using SleepHook = void (*)(uint32_t milliseconds);
  void SetSleepHook(SleepHook hook);
  // Whether the game window may draw; the main loop's answer, installed by the
  // program (the loop sits above this layer). Null reads as active.
  using WindowActiveHook = bool (*)();
  void SetWindowActiveHook(WindowActiveHook hook) { windowActiveHook_ = hook; }
  bool IsWindowActive() const;
  // The clock the pacing reads, in wrapping microseconds; null restores the
  // program clock (tests give a fake one).
  using ClockHook = uint32_t (*)();
  void SetClockHook(ClockHook hook) { clockHook_ = hook; }

 private:
  LoadSaveIcon() = default;
  // Each picture with the file it is read from.
  template <typename Each>
  void ForEachPicture(Each each);

  bool enabled_ = true;
  bool loaded_ = false;
  bool shown_ = false;
  TextureHandle* icon_ = nullptr;
  TextureHandle* backdrop_ = nullptr;
  uint32_t frameIndex_ = 0;
  TextureHandle* frames_[kFrameCount] = {};
  uint8_t* scratch_ = nullptr;
  FrameTimerHook frameTimerHook_ = nullptr;
  SleepHook sleepHook_ = nullptr;
  WindowActiveHook windowActiveHook_ = nullptr;
  ClockHook clockHook_ = nullptr;
  bool drewFrame_ = false;    // a frame was drawn since the icon was loaded
  uint32_t lastFrameUs_ = 0;  // when, on the pacing clock
};

// The step the file layer runs on every open: a paced busy-icon frame while
// the icon is shown.
void LoadSaveIconLoadStep();
