/*
 * Shows a modal box of text with up to three buttons, drawn as overlay, body, mirrored caps and
 * buttons, with a pulsing glow on the selected button and an optional countdown. Show stores the
 * text and labels and unblocks the active pad. HandleInput moves the selection by keys, wheel or
 * pointer; after Close, the next HandleInput hides the box and reports the choice to the callback.
 * Buttons are indexed from the bottom up while labels are stored top down, so GetButtonLabel and
 * the callback flip the index. The overlay switch and auto-close timer are shared by every box.
 */
#include "frontend/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/clock.h"
#include "app/pad.h"
#include "frontend/generic_menu.h"
#include "frontend/utf8_text.h"
#include "render/cursor.h"
#include "render/renderer2d.h"
#include "render/text.h"

namespace Frontend {

namespace {

// Layout of the box, in layout units.
constexpr float kBodyX = 520.0f, kBodyY = 218.0f, kBodyWidth = 670.0f, kBodyHeight = 450.0f;
constexpr float kCapLeftX = 485.0f, kCapRightX = 1225.0f, kCapWidth = 30.0f;
constexpr float kTextX = 550.0f, kTextY = 248.0f, kTextWidth = 610.0f, kTextHeight = 390.0f;
constexpr float kTextSize = 36.0f;
constexpr float kButtonCentreX = 855.0f, kButtonHalfWidth = 320.0f;
constexpr float kButtonTop = 553.0f, kButtonHeight = 100.0f, kButtonStep = 85.0f;
constexpr float kCountdownX = 800.0f, kCountdownY = 420.0f, kCountdownSize = 100.0f;
// Labels and the countdown stand centred across the top of their boxes: the
// button art puts its plate under a label's line there.
constexpr int kAlignCentreX = 2;
constexpr float kPulseOnMoveDown = 1.0f;
constexpr float kPulseOnMoveUp = 0.75f;

constexpr const char* kTextureFolder = "frontend/common/textures/sysbox/";

struct SharedState {
  // Shared by all boxes; any value below kAutoCloseSeconds means a countdown is running.
  float autoCloseTimer = MessageBoxW::kAutoCloseSeconds;  // seconds; kAutoCloseSeconds when stopped
  bool overlay = true;
};

SharedState& Shared() {
  static SharedState state;
  return state;
}

TextureHandle* LoadBoxTexture(const char* name) { return LoadTexture((std::string(kTextureFolder) + name).c_str()); }

}  // namespace

MessageBoxW::MessageBoxW(std::string name, ScreenWorld world, MessageBoxWorld box)
    : Screen(std::move(name), "", std::move(world)), box_(std::move(box)) {}

MessageBoxW::~MessageBoxW() { ReleaseDeviceResources(); }

void MessageBoxW::SetOverlayEnabled(bool on) { Shared().overlay = on; }
bool MessageBoxW::IsOverlayEnabled() { return Shared().overlay; }
float MessageBoxW::GetAutoCloseTimer() { return Shared().autoCloseTimer; }
void MessageBoxW::ResetSharedState() { Shared() = SharedState{}; }

float MessageBoxW::FrameDelta() const { return box_.frameDelta ? box_.frameDelta() : 0.0f; }

void MessageBoxW::Show(const std::string& text, int label1, int label2, int label3, Callback callback, void* context) {
  // Cut on a whole character, so the text never ends in half a letter.
  text_ = CutToWholeCharacters(text, kTextBytes - 1);
  // The pad's blocked state is saved and cleared so the box can read input; Close puts it back.
  if (Pad* pad = box_.activePad ? box_.activePad() : nullptr) {
    savedBlocked_ = pad->GetBlocked();
    pad->SetBlocked(0);
  }
  if (Cursor* cursor = GetCursor()) cursor->ForceUpdate();
  callback_ = callback;
  context_ = context;
  showing_ = true;
  closing_ = false;
  const int ids[kMaxButtons] = {label1, label2, label3};
  buttonCount_ = 0;
  for (std::string& label : labels_) label.clear();
  for (int id : ids) {
    if (id == kNoLabel) continue;
    // Without a text lookup, the label is the id written as a number.
    labels_[buttonCount_++] = box_.text ? box_.text(id) : std::to_string(id);
  }
  // buttonCount_ - 1 is the top button, which shows label1, so a new box starts on its first
  // label.
  selected_ = std::max(buttonCount_ - 1, 0);
  forcePointerTest_ = true;
  pointer_.Rest();
}

void MessageBoxW::ShowOneButton(const std::string& text, int label, Callback callback, void* context) {
  Show(text, label, kNoLabel, kNoLabel, callback, context);
}

void MessageBoxW::ShowTwoButtons(const std::string& text, int label1, int label2, Callback callback, void* context) {
  Show(text, label1, label2, kNoLabel, callback, context);
}

void MessageBoxW::Close() {
  if (showing_) {
    // Only a box that is showing restores the pad state Show saved.
    if (Pad* pad = box_.activePad ? box_.activePad() : nullptr) pad->SetBlocked(savedBlocked_);
  }
  closing_ = true;
  Shared().overlay = true;
}

void MessageBoxW::StartAutoCloseTimer() { Shared().autoCloseTimer = 0.0f; }

const std::string& MessageBoxW::GetButtonLabel(int button) const {
  static const std::string kNone;
  if (button < 0 || button >= buttonCount_) return kNone;
  // Button 0 is the bottom one; with three labels it shows label3, and button 2 shows label1.
  return labels_[buttonCount_ - 1 - button];
}

int MessageBoxW::ButtonAt(float x, float y) const {
  for (int i = 0; i < buttonCount_; ++i) {
    // Each higher index sits kButtonStep higher: button 1 spans y 468 to 568.
    const float top = kButtonTop - kButtonStep * static_cast<float>(i);
    if (x >= kButtonCentreX - kButtonHalfWidth && x <= kButtonCentreX + kButtonHalfWidth && y >= top &&
        y <= top + kButtonHeight)
      return i;
  }
  return -1;
}

void MessageBoxW::Select(int button, float pulse) {
  selected_ = button;
  pulse_ = pulse;
}

bool MessageBoxW::PointerTest() {
  Cursor* cursor = GetCursor();
  if (!cursor) return false;
  Pad* pad = box_.activePad ? box_.activePad() : nullptr;
  const bool moved = pad && pad->HasCursorMoved();
  // A pointer resting where it was when the box came in chooses nothing.
  const bool live = pointer_.Update(pad);
  const int over = ButtonAt(cursor->GetX(), cursor->GetY());
  // forcePointerTest_ lets the first test after Show, or after a click, select what is under the
  // pointer without a move report, once the pointer is live.
  if (live && (moved || forcePointerTest_) && over >= 0 && over != selected_) Select(over, kPulseOnMoveUp);
  forcePointerTest_ = false;
  // Reports whether the pointer is over any button, selected or not.
  return over >= 0;
}

void MessageBoxW::HandleInput() {
  if (!showing_) return;
  SharedState& shared = Shared();
  if (shared.autoCloseTimer < kAutoCloseSeconds) {
    shared.autoCloseTimer += FrameDelta();
    if (shared.autoCloseTimer >= kAutoCloseSeconds) {
      shared.autoCloseTimer = kAutoCloseSeconds;  // stopped
      // The second button from the bottom, or the only one a one-button box has.
      selected_ = std::min(1, std::max(buttonCount_ - 1, 0));
      Close();
      return;
    }
  }
  Pad* pad = box_.activePad ? box_.activePad() : nullptr;
  if (buttonCount_ >= 1 && pad) {
    const int32_t wheel = pad->GetMouseWheelDelta();
    if (pad->IsPressed(PadButton::Accept)) {
      // A click chooses the button under it, whichever was selected.
      if (pad->IsAcceptFromMouse()) forcePointerTest_ = true;
      // A mouse click that lands outside every button closes nothing.
      const bool ignored = pad->IsAcceptFromMouse() && !PointerTest();
      if (!ignored) {
        // A choice made by hand stops any running countdown.
        shared.autoCloseTimer = kAutoCloseSeconds;
        Close();
      }
    } else if (pad->IsPressed(PadButton::Down) || wheel >= 1) {
      // Down moves to the next lower button and wraps from the bottom one to the top.
      Select(selected_ == 0 ? buttonCount_ - 1 : selected_ - 1, kPulseOnMoveDown);
    } else if (pad->IsPressed(PadButton::Up) || wheel < 0) {
      Select(selected_ + 1 >= buttonCount_ ? 0 : selected_ + 1, kPulseOnMoveUp);
    } else {
      PointerTest();
    }
  }
  if (closing_) {
    closing_ = false;
    showing_ = false;
    // The callback gets the index in label order: 0 for label1.
    if (callback_ && buttonCount_ >= 1) callback_(context_, buttonCount_ - 1 - selected_);
  }
}

void MessageBoxW::Render() {
  if (!showing_) return;
  // Colour, blend and matrix are restored at the end, so the caller's drawing state is unchanged.
  const uint32_t savedColour = GetDrawColour();
  const int savedBlend = GetBlendMode();
  PushMatrix();
  Cursor* cursor = GetCursor();
  if (cursor) cursor->Update();
  SetDrawColour(0xFFFFFFFFu);
  SetBlendMode(kBlendAlpha);
  if (Shared().overlay && overlay_) {
    BindTexture(overlay_);
    DrawQuad(0.0f, 0.0f, 0.0f, kLayoutWidth, kLayoutHeight);
  }
  if (body_) {
    BindTexture(body_);
    DrawQuad(kBodyX, kBodyY, 0.0f, kBodyWidth, kBodyHeight);
  }
  if (cap_) {
    BindTexture(cap_);
    DrawQuad(kCapLeftX, kBodyY, 0.0f, kCapWidth, kBodyHeight);
    // The right cap is the same texture drawn with a negative width, mirrored.
    DrawQuad(kCapRightX, kBodyY, 0.0f, -kCapWidth, kBodyHeight);
  }
  Font* font = box_.font ? box_.font() : nullptr;
  TextStyle style = font ? TextStyle(font) : TextStyle();
  style.size = kTextSize;
  DrawTextString(kTextX, kTextY, 0, kTextWidth, kTextHeight, text_.c_str(), style, 0);

  // The glow pulses down to 0 and back up to 1.
  const float dt = FrameDelta();
  StepPulse(dt, &pulse_, &pulseFalling_);
  for (int i = 0; i < buttonCount_; ++i) {
    const float top = kButtonTop - kButtonStep * static_cast<float>(i);
    const float left = kButtonCentreX - kButtonHalfWidth;
    const float width = kButtonHalfWidth * 2.0f;
    SetDrawColour(0xFFFFFFFFu);
    if (button_) {
      BindTexture(button_);
      DrawQuad(left, top, 0.0f, width, kButtonHeight);
    }
    if (i == selected_ && glow_) {
      // PulseAlpha fills the colour's low byte, the alpha.
      SetDrawColour(0xFFFFFF00u | PulseAlpha(pulse_));
      BindTexture(glow_);
      DrawQuad(left, top, 0.0f, width, kButtonHeight);
      SetDrawColour(0xFFFFFFFFu);
    }
    DrawTextString(left, top, 0, width, kButtonHeight, GetButtonLabel(i).c_str(), style, kAlignCentreX);
  }
  if (Shared().autoCloseTimer < kAutoCloseSeconds) {
    char seconds[16];
    // Rounded up: with 2.3 s left the countdown shows 3.
    std::snprintf(seconds, sizeof seconds, "%.0f", std::ceil(kAutoCloseSeconds - Shared().autoCloseTimer));
    DrawTextString(kCountdownX, kCountdownY, 0, kCountdownSize, kCountdownSize, seconds, style, kAlignCentreX);
  }
  if (cursor) cursor->Draw();
  PopMatrix();
  SetBlendMode(savedBlend);
  SetDrawColour(savedColour);
}

void MessageBoxW::CreateDeviceResources() {
  // Releasing first means a second call replaces the five textures instead of loading over them.
  ReleaseDeviceResources();
  button_ = LoadBoxTexture("SysLzLN.tex");
  glow_ = LoadBoxTexture("SysLzLS1.tex");
  body_ = LoadBoxTexture("SysMain2.tex");
  cap_ = LoadBoxTexture("SysCap.tex");
  overlay_ = LoadBoxTexture("overlay.tex");
}

void MessageBoxW::ReleaseDeviceResources() {
  for (TextureHandle** texture : {&button_, &glow_, &body_, &cap_, &overlay_}) {
    // Each pointer is nulled, so Render's checks skip that texture until CreateDeviceResources
    // runs again.
    ReleaseTexture(*texture);
    *texture = nullptr;
  }
}

}  // namespace Frontend
