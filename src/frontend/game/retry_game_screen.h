// RetryGameScreen: "RetryGame", the pass-through screen by which the in-game
// screen restarts its song (the screen manager only switches to a different
// screen). The in-game screen's retry answer hands the play here with its
// set-up as it was sung (autoplay too); the first active frame hands it back
// to the screen it was entered from, which starts it again.
//
// No scene, no fades. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "frontend/screen.h"

namespace Frontend {

class RetryGameScreen final : public Screen {
 public:
  RetryGameScreen(std::string name, ScreenWorld world);

  void TakeSong(std::shared_ptr<SongPlay> play) override;
  void UpdateActive(float dt) override;

 private:
  std::shared_ptr<SongPlay> song_;  // from TakeSong until it is handed back
};

}  // namespace Frontend
