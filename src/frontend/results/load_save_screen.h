// LoadSaveDeleteScreen: "LoadSaveDelete", scene script "scripts/loadsave.lua",
// reached from the options menu. Two buttons, Load and Save, each confirmed in
// a two-choice box; the screen goes back once the box has closed.
//
// Save writes the profile, then the display settings and the microphone
// choice; a save whose write fails says so in a one-button box. Load replaces
// the profile from the save and applies its skin (the screen leaves and
// re-enters itself around that); a damaged save changes nothing.
//
// Each button has three sprites (selected, deselected, pressed):
// "loadsave_load_selected_sprite", "loadsave_load_deselected_sprite",
// "loadsave_load_pressed_sprite" and the same with "save".
//
// Main thread only; reaches the message box, pointer, saving and menu video
// through its world's services.
#pragma once

#include <string>

#include "frontend/screen.h"

namespace glScene {
class Node;
}

namespace Frontend {

inline constexpr int kLoadQuestion = 703;      // labels: no, yes
inline constexpr int kSaveOverQuestion = 918;  // a save exists; labels: yes, no
inline constexpr int kSaveNewQuestion = 707;   // none yet
inline constexpr int kLabelYes = 382;
inline constexpr int kLabelNo = 383;

class LoadSaveDeleteScreen final : public Screen {
 public:
  enum Button : int { kLoad = 0, kSave = 1 };
  enum BoxMode : int { kNoBox = 0, kSaveBox = 1, kLoadBox = 2 };
  enum Request : int { kNoRequest = 0, kLoadRequest = 1, kSaveRequest = 2 };
  static constexpr float kBlinkRate = 2.0f;  // highlight level per second

  LoadSaveDeleteScreen(std::string name, ScreenWorld world);

  void OnEnterBegin() override;
  void OnLeave() override;
  void UpdateActive(float dt) override;
  void HandleInput() override;
  void Render() override;

  int GetSelected() const { return selected_; }
  // The result of the last save written from this screen (-1: none yet).
  int GetLastSaveResult() const { return lastSaveResult_; }

 private:
  void FindSprites();
  void Select(int button);
  void ShowPressed(int button);
  bool IsPressedShown(int button) const;
  void Press();
  static void OnAnswer(void* context, int answer);
  static void OnExists(void* context, int result, int detail);
  static void OnRequestDone(void* context, int result, int detail);

  glScene::Node* sprites_[2][3] = {};  // [button][selected, deselected, pressed]; valid during one visit
  int selected_ = kLoad;
  bool waiting_ = false;
  bool saveExists_ = false;
  int boxMode_ = kNoBox;
  int request_ = kNoRequest;
  int lastSaveResult_ = -1;
  float blink_ = 0.0f;
  bool blinkRising_ = true;
};

}  // namespace Frontend
