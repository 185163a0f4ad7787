// The microphone option screens of the options menu.
//
// ChooseMicrophonesScreen: "ChooseMicrophone", scene script "scripts/ChooseM.lua".
// Two selection boxes, player 1 on top and player 2 below, each showing the
// capture device the player's microphone uses; Left and Right step through the
// connected devices with "none" between the last and the first, and the two
// players never share one. Accept binds both microphones to the choice and
// asks to save (the save writes "microphones.lua"); Back binds nothing.
// Nodes: "ChooseMic_SelectionBox_Top_LeftArrow_Selected", "..._Top_RightArrow_Selected",
// "..._Bottom_LeftArrow_Selected", "..._Bottom_RightArrow_Selected" (arrow
// highlights), "ChooseMic_SelectionBox_Top_Selected", "..._Bottom_Selected"
// (box highlights), "ChooseMic_SelectionBox_Top_text", "..._Bottom_text".
//
// MicrophoneVolumeScreen: "MicrophoneVolume", scene script "scripts/micropho.lua".
// Per player a monitor volume of 0 to 10 steps shown as ten bars and heard at
// once through the monitors, with a level icon that follows the voice. Accept
// stores both in the profile and asks to save; Back puts the volumes that are
// heard back to the saved ones. Nodes: "Microphone_button_Pos_S_01/02",
// "Microphone_button_Neg_S_01/02" (plus and minus highlights),
// "Microphone_grayBackground1/2" (row highlights), "mic1_on", "mic2_on",
// "mic1_off", "mic2_off", "Microphone_volBar%.2d_P1" / "_P2" (bars 01..10).
//
// Both refresh the device list on a thread of its own on entry and take no
// input until it has finished; meanwhile the choose screen's boxes show the
// microphones as bound (or none), then what the new list holds. Main thread
// only; they reach the microphones through the audio layer's functions.
#pragma once

#include <string>

#include "frontend/screen.h"

namespace glScene {
class Node;
class Text;
}  // namespace glScene

namespace Frontend {

// The device after (Next) or before (Previous) current among count devices,
// skipping other's device (-1: none chosen) and passing through -1 (none)
// between the last device and the first. With no device both give -1.
int NextMicrophoneChoice(int current, int other, int count);
int PreviousMicrophoneChoice(int current, int other, int count);

class ChooseMicrophonesScreen final : public Screen {
 public:
  static constexpr float kFadeSeconds = 0.4f;
  static constexpr int kNoMicrophoneText = 131;
  static constexpr size_t kNameBytes = 30;  // shown of a device name, cut on a whole character

  ChooseMicrophonesScreen(std::string name, ScreenWorld world);

  void OnEnterBegin() override;
  void OnLeave() override;
  void HandleInput() override;
  // The device list is still being made: a key pressed now acts once it is
  // there. Back leaves at once.
  bool IsBusy() const override;

  bool IsReady() const { return ready_; }
  int GetFocus() const { return focus_; }
  // The device index chosen for player 0 or 1 (-1: none).
  int GetChoice(int player) const { return chosen_[player & 1]; }
  // The text a box shows for a choice.
  std::string ChoiceText(int device) const;

 private:
  // The text a box shows for a device's name ("" for none).
  std::string NameText(const std::string& name) const;
  void FindNodes();
  void ShowFocus();
  void WriteTexts();
  void Step(int direction);
  bool PointerInput(Pad& pad);

  glScene::Node* arrows_[2][2] = {};  // [box][left, right]; valid during one visit
  glScene::Node* highlights_[2] = {};
  glScene::Text* texts_[2] = {};
  int focus_ = 0;
  int chosen_[2] = {-1, -1};
  // The chosen devices' names: the list may be made again while the player
  // chooses (a device unplugged), so Accept binds by name.
  std::string chosenNames_[2];
  bool ready_ = false;
};

class MicrophoneVolumeScreen final : public Screen {
 public:
  static constexpr int kMaxStep = 10;
  static constexpr float kStepVolume = 0.1f;    // monitor volume per step
  static constexpr float kSecondRowY = 432.0f;  // layout units: a pointer this low or lower is on player 2's row

  MicrophoneVolumeScreen(std::string name, ScreenWorld world);

  void OnEnterBegin() override;
  void OnLeave() override;
  void UpdateActive(float dt) override;
  void HandleInput() override;
  // The device list is still being made: a key pressed now acts once it is there.
  bool IsBusy() const override;

  bool IsReady() const { return ready_; }
  int GetSelectedPlayer() const { return selected_; }
  int GetStep(int player) const { return steps_[player & 1]; }
  // The monitor volume heard, as a step: int(volume * 10 + 0.5).
  static int GetMicrophoneVolumeStep(int player);

 private:
  void FindNodes();
  void SetVolumeBars(int player, int step);
  void StepDown(int player);
  void StepUp(int player);
  void Select(int player);

  glScene::Node* plus_[2] = {};  // valid during one visit
  glScene::Node* minus_[2] = {};
  glScene::Node* rows_[2] = {};
  glScene::Node* micOn_[2] = {};
  glScene::Node* micOff_[2] = {};
  glScene::Node* bars_[2][kMaxStep] = {};
  int steps_[2] = {0, 0};
  int selected_ = 0;
  bool ready_ = false;
};

}  // namespace Frontend
