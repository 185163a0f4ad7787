// PadRemovedScreen ("PadRemoved"): the prompt that stops a song or a video
// when a microphone its game needs is gone, and asks the player to plug it
// back in (first button) or to leave the song (second button).
//
// A message box the frontend manager holds and checks every frame. A game
// mode that needs two microphones (versus, duet, team versus, team duet)
// needs both; every other mode needs the first. Leaving always leaves: the
// playing song quits to the main menu and the check stops, whatever kind of
// song it was.
//
// Main thread only. Borrows everything its world reaches.
#pragma once

#include <functional>
#include <string>

#include "frontend/message_box.h"
#include "game/game_setup.h"

namespace Frontend {

inline constexpr const char* kPadRemovedName = "PadRemoved";
inline constexpr const char* kInsertMicrophoneKey = "FRONTEND_InsertMic_1or2";
inline constexpr int kRetryLabelId = 384;  // the first button: plugged in again
inline constexpr int kQuitLabelId = 381;   // the second: leave the song

// What the check reads and does outside the box.
struct PadRemovedWorld {
  std::function<int()> connectedMicrophones;           // how many report connected
  std::function<bool(int index)> microphoneConnected;  // microphone 0 or 1
  std::function<bool()> playing;                       // a song or a video plays (the frontend's flag)
  std::function<bool()> attractGame;                   // the game playing is the attract replay
  std::function<bool()> videoScreenCurrent;            // the current screen is a video screen
  std::function<GameMode()> gameMode;                  // of the current game set-up
  std::function<bool()> inGameScreenCurrent;           // the current screen is an in-game screen
  std::function<void()> pauseGame;                     // pauses the current in-game screen
  std::function<void()> quitSong;                      // the playing song quits to the main menu
  std::function<void()> refreshMicrophones;            // enumerates the microphones again and reopens them
  std::function<void()> startMonitoring;
  std::function<void()> stopMonitoring;
  std::function<std::string(const char* key)> keyText;  // a localised string by key
};

class PadRemovedScreen final : public MessageBoxW {
 public:
  static constexpr float kFadeSeconds = 0.1f;

  PadRemovedScreen(ScreenWorld world, MessageBoxWorld box, PadRemovedWorld check);

  // Every frame, from the frontend manager.
  void Check(float dt);
  void SetCheckEnabled(bool on) { checkEnabled_ = on; }
  bool IsCheckEnabled() const { return checkEnabled_; }
  // Closes the box at the next check.
  void RequestDismiss() { dismissRequested_ = true; }
  bool IsMicrophone1Missing() const { return missing1_; }

  // Set when the player answered that the microphones are back; the in-game
  // screen skips one frame for it, then clears it.
  static bool WasJustDismissed();
  static void SetJustDismissed(bool on);

 private:
  static void Reply(void* context, int answer);
  void OnReply(int answer);
  bool Watching() const;
  int Connected() const;
  bool MicConnected(int index) const;

  PadRemovedWorld check_;
  bool checkEnabled_ = false;
  bool dismissRequested_ = false;
  bool missing1_ = false;
  bool missing2_ = false;
};

}  // namespace Frontend
