/*
 * Runs the graphics options screen. On each entry it copies the live display settings into
 * choice_, finds the scene's row, arrow, Apply and hint nodes, and writes each row's value text.
 * Pad and pointer input move focus_ between the rows and Apply, step the focused row's value, or
 * set applyRequested_. The next HandleInput acts on that flag: it unloads the scene, applies
 * choice_ through apply_, reloads the scene and finds the nodes again. The keep question's
 * callback sets keepConfirmed_ or revertRequested_, and a later HandleInput turns that into saving
 * and going back, or into reverting and going back. Node pointers are only set between entry and
 * OnLeave.
 */
#include "frontend/results/graphics_settings_screen.h"

#include <cstdio>

#include "app/pad.h"
#include "frontend/message_box.h"
#include "frontend/results/option_screen_parts.h"
#include "frontend/sound_events.h"
#include "render/renderer2d.h"
#include "render/video_device.h"
#include "scene/component.h"

namespace Frontend {

namespace {

constexpr const char* kRowHighlight = "Graphics_ScrollingBar%.2d_SelectionBox_Top_Selected";
constexpr const char* kLeftArrow = "Graphics_ScrollingBar%.2d_SelectionBox_Top_LeftArrow_Selected";
constexpr const char* kRightArrow = "Graphics_ScrollingBar%.2d_SelectionBox_Top_RightArrow_Selected";
constexpr const char* kRowText = "Graphics_ScrollingBar%.2d_SelectionBox_Top_text";
constexpr const char* kApplyHighlight = "Graphics_Apply_SelectionBox_Top_Selected";
constexpr const char* kInfoBar = "Graphics_InfoBarOverlay";
constexpr const char* kHideControls = "HideControls";
constexpr const char* kInfoBack = "FRONTEND_InfobarBack";
constexpr const char* kInfoAccept = "FRONTEND_InfobarAccept";
// The keys before each hint, as every other screen's hint shows them.
constexpr const char* kInfoBackKey = "FRONTEND_InfobarBBtn";
constexpr const char* kInfoAcceptKey = "FRONTEND_InfobarABtn";
constexpr const char* kInfoRowKeys = "GRAPHICS_InfobarRow";  // moving between the rows and changing one
constexpr const char* kApplyFailedKey = "OPTIONS_Apply_Graphics_Settings_Fail";
constexpr const char* kKeepQuestionKey = "WIN32_Hardware_Accept";

// Builds a node name from a one-based row number, so row 0 with kRowText gives
// "Graphics_ScrollingBar01_SelectionBox_Top_text"; snprintf cuts anything past 95 characters.
std::string RowName(const char* format, int row) {
  char name[96];
  std::snprintf(name, sizeof(name), format, row + 1);
  return name;
}

}  // namespace

GraphicsSettingsScreen::GraphicsSettingsScreen(std::string name, ScreenWorld world, GraphicsSettingsWorld graphics)
    : Screen(std::move(name), "scripts/Graphics.lua", std::move(world)), graphics_(std::move(graphics)) {
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
  // A missing apply function is replaced by one that returns false, so apply_ is never handed an
  // empty std::function.
  if (!graphics_.apply) graphics_.apply = [](DisplaySettings*) { return false; };
}

DisplaySettings* GraphicsSettingsScreen::Settings() const {
  // Null when no settings source was given or the source returns null. Callers then show empty
  // rows, and Apply has no apply_ and so reports Failed.
  return graphics_.settings ? graphics_.settings() : nullptr;
}

platform::RenderCaps GraphicsSettingsScreen::Caps() const {
  // With no caps source, default-constructed caps are used.
  return graphics_.caps ? graphics_.caps() : platform::RenderCaps{};
}

void GraphicsSettingsScreen::FindNodes() {
  // HandleInput calls this again after each scene Unload/Load, so the pointers follow the reloaded
  // scene.
  for (int row = 0; row < kRows; ++row) {
    rowHighlights_[row] = options::FindNode(*this, RowName(kRowHighlight, row));
    arrows_[row][0] = options::FindNode(*this, RowName(kLeftArrow, row));
    arrows_[row][1] = options::FindNode(*this, RowName(kRightArrow, row));
    texts_[row] = options::Find<glScene::Text>(*this, RowName(kRowText, row));
  }
  applyHighlight_ = options::FindNode(*this, kApplyHighlight);
  infoBar_ = options::Find<glScene::Text>(*this, kInfoBar);
}

void GraphicsSettingsScreen::OnEnterBegin() {
  Screen::OnEnterBegin();
  // Clears every request flag left from an earlier visit, so a late callback from that visit
  // cannot act on this one.
  skipOneInput_ = applyRequested_ = keepConfirmed_ = revertRequested_ = false;
  MenuVideo().PauseMenuVideo(kMenuVideoSeconds);
  DisplaySettings* settings = Settings();
  // Each visit gets its own GraphicsApply, or none without settings. In that case GetApplyState
  // reports Editing.
  apply_ = settings ? std::make_unique<GraphicsApply>(settings, graphics_.apply) : nullptr;
  // choice_ starts from the live settings, together with the current caps and the landscape query.
  if (settings) choice_.Take(*settings, Caps(), graphics_.landscape);
  FindNodes();
  focus_.Reset();
  WriteTexts();
  ShowFocus();
}

void GraphicsSettingsScreen::OnExitBegin() {
  Screen::OnExitBegin();
  MenuVideo().ResumeMenuVideo(kMenuVideoSeconds);
}

void GraphicsSettingsScreen::OnLeave() {
  Screen::OnLeave();
  // Cleared so that nothing touches this visit's nodes after the screen has left.
  for (int row = 0; row < kRows; ++row) rowHighlights_[row] = arrows_[row][0] = arrows_[row][1] = nullptr;
  for (glScene::Text*& text : texts_) text = nullptr;
  applyHighlight_ = nullptr;
  infoBar_ = nullptr;
}

std::string GraphicsSettingsScreen::RowText(int row) const {
  const DisplaySettings* settings = Settings();
  // Returns empty for an out-of-range row or when no settings exist.
  if (!settings || row < 0 || row >= kRows) return {};
  GraphicsWords words;
  words.screen = options::TextByKey(*this, kGraphicsScreenKey);
  words.hertz = options::TextByKey(*this, kGraphicsHertzKey);
  // A non-negative stringId is looked up through TextById. Otherwise the literal text is used,
  // built with the screen and hertz words handed in here.
  const GraphicsRowText text = GraphicsRowTextOf(static_cast<GraphicsRow>(row), choice_.Get(), *settings, words);
  return text.stringId >= 0 ? TextById(text.stringId) : text.text;
}

void GraphicsSettingsScreen::WriteTexts() {
  for (int row = 0; row < kRows; ++row)
    if (texts_[row]) texts_[row]->SetText(RowText(row));
}

void GraphicsSettingsScreen::ShowFocus() {
  // Every highlight is hidden first, so at most one is shown afterwards: either the Apply box or
  // the focused row's.
  for (glScene::Node* highlight : rowHighlights_) options::Show(highlight, false);
  options::Show(applyHighlight_, false);
  // The back hint always ends the bar. With focus on Apply, the accept hint goes in front of it;
  // with focus on a row, the row-keys hint goes in front, separated by three spaces.
  std::string info = options::TextByKey(*this, kInfoBackKey) + " " + options::TextByKey(*this, kInfoBack);
  if (focus_.OnApply()) {
    options::Show(applyHighlight_, true);
    info = options::TextByKey(*this, kInfoAcceptKey) + " " + options::TextByKey(*this, kInfoAccept) + " " + info;
  } else {
    options::Show(rowHighlights_[focus_.Get()], true);
    info = options::TextByKey(*this, kInfoRowKeys) + "   " + info;
  }
  if (infoBar_) infoBar_->SetText(info);
}

void GraphicsSettingsScreen::StepRow(int row, int direction) {
  if (row < 0 || row >= kRows) return;
  PlaySoundEvent(SoundEvent::Navigate);
  // A negative direction lights the left arrow and anything else the right. The next HandleInput
  // pass hides all arrows again, so the arrow shows only until then.
  options::Show(arrows_[row][direction < 0 ? 0 : 1], true);
  choice_.Step(static_cast<GraphicsRow>(row), direction);
  WriteTexts();
}

// Kept for the held-button repeat in HandleInput.
void GraphicsSettingsScreen::UpdateActive(float dt) { dt_ = dt; }

bool GraphicsSettingsScreen::PointerInput(Pad& pad) {
  float x = 0.0f, y = 0.0f;
  // Without a pointer position nothing is handled, and HandleInput goes on to the wheel and keys.
  if (!options::Pointer(*this, &x, &y)) return false;
  const bool moved = pad.HasCursorMoved();
  const bool mouseAccept = pad.IsPressed(PadButton::Accept) && pad.IsAcceptFromMouse();
  bool handled = false;
  // Focus follows the pointer only on a cursor move or a mouse Accept, so a still cursor leaves
  // keyboard focus alone. Boxes 0 to kApply-1 are the rows and kApply is the Apply box.
  if (moved || mouseAccept) {
    for (int box = 0; box <= GraphicsFocus::kApply; ++box) {
      glScene::Node* node = box == GraphicsFocus::kApply ? applyHighlight_ : rowHighlights_[box];
      if (!options::Over(node, x, y)) continue;
      // The sound and the redraw happen only when Set reports a focus change.
      if (focus_.Set(box)) {
        PlaySoundEvent(SoundEvent::DrawNavigate);
        ShowFocus();
      }
      handled = true;
      break;
    }
  }
  // Arrows are tested on every call, whether or not a box was hit. A mouse Accept over an arrow
  // steps that row: the left arrow by -1, the right by +1.
  for (int row = 0; row < kRows; ++row)
    for (int side = 0; side < 2; ++side) {
      if (!options::Over(arrows_[row][side], x, y)) continue;
      options::Show(arrows_[row][side], true);
      if (moved && focus_.Set(row)) {
        PlaySoundEvent(SoundEvent::DrawNavigate);
        ShowFocus();
      }
      if (mouseAccept) StepRow(row, side == 0 ? -1 : +1);
      // Hovering an arrow without a move or a click lights it but adds nothing to handled, so the
      // rest of HandleInput still runs.
      handled = handled || moved || mouseAccept;
    }
  // True makes HandleInput skip the wheel and the direction keys this pass.
  return handled;
}

void GraphicsSettingsScreen::HandleInput() {
  // Pending requests come first, one per call, in the order keep, revert, apply. Each returns
  // before any pad input is read.
  if (keepConfirmed_) {
    keepConfirmed_ = false;
    if (apply_) apply_->Answer(true);
    Saving().AskToSaveChanges();
    GoBack();
    return;
  }
  if (revertRequested_) {
    revertRequested_ = false;
    // The scene is unloaded around the revert answer, then reloaded, and the nodes, texts and
    // focus are bound again.
    if (ScreenScene* scene = GetScreenScene()) scene->Unload();
    if (apply_) apply_->Answer(false);
    if (DisplaySettings* settings = Settings()) choice_.Take(*settings, Caps(), graphics_.landscape);
    if (ScreenScene* scene = GetScreenScene()) scene->Load();
    FindNodes();
    WriteTexts();
    ShowFocus();
    // The rows stay hidden and the cursor off while the screen goes back after a revert.
    if (ScreenScene* scene = GetScreenScene()) scene->RunCommand(kHideControls);
    options::ShowCursor(*this, false);
    GoBack();
    return;
  }
  if (applyRequested_) {
    applyRequested_ = false;
    if (ScreenScene* scene = GetScreenScene()) scene->Unload();
    // Without apply_ (no settings) the outcome counts as Failed.
    const GraphicsApply::Outcome outcome = apply_ ? apply_->Apply(choice_.Get()) : GraphicsApply::Outcome::Failed;
    if (ScreenScene* scene = GetScreenScene()) scene->Load();
    FindNodes();
    WriteTexts();
    ShowFocus();
    MessageBoxW* box = options::Box(*this);
    // Asking means the new settings are showing. The two-button question opens with its auto-close
    // timer, and its answer comes back through OnKeepAnswer.
    if (outcome == GraphicsApply::Outcome::Asking) {
      if (ScreenScene* scene = GetScreenScene()) scene->RunCommand(kHideControls);
      options::ShowCursor(*this, false);
      if (box) {
        box->ShowTwoButtons(options::TextByKey(*this, kKeepQuestionKey), kKeepNoLabel, kKeepYesLabel,
                            &GraphicsSettingsScreen::OnKeepAnswer, this);
        box->StartAutoCloseTimer();
      } else {
        revertRequested_ = true;  // nobody can answer: the previous settings come back
      }
      // Input is paused for kInputPauseAfterApply (1.0 s) once the question has been raised.
      Saving().SuppressInput(kInputPauseAfterApply);
    } else if (outcome == GraphicsApply::Outcome::Failed) {
      if (box)
        box->ShowOneButton(options::TextByKey(*this, kApplyFailedKey), kApplyFailedLabel,
                           &GraphicsSettingsScreen::OnApplyFailedClosed, this);
    }
    return;
  }
  // Drops one whole input pass after a box closes.
  if (skipOneInput_) {
    skipOneInput_ = false;
    return;
  }
  Pad* pad = GetActivePad();
  if (!pad) return;
  // All arrow highlights are cleared at the start of each input pass.
  for (auto& row : arrows_)
    for (glScene::Node* arrow : row) options::Show(arrow, false);

  // A mouse Accept on Apply counts only when the pointer is over the Apply box. A click elsewhere
  // falls through to the Back and pointer checks below.
  if (pad->IsPressed(PadButton::Accept) && focus_.OnApply()) {
    float x = 0.0f, y = 0.0f;
    const bool outside =
        pad->IsAcceptFromMouse() && !(options::Pointer(*this, &x, &y) && options::Over(applyHighlight_, x, y));
    if (!outside) {
      const DisplaySettings* settings = Settings();
      // When choice_ equals the live values there is nothing to apply: the refusal sound plays and
      // no request is made.
      if (!settings || choice_.Get() == GraphicsValuesOf(*settings)) {
        PlaySoundEvent(SoundEvent::NoSelect);
      } else {
        PlaySoundEvent(SoundEvent::MenuSelect);
        // The request is acted on at the start of the next HandleInput.
        applyRequested_ = true;
      }
      return;
    }
  }
  if (pad->IsPressed(PadButton::Back)) {
    PlaySoundEvent(SoundEvent::NoSelect);
    GoBack();
    return;
  }
  if (PointerInput(*pad)) return;

  // A negative wheel step moves focus up and a positive one moves it down.
  const int wheel = WheelStepTowardsUser(pad->GetMouseWheelDelta());
  if (pad->IsPressed(PadButton::Up) || wheel < 0) {
    PlaySoundEvent(SoundEvent::DrawNavigate);
    focus_.Press(-1);
    ShowFocus();
  } else if (pad->IsPressed(PadButton::Down) || wheel > 0) {
    PlaySoundEvent(SoundEvent::DrawNavigate);
    focus_.Press(+1);
    ShowFocus();
  } else if (pad->IsPressed(PadButton::Left)) {
    // Left and Right do nothing while Apply has focus.
    if (!focus_.OnApply()) StepRow(focus_.Get(), -1);
  } else if (pad->IsPressed(PadButton::Right)) {
    if (!focus_.OnApply()) StepRow(focus_.Get(), +1);
  }
  // Held Up and Down repeat through focus_.Hold, using the frame time from UpdateActive. This
  // check runs separately from the press branch above.
  if (pad->IsHeld(PadButton::Up) && focus_.Hold(-1, dt_)) {
    PlaySoundEvent(SoundEvent::DrawNavigate);
    ShowFocus();
  } else if (pad->IsHeld(PadButton::Down) && focus_.Hold(+1, dt_)) {
    PlaySoundEvent(SoundEvent::DrawNavigate);
    ShowFocus();
  }
}

void GraphicsSettingsScreen::OnApplyFailedClosed(void* context, int) {
  // The press that closed the failure notice is not read by this screen.
  if (auto* screen = static_cast<GraphicsSettingsScreen*>(context)) screen->skipOneInput_ = true;
}

void GraphicsSettingsScreen::OnKeepAnswer(void* context, int answer) {
  auto* screen = static_cast<GraphicsSettingsScreen*>(context);
  if (!screen) return;
  // Only answer 1 keeps the settings. Any other answer reverts and also skips one input pass.
  if (answer == 1) {
    screen->keepConfirmed_ = true;
  } else {
    screen->revertRequested_ = true;
    screen->skipOneInput_ = true;
  }
}

}  // namespace Frontend
