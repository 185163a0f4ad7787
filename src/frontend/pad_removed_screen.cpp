/*
 * Watches the microphones while a song or video plays, shows a retry/quit box when one its mode
 * needs is missing, and acts on the answer. Check runs every frame and works in order: it applies
 * a pending dismiss, closes the box once nothing is missing, and feeds the box its input, which is
 * when Reply runs. When enabled, it then rescans the microphones and pauses an in-game screen, and
 * finally shows the box. The just-dismissed flag is a function-local static shared by every
 * instance.
 */
#include "frontend/pad_removed_screen.h"

#include "game/game_setup.h"

namespace Frontend {

namespace {

bool& JustDismissed() {
  static bool flag = false;
  return flag;
}

}  // namespace

bool PadRemovedScreen::WasJustDismissed() { return JustDismissed(); }
void PadRemovedScreen::SetJustDismissed(bool on) { JustDismissed() = on; }

PadRemovedScreen::PadRemovedScreen(ScreenWorld world, MessageBoxWorld box, PadRemovedWorld check)
    : MessageBoxW(kPadRemovedName, std::move(world), std::move(box)), check_(std::move(check)) {
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

int PadRemovedScreen::Connected() const { return check_.connectedMicrophones ? check_.connectedMicrophones() : 0; }

bool PadRemovedScreen::MicConnected(int index) const {
  return check_.microphoneConnected && check_.microphoneConnected(index);
}

// A song or video plays, it is not the attract replay, and no video screen is up.
bool PadRemovedScreen::Watching() const {
  const bool playing = check_.playing && check_.playing();
  const bool attract = check_.attractGame && check_.attractGame();
  const bool video = check_.videoScreenCurrent && check_.videoScreenCurrent();
  return playing && !attract && !video;
}

void PadRemovedScreen::Check(float) {
  if (dismissRequested_) {
    dismissRequested_ = false;
    Close();
  }
  if (IsShowing()) {
    // Closing only once both flags are clear lets HandleInput, called next, finish the close in
    // the same frame.
    if (!missing1_ && !missing2_ && !IsClosing()) Close();
    HandleInput();
  }
  if (checkEnabled_ && Watching()) {
    const GameMode mode = check_.gameMode ? check_.gameMode() : GameMode::kSolo;
    missing1_ = !MicConnected(0);
    // A one-microphone mode never marks the second microphone missing.
    missing2_ = ::GameModeNeedsTwoMicrophones(mode) && !MicConnected(1);
    if ((missing1_ || missing2_) && check_.inGameScreenCurrent && check_.inGameScreenCurrent() && check_.pauseGame)
      check_.pauseGame();
  }
  // The box is shown only when it is not already up, so a missing microphone does not stack
  // prompts frame after frame.
  if (!IsShowing() && Watching() && (missing1_ || missing2_)) {
    const std::string text = check_.keyText ? check_.keyText(kInsertMicrophoneKey) : kInsertMicrophoneKey;
    // The answer is the label's index in the order given: 0 for retry, 1 for quit.
    ShowTwoButtons(text, kRetryLabelId, kQuitLabelId, &PadRemovedScreen::Reply, this);
    if (check_.stopMonitoring) check_.stopMonitoring();
  }
}

void PadRemovedScreen::Reply(void* context, int answer) { static_cast<PadRemovedScreen*>(context)->OnReply(answer); }

void PadRemovedScreen::OnReply(int answer) {
  if (answer == 0) {
    if (check_.refreshMicrophones) check_.refreshMicrophones();
    if (check_.startMonitoring) check_.startMonitoring();
    // Retry checks again after the refresh. A one-microphone mode needs a count above 0 and
    // microphone 0 connected; a two-microphone mode only needs a count of at least 2. Flags left
    // set make the next Check show the box again.
    bool stillMissing = false;
    if (Watching()) {
      const GameMode mode = check_.gameMode ? check_.gameMode() : GameMode::kSolo;
      const int connected = Connected();
      if (!::GameModeNeedsTwoMicrophones(mode) && (connected == 0 || !MicConnected(0))) {
        missing1_ = true;
        stillMissing = true;
      } else if (::GameModeNeedsTwoMicrophones(mode) && connected < 2) {
        missing2_ = true;
        stillMissing = true;
      }
    }
    // When nothing plays any more, the flags are cleared as well, so the box does not return.
    if (!stillMissing) {
      missing1_ = missing2_ = false;
      SetJustDismissed(true);
    }
    return;
  }
  // Leave the song, whichever it is, so the prompt cannot come back for ever.
  if (check_.quitSong) check_.quitSong();
  checkEnabled_ = false;
  // Clearing the flags stops Check's show step even while a song still counts as playing.
  missing1_ = missing2_ = false;
}

}  // namespace Frontend
