/*
 * Two option screens that share one pattern. Each starts the device refresh on entry and does
 * nothing until the refresh has finished. The first HandleInput after that sets ready_ and still
 * handles that frame's key. On that frame the choose screen turns the bound names into list
 * indices, and the volume screen starts monitoring. Node pointers are looked up on every entry and
 * cleared on leave. Arrow and plus/minus highlights are hidden at the start of each HandleInput,
 * so a highlight shows only in a frame where it is hovered or acts. The choose screen steps by
 * list index but binds by name on Accept. The volume screen changes the heard volume at each step
 * and writes the profile only on Accept.
 */
#include "frontend/results/microphone_screens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "app/pad.h"
#include "audio/capture_devices.h"
#include "audio/mic_device.h"
#include "audio/mic_factory.h"
#include "audio/mic_monitor.h"
#include "audio/new_mic.h"
#include "content/player_profile.h"
#include "frontend/results/option_screen_parts.h"
#include "frontend/sound_events.h"
#include "frontend/utf8_text.h"
#include "scene/component.h"

namespace Frontend {

namespace {

// Indexed [box][side]. Box 0 is player 1's top box, and side 0 is the left arrow, which steps
// back. Step lights the arrow for its direction.
constexpr const char* kChooseArrows[2][2] = {
    {"ChooseMic_SelectionBox_Top_LeftArrow_Selected", "ChooseMic_SelectionBox_Top_RightArrow_Selected"},
    {"ChooseMic_SelectionBox_Bottom_LeftArrow_Selected", "ChooseMic_SelectionBox_Bottom_RightArrow_Selected"},
};
constexpr const char* kChooseHighlights[2] = {"ChooseMic_SelectionBox_Top_Selected",
                                              "ChooseMic_SelectionBox_Bottom_Selected"};
constexpr const char* kChooseTexts[2] = {"ChooseMic_SelectionBox_Top_text", "ChooseMic_SelectionBox_Bottom_text"};

constexpr const char* kPlusButtons[2] = {"Microphone_button_Pos_S_01", "Microphone_button_Pos_S_02"};
constexpr const char* kMinusButtons[2] = {"Microphone_button_Neg_S_01", "Microphone_button_Neg_S_02"};
constexpr const char* kRowHighlights[2] = {"Microphone_grayBackground1", "Microphone_grayBackground2"};
constexpr const char* kMicOn[2] = {"mic1_on", "mic2_on"};
constexpr const char* kMicOff[2] = {"mic1_off", "mic2_off"};
// Filled with bar + 1 and a player suffix, padded to two digits: bar 0 of player 1 gives
// Microphone_volBar01_P1.
constexpr const char* kBarFormat = "Microphone_volBar%.2d_%s";
constexpr const char* kPlayerSuffix[2] = {"P1", "P2"};
// UpdateActive ORs an alpha of 0 to 255 into the low byte, so the icon stays white and only its
// opacity follows the level.
constexpr uint32_t kLevelIconWhite = 0xFFFFFF00u;  // the alpha goes in the low byte

// The names bound to microphones 0 and 1 ("" for none); known without the
// device list. Player 2's is dropped when it is player 1's: the two never
// share a device.
std::array<std::string, 2> BoundMicrophoneNames() {
  std::array<std::string, 2> names = {Audio::GetMicDevice(0).GetName(), Audio::GetMicDevice(1).GetName()};
  // Only player 2's copy is cleared, so player 1 keeps a device they share.
  if (names[1] == names[0]) names[1].clear();
  return names;
}

}  // namespace

// Steps up once, or twice when the next device is the other player's. Running off the end gives -1
// (none). With count 3 and other 0: -1 gives 1, 1 gives 2, and 2 gives -1.
int NextMicrophoneChoice(int current, int other, int count) {
  if (count <= 0) return -1;
  int next = current + 1;
  if (other >= 0 && next == other) ++next;
  return next >= count ? -1 : next;
}

// Steps down, skipping the other player's device, and wraps from -1 to the last device. With count
// 3 and other 2: -1 becomes -2, wraps to 2, skips to 1; 1 gives 0; 0 gives -1.
int PreviousMicrophoneChoice(int current, int other, int count) {
  if (count <= 0) return -1;
  int previous = current - 1;
  if (other >= 0 && previous == other) --previous;
  // Only a step down from -1 reaches here. With count 1 and that device taken by the other player,
  // the skip lands on -1, so the result is none.
  if (previous < -1) {
    previous = count - 1;
    if (other >= 0 && previous == other) --previous;
  }
  return previous;
}

// --- Choose microphones -------------------------------------------------------

ChooseMicrophonesScreen::ChooseMicrophonesScreen(std::string name, ScreenWorld world)
    : Screen(std::move(name), "scripts/ChooseM.lua", std::move(world)) {
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

// A negative choice reaches NameText as an empty name, which shows the no-microphone text.
std::string ChooseMicrophonesScreen::ChoiceText(int device) const {
  return NameText(device >= 0 ? Audio::GetCaptureDevice(device).name : std::string());
}

std::string ChooseMicrophonesScreen::NameText(const std::string& name) const {
  if (name.empty()) return TextById(kNoMicrophoneText);
  return CutToWholeCharacters(name, kNameBytes);
}

// Run again on each entry, because OnLeave nulls every pointer.
void ChooseMicrophonesScreen::FindNodes() {
  for (int box = 0; box < 2; ++box) {
    arrows_[box][0] = options::FindNode(*this, kChooseArrows[box][0]);
    arrows_[box][1] = options::FindNode(*this, kChooseArrows[box][1]);
    highlights_[box] = options::FindNode(*this, kChooseHighlights[box]);
    texts_[box] = options::Find<glScene::Text>(*this, kChooseTexts[box]);
  }
}

void ChooseMicrophonesScreen::OnEnterBegin() {
  Screen::OnEnterBegin();
  MenuVideo().SetMenuVideoEnabled(true);
  // Cleared on each entry, so the first HandleInput that sees the refresh done rebuilds chosen_
  // from the bindings.
  ready_ = false;
  Audio::StartMicRefreshThread();
  FindNodes();
  // Listing the devices takes a while (a second on some systems): until the
  // new list is there, the boxes show the microphones as they are bound
  // rather than nothing.
  const std::array<std::string, 2> bound = BoundMicrophoneNames();
  for (int box = 0; box < 2; ++box)
    if (texts_[box]) texts_[box]->SetText(NameText(bound[box]));
  // Focus always starts on player 1's box.
  focus_ = 0;
  ShowFocus();
}

void ChooseMicrophonesScreen::OnLeave() {
  Screen::OnLeave();
  for (int box = 0; box < 2; ++box) arrows_[box][0] = arrows_[box][1] = highlights_[box] = nullptr;
  texts_[0] = texts_[1] = nullptr;
}

void ChooseMicrophonesScreen::ShowFocus() {
  options::Show(highlights_[0], focus_ == 0);
  options::Show(highlights_[1], focus_ == 1);
}

// chosenNames_ is rewritten together with the texts so that Accept can bind by name. A choice of
// -1 stores an empty name, which Accept leaves unassigned.
void ChooseMicrophonesScreen::WriteTexts() {
  for (int box = 0; box < 2; ++box) {
    chosenNames_[box] = chosen_[box] >= 0 ? Audio::GetCaptureDevice(chosen_[box]).name : std::string();
    if (texts_[box]) texts_[box]->SetText(ChoiceText(chosen_[box]));
  }
}

// Changes only the focused player's choice, skipping the other player's device. With no devices,
// both choices reset to none. HandleInput hides the lit arrow again on its next call.
void ChooseMicrophonesScreen::Step(int direction) {
  const int count = Audio::GetCaptureDeviceCount();
  if (count <= 0) {
    chosen_[0] = chosen_[1] = -1;
  } else {
    int& mine = chosen_[focus_];
    const int other = chosen_[1 - focus_];
    mine = direction < 0 ? PreviousMicrophoneChoice(mine, other, count) : NextMicrophoneChoice(mine, other, count);
  }
  options::Show(arrows_[focus_][direction < 0 ? 0 : 1], true);
  WriteTexts();
}

// Returns true when the pointer moved over a box or an arrow, or clicked an arrow; HandleInput
// then skips the keys for that frame. A mouse Accept on an arrow therefore steps instead of also
// binding and leaving. Returns false when there is no pointer.
bool ChooseMicrophonesScreen::PointerInput(Pad& pad) {
  float x = 0.0f, y = 0.0f;
  if (!options::Pointer(*this, &x, &y)) return false;
  const bool moved = pad.HasCursorMoved();
  const bool mouseAccept = pad.IsPressed(PadButton::Accept) && pad.IsAcceptFromMouse();
  bool handled = false;
  for (int box = 0; box < 2; ++box) {
    // Only a cursor move changes the focus, so a still pointer left over a box does not take the
    // focus back after Up or Down.
    if (!moved || !options::Over(highlights_[box], x, y)) continue;
    if (box != focus_) {
      focus_ = box;
      PlaySoundEvent(SoundEvent::DrawNavigate);
      ShowFocus();
    }
    handled = true;
  }
  for (int box = 0; box < 2; ++box)
    for (int side = 0; side < 2; ++side) {
      if (!options::Over(arrows_[box][side], x, y)) continue;
      // A hovered arrow is lit even without a move.
      options::Show(arrows_[box][side], true);
      if (moved && box != focus_) {
        focus_ = box;
        PlaySoundEvent(SoundEvent::DrawNavigate);
        ShowFocus();
      }
      // The focus is set to the arrow's box before Step, because Step acts on focus_.
      if (mouseAccept) {
        focus_ = box;
        ShowFocus();
        PlaySoundEvent(SoundEvent::Navigate);
        Step(side == 0 ? -1 : +1);
      }
      handled = handled || moved || mouseAccept;
    }
  return handled;
}

bool ChooseMicrophonesScreen::IsBusy() const {
  const Pad* pad = GetActivePad();
  // Pressing Back makes the screen not busy, so HandleInput runs this frame and leaves at once.
  return !ready_ && !Audio::IsMicRefreshDone() && !(pad && pad->IsPressed(PadButton::Back));
}

void ChooseMicrophonesScreen::HandleInput() {
  Pad* pad = GetActivePad();
  // Leaving needs no device list: Back is taken while the list is still being
  // made on the refresh thread, instead of being lost in the wait.
  if (pad && pad->IsPressed(PadButton::Back)) {
    PlaySoundEvent(SoundEvent::NoSelect);
    GoBack();
    return;
  }
  if (!ready_) {
    if (!Audio::IsMicRefreshDone()) return;
    // Bindings are read here rather than at entry because chosen_ holds indices into the finished
    // list.
    const std::array<std::string, 2> bound = BoundMicrophoneNames();
    for (int player = 0; player < 2; ++player)
      chosen_[player] = bound[player].empty() ? -1 : Audio::FindCaptureDevice(bound[player]);
    WriteTexts();
    ready_ = true;  // and this frame's key acts on the list
  }
  // Hidden every frame; Step and pointer hover light them again.
  for (auto& box : arrows_)
    for (glScene::Node* arrow : box) options::Show(arrow, false);
  if (!pad) return;
  if (PointerInput(*pad)) return;
  if (pad->IsPressed(PadButton::Accept)) {
    for (int player = 0; player < 2; ++player) {
      // A device that went away while the player chose is not bound.
      Audio::MicDevice& device = Audio::GetMicDevice(player);
      // The index is looked up again by name instead of taken from chosen_, whose index may point
      // elsewhere once the list has changed.
      const int listed = chosenNames_[player].empty() ? -1 : Audio::FindCaptureDevice(chosenNames_[player]);
      if (listed >= 0)
        device.SetDevice(Audio::GetCaptureDevice(listed));
      else
        device.SetUnassigned();
    }
    Saving().AskToSaveChanges();
    Audio::RefreshMicrophones(Audio::GetMicFactory(), false);
    GoBack();
    PlaySoundEvent(SoundEvent::MenuSelect);
    return;
  }
  // Up, Down and the wheel all just swap between the two boxes.
  if (pad->IsPressed(PadButton::Up) || pad->IsPressed(PadButton::Down) || pad->GetMouseWheelDelta() != 0) {
    PlaySoundEvent(SoundEvent::DrawNavigate);
    focus_ = 1 - focus_;
    ShowFocus();
  } else if (pad->IsPressed(PadButton::Left)) {
    PlaySoundEvent(SoundEvent::Navigate);
    Step(-1);
  } else if (pad->IsPressed(PadButton::Right)) {
    PlaySoundEvent(SoundEvent::Navigate);
    Step(+1);
  }
}

// --- Microphone volume --------------------------------------------------------

MicrophoneVolumeScreen::MicrophoneVolumeScreen(std::string name, ScreenWorld world)
    : Screen(std::move(name), "scripts/micropho.lua", std::move(world)) {
  SetFadeDurations(0.0f, 0.0f);
}

int MicrophoneVolumeScreen::GetMicrophoneVolumeStep(int player) {
  // Rounds to the nearest step: 0.7 gives 7.5, so 7; 0.64 gives 6.9, so 6. The +0.5 also absorbs
  // float error from step * 0.1.
  return static_cast<int>(Audio::GetMicMonitorVolume(player) * 10.0f + 0.5f);
}

void MicrophoneVolumeScreen::FindNodes() {
  for (int p = 0; p < 2; ++p) {
    plus_[p] = options::FindNode(*this, kPlusButtons[p]);
    minus_[p] = options::FindNode(*this, kMinusButtons[p]);
    rows_[p] = options::FindNode(*this, kRowHighlights[p]);
    micOn_[p] = options::FindNode(*this, kMicOn[p]);
    micOff_[p] = options::FindNode(*this, kMicOff[p]);
    for (int bar = 0; bar < kMaxStep; ++bar) {
      char name[64];
      std::snprintf(name, sizeof(name), kBarFormat, bar + 1, kPlayerSuffix[p]);
      bars_[p][bar] = options::FindNode(*this, name);
    }
  }
}

// Sets both what is shown and what is heard; the profile is untouched. Step 4 stores 4, sets the
// monitor volume to 0.4 and lights bars 0 to 3.
void MicrophoneVolumeScreen::SetVolumeBars(int player, int step) {
  steps_[player] = step;
  Audio::SetMicMonitorVolume(player, static_cast<float>(step) * kStepVolume);
  for (int bar = 0; bar < kMaxStep; ++bar) options::Show(bars_[player][bar], bar + 1 <= step);
}

void MicrophoneVolumeScreen::Select(int player) {
  selected_ = player;
  options::Show(rows_[0], player == 0);
  options::Show(rows_[1], player == 1);
}

void MicrophoneVolumeScreen::OnEnterBegin() {
  Screen::OnEnterBegin();
  FindNodes();
  for (int p = 0; p < 2; ++p) {
    options::Show(plus_[p], false);
    options::Show(minus_[p], false);
  }
  const PlayerProfile* profile = GetProfile();
  // Profile volumes are clamped to 0..10, and both start at 0 without a profile. HandleInput
  // applies them again once monitoring starts.
  SetVolumeBars(0, std::clamp(profile ? profile->GetMicVolume1() : 0, 0, kMaxStep));
  SetVolumeBars(1, std::clamp(profile ? profile->GetMicVolume2() : 0, 0, kMaxStep));
  ready_ = false;
  Audio::StartMicRefreshThread();
  // The level icons start visible with color 0, which is zero alpha. UpdateActive only drives them
  // once monitoring runs.
  for (glScene::Node* icon : micOn_)
    if (icon) {
      icon->SetVisible(true);
      icon->SetColor(0x00000000u);
    }
  Select(0);
}

void MicrophoneVolumeScreen::OnLeave() {
  // Monitoring is started only after ready_ is set, so it is stopped only in that case.
  if (ready_) Audio::StopMicMonitoring();
  ready_ = false;
  Screen::OnLeave();
  for (int p = 0; p < 2; ++p) {
    plus_[p] = minus_[p] = rows_[p] = micOn_[p] = micOff_[p] = nullptr;
    for (glScene::Node*& bar : bars_[p]) bar = nullptr;
  }
}

void MicrophoneVolumeScreen::UpdateActive(float) {
  if (!ready_) return;
  for (int p = 0; p < 2; ++p) {
    if (!micOn_[p]) continue;
    const float level = std::clamp(Audio::GetMicMonitorLevel(p), 0.0f, 1.0f);
    // The square root lifts quiet input: a level of 0.25 gives 0.5 and an alpha of 127.
    const uint32_t alpha = static_cast<uint32_t>(std::sqrt(level) * 255.0f);
    micOn_[p]->SetColor(kLevelIconWhite | (alpha & 0xFFu));
    // Hidden while the player's microphone is not connected, whatever the level.
    micOn_[p]->SetVisible(Mics().IsMicrophoneConnected(p));
  }
}

// The new step comes from the rounded heard volume, not from steps_. At 0 there is no highlight or
// sound, and the step stays 0.
void MicrophoneVolumeScreen::StepDown(int player) {
  const int step = GetMicrophoneVolumeStep(player) - 1;
  if (step >= 0) {
    options::Show(minus_[player], true);
    PlaySoundEvent(SoundEvent::Navigate);
    SetVolumeBars(player, step);
  } else {
    SetVolumeBars(player, 0);
  }
}

// Past 10 the volume is held at 10, with no highlight or sound.
void MicrophoneVolumeScreen::StepUp(int player) {
  const int step = GetMicrophoneVolumeStep(player) + 1;
  if (step <= kMaxStep) {
    options::Show(plus_[player], true);
    PlaySoundEvent(SoundEvent::Navigate);
    SetVolumeBars(player, step);
  } else {
    SetVolumeBars(player, kMaxStep);
  }
}

bool MicrophoneVolumeScreen::IsBusy() const { return !ready_ && !Audio::IsMicRefreshDone(); }

void MicrophoneVolumeScreen::HandleInput() {
  if (!ready_) {
    if (!Audio::IsMicRefreshDone()) return;
    // Monitoring of both players starts only now; then the stored steps are applied again.
    Audio::StartMicMonitoring(2);
    SetVolumeBars(0, steps_[0]);
    SetVolumeBars(1, steps_[1]);
    ready_ = true;  // and this frame's key acts on the volumes
  }
  for (int p = 0; p < 2; ++p) {
    options::Show(plus_[p], false);
    options::Show(minus_[p], false);
  }
  Pad* pad = GetActivePad();
  if (!pad) return;
  // Back plays no sound. Without a profile, the edited volumes are still heard after leaving.
  if (pad->IsPressed(PadButton::Back)) {
    // What is heard goes back to what the profile keeps: the edit is dropped.
    if (const PlayerProfile* profile = GetProfile()) {
      Audio::SetMicMonitorVolume(0, static_cast<float>(profile->GetMicVolume1()) * kStepVolume);
      Audio::SetMicMonitorVolume(1, static_cast<float>(profile->GetMicVolume2()) * kStepVolume);
    }
    GoBack();
    return;
  }
  float x = 0.0f, y = 0.0f;
  const bool pointer = options::Pointer(*this, &x, &y);
  if (pointer) {
    // Only an Accept from the mouse steps. A keyboard Accept over a button falls through and
    // confirms.
    const bool mouseAccept = pad->IsPressed(PadButton::Accept) && pad->IsAcceptFromMouse();
    for (int p = 0; p < 2; ++p) {
      if (options::Over(plus_[p], x, y)) {
        options::Show(plus_[p], true);
        if (mouseAccept) {
          StepUp(p);
          return;
        }
      }
      if (options::Over(minus_[p], x, y)) {
        options::Show(minus_[p], true);
        if (mouseAccept) {
          StepDown(p);
          return;
        }
      }
    }
  }
  // Reached by a keyboard Accept, or by a mouse Accept that is not over a plus or minus button.
  // Without a profile, only the save is asked for.
  if (pad->IsPressed(PadButton::Accept)) {
    if (PlayerProfile* profile = GetProfile()) {
      profile->SetMicVolume1(steps_[0]);
      profile->SetMicVolume2(steps_[1]);
    }
    Saving().AskToSaveChanges();
    GoBack();
    return;
  }
  if (pointer && pad->HasCursorMoved() && (options::Over(rows_[0], x, y) || options::Over(rows_[1], x, y))) {
    // The row is chosen by height, not by which highlight was hit: y 432 or more selects player 2.
    const int player = y >= kSecondRowY ? 1 : 0;
    if (player != selected_) {
      PlaySoundEvent(SoundEvent::DrawNavigate);
      Select(player);
    }
  } else if (pad->IsPressed(PadButton::Up) || pad->IsPressed(PadButton::Down) || pad->GetMouseWheelDelta() != 0) {
    PlaySoundEvent(SoundEvent::DrawNavigate);
    Select(1 - selected_);
  }
  // Left and Right still act in a frame where the pointer changed the row, and apply to the row
  // now selected.
  if (pad->IsPressed(PadButton::Left))
    StepDown(selected_);
  else if (pad->IsPressed(PadButton::Right))
    StepUp(selected_);
}

}  // namespace Frontend
