// MessageBoxW: the frontend's own modal box, drawn over every screen: a text,
// up to three buttons chosen with the pad, the wheel or the pointer, an
// optional 15-second auto-close with a countdown, and a callback told which
// label was chosen (0 for the first label given).
//
// Not registered with the screen manager: the frontend manager holds it, calls
// HandleInput and Render, and pauses every screen while it shows. While it
// shows, the pad's blocked buttons are cleared, and given back when it closes.
// Closing takes effect, and the callback runs, at the next input step.
//
// Main thread only. Borrows the pad and cursor its world gives; owns its five
// textures ("frontend/common/textures/sysbox/").
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "frontend/pointer_intent.h"
#include "frontend/screen.h"

class Cursor;
struct Font;
struct TextureHandle;

namespace Frontend {

// What the box reads from the rest of the game.
struct MessageBoxWorld {
  std::function<Pad*()> activePad;          // null, or null returned: no pad input
  Cursor* cursor = nullptr;                 // borrowed; null: no pointer
  std::function<Cursor*()> cursorSource;    // asked when cursor is null: a cursor that comes and goes
  std::function<std::string(int id)> text;  // a localised string by id; null: the id as digits
  std::function<float()> frameDelta;        // seconds; null: 0 (the box's timers stand still)
  // The font of the text, the labels and the countdown (a chain, borrowed);
  // null, or null returned (no skin yet): the default font.
  std::function<Font*()> font;
};

class MessageBoxW : public Screen {
 public:
  using Callback = void (*)(void* context, int answer);

  static constexpr int kMaxButtons = 3;
  static constexpr size_t kTextBytes = 330;  // with the terminator
  static constexpr float kAutoCloseSeconds = 15.0f;
  static constexpr int kNoLabel = -1;

  MessageBoxW(std::string name, ScreenWorld world, MessageBoxWorld box);
  ~MessageBoxW() override;

  // Shows text with the labels of the given string ids (kNoLabel for none,
  // which leaves no button: the labels given stand in their order, one
  // button each); the first label is the top button and starts selected.
  void Show(const std::string& text, int label1, int label2, int label3, Callback callback, void* context);
  void ShowOneButton(const std::string& text, int label, Callback callback, void* context);
  void ShowTwoButtons(const std::string& text, int label1, int label2, Callback callback, void* context);
  void Close();
  void StartAutoCloseTimer();
  // A box shown after clearing this has no full-screen overlay; Close sets it again.
  static void SetOverlayEnabled(bool on);
  static bool IsOverlayEnabled();
  static float GetAutoCloseTimer();
  // Back to a fresh process: timer stopped, overlay on (tests).
  static void ResetSharedState();

  void HandleInput() override;
  void Render() override;
  void CreateDeviceResources() override;
  void ReleaseDeviceResources() override;

  bool IsShowing() const { return showing_; }
  bool IsClosing() const { return closing_; }
  int GetButtonCount() const { return buttonCount_; }
  // 0 is the bottom button.
  int GetSelectedButton() const { return selected_; }
  const std::string& GetText() const { return text_; }
  // The label of button i (0 at the bottom).
  const std::string& GetButtonLabel(int button) const;
  // The button whose box holds the point, or -1.
  int ButtonAt(float x, float y) const;

 private:
  float FrameDelta() const;
  Cursor* GetCursor() const { return box_.cursor ? box_.cursor : (box_.cursorSource ? box_.cursorSource() : nullptr); }
  void Select(int button, float pulse);
  bool PointerTest();

  MessageBoxWorld box_;
  float pulse_ = 0.0f;
  bool pulseFalling_ = true;
  bool showing_ = false;
  bool closing_ = false;
  Callback callback_ = nullptr;
  void* context_ = nullptr;
  std::string text_;
  uint32_t savedBlocked_ = 0;
  int buttonCount_ = 0;
  int selected_ = 0;
  std::string labels_[kMaxButtons];  // in the order given: labels_[0] is the top button
  TextureHandle* button_ = nullptr;
  TextureHandle* glow_ = nullptr;
  TextureHandle* body_ = nullptr;
  TextureHandle* cap_ = nullptr;
  TextureHandle* overlay_ = nullptr;
  bool forcePointerTest_ = false;
  PointerIntent pointer_;  // rests from Show until the pointer moves or clicks
};

}  // namespace Frontend
