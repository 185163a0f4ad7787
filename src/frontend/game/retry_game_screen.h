// RetryGameScreen: "RetryGame", the pass-through screen by which the in-game
// screen restarts its song (the screen manager only switches to a different
// screen). The in-game screen's retry answer leaves the set-up's autoplay flag
// in the song and hands the song here; the first active frame puts the flag
// back and hands the song to the screen it was entered from, which starts it
// again.
//
// No scene, no fades. Main thread only.
#pragma once

#include <string>

#include "frontend/screen.h"

namespace Frontend {

class RetryGameScreen final : public Screen {
 public:
  RetryGameScreen(std::string name, ScreenWorld world);

  void TakeSong(SongSession& song) override;
  void OnEnterBegin() override;
  void UpdateActive(float dt) override;

 private:
  SongSession* song_ = nullptr;  // borrowed from TakeSong until it is handed back
};

}  // namespace Frontend
