#include "frontend/game/drawing_song_clock.h"

#include <algorithm>
#include <cmath>

namespace Frontend {

void DrawingSongClock::Step(double pictures, double sound, double dt) {
  // Before the first picture, and once the movie has ended (the scoring clock
  // jumps far ahead to end the song), the pictures' time stands.
  const double nearSound = sound >= 0.0 && std::fabs(sound - pictures) <= kResyncSeconds ? sound : -1.0;
  if (!(pictures > 0.0) || !std::isfinite(dt) || dt < 0.0) {
    time_ = std::max(0.0, pictures);
    running_ = false;
    return;
  }
  if (nearSound >= 0.0) {
    time_ = running_ ? std::max(time_, nearSound) : nearSound;
    running_ = true;
    return;
  }
  const double predicted = time_ + dt;
  if (!running_ || std::fabs(pictures - predicted) > kResyncSeconds) {
    time_ = pictures;
    running_ = true;
    return;
  }
  const double most = kMostCorrection * dt;
  time_ = predicted + std::clamp(kPull * (pictures - predicted), -most, most);
}

}  // namespace Frontend
