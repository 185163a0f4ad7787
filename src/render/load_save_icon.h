// The load/save busy icon: while the game loads or saves, the main loop may
// not draw for a while, so every file open lets the icon draw one complete
// frame of its own (a backdrop, a 12-frame animation and an icon) and present
// it. Screens that load or save show and hide it around the work.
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
  static constexpr float kHideInputSuppression = 0.2f;  // seconds

  // The one instance, made on first use (enabled).
  static LoadSaveIcon& Get();

  // Loads the backdrop, the icon and the frames (when enabled) and registers
  // LoadSaveIconLoadStep as the file layer's load step. At game start-up and
  // at the end of a display change.
  void Load();
  // Frees them and hides the icon. At game shut-down and the start of a display change.
  void Release();
  // Only once loaded.
  void Show();
  // Takes 100 ms, and the pad ignores input for 0.2 s after.
  void Hide();
  // One whole frame of its own, presented; nothing unless shown.
  void RenderFrame();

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

 private:
  LoadSaveIcon() = default;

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
};

// The step the file layer runs on every open: one busy-icon frame while the
// icon is shown.
void LoadSaveIconLoadStep();
