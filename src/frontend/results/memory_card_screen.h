// MemoryCardScreen: "MemoryCard", the start-up check of the save, entered once
// after the logos. It loads a good save silently; with no save it asks whether
// to create one; with a damaged save it asks whether to check again or delete
// it; a save that cannot be written says so in a box and turns saving off for
// the run. Then it goes on to "TitleScreen". No scene: it is a message box itself and asks in its
// own box.
//
// The save requests complete inside their calls, so one input frame runs a
// whole chain of states until a box shows or the check is done. From its
// first entry it is the save layer's status callback for the rest of the run.
//
// Main thread only; reaches the frontend's services (saving, menu video,
// pointer) and the profile through its world.
#pragma once

#include <string>
#include <vector>

#include "frontend/message_box.h"

namespace Frontend {

// The states of the check; each acts as it is entered.
enum class MemoryCardState : int {
  Start = 0,
  CheckExists = 3,
  Verify = 4,
  NoOp = 6,
  AskCreate = 7,
  Create = 8,
  SavingOff = 9,
  TellFailure = 10,  // a one-button box says a write failed, then the state after it
  Load = 12,
  AskDamaged = 14,
  Delete = 15,
  Done = 16,
  Gone = 17,
};

// The questions (string ids) and their labels.
inline constexpr int kAskCreateText = 448;
inline constexpr int kAskCreateYes = 382;
inline constexpr int kAskCreateNo = 383;
inline constexpr int kAskDamagedText = 441;
inline constexpr int kAskDamagedRetry = 384;
inline constexpr int kAskDamagedDelete = 428;
// A save that could not be created: progress is not kept for this run.
inline constexpr const char* kCreateFailedKey = "MEMCARD_No_Card_Startup";

class MemoryCardScreen final : public MessageBoxW {
 public:
  static constexpr float kInputPauseOnLeave = 0.2f;  // seconds

  MemoryCardScreen(std::string name, std::string target, ScreenWorld world);

  void OnEnterBegin() override;
  void OnLeave() override;
  void HandleInput() override;
  void Render() override;

  MemoryCardState GetCheckState() const { return state_; }
  // Every state entered this visit, in order.
  const std::vector<MemoryCardState>& GetStateTrail() const { return trail_; }
  bool IsProfileLoaded() const { return profileLoaded_; }

  // The save layer's status function: message 0 closes the box.
  static void ShowSystemMessage(void* context, int message, int value, int button1, int button2, int button3,
                                void (*reply)(void* context, int answer));

 private:
  void Enter(MemoryCardState state);
  // Shows the text in a one-button box; its answer enters `then`.
  void TellFailure(const std::string& text, MemoryCardState then);
  static void OnRequestDone(void* context, int result, int detail);
  static void OnAnswer(void* context, int answer);

  std::string target_;
  MemoryCardState state_ = MemoryCardState::Start;
  std::vector<MemoryCardState> trail_;
  bool profileLoaded_ = false;
  int createResult_ = 0;  // of the last SaveProfile
  MemoryCardState afterFailure_ = MemoryCardState::Done;
};

}  // namespace Frontend
