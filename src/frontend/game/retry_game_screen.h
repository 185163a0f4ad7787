// RetryGameScreen: "RetryGame", the pass-through screen by which the in-game
// screen restarts its song (the screen manager only switches to a different
// screen). The in-game screen's retry answer prepares it with itself and the
// set-up's autoplay flag; its first active frame puts the flag back and
// changes to the screen it was prepared with, which starts the song again.
//
// No scene, no fades. Main thread only; borrows the screen it returns to.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/screen.h"

namespace Frontend {

class RetryGameScreen final : public Screen {
 public:
  RetryGameScreen(std::string name, ScreenWorld world);

  // The screen to restart (borrowed) and the autoplay flag to restore.
  void Prepare(Screen* from, uint8_t autoplay);
  void UpdateActive(float dt) override;

  uint8_t GetAutoplayToRestore() const { return autoplay_; }

 private:
  uint8_t autoplay_ = 0;
  Screen* returnTo_ = nullptr;  // null: the screen it was entered from
};

}  // namespace Frontend
