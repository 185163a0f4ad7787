// The song clock the song screen draws with: the note bars, the lyric fill,
// the caret and the progress bars move with it. Scoring keeps the video's
// picture clock, which steps by whole pictures (and by two or three at once
// when a late decoder catches up); drawn on it, the bars and the caret
// stutter. This clock reads the movie's sound track, which runs on evenly,
// and for a movie without one runs on with the program's frame time between
// pictures, drawn gently towards them.
#pragma once

namespace Frontend {

class DrawingSongClock {
 public:
  // Further than this from the pictures (a seek, a long stall, a sound track
  // that has lost its movie) the clock takes the pictures' time at once.
  static constexpr double kResyncSeconds = 0.25;
  // The share of the distance to the pictures made up in a frame, and the
  // most a frame's step may differ from the frame time, as a share of it, so
  // the clock never stands still or goes back.
  static constexpr double kPull = 0.05;
  static constexpr double kMostCorrection = 0.5;

  // Before the song plays: the next Step starts from the pictures.
  void Reset() {
    running_ = false;
    time_ = 0.0;
  }
  // Once a frame while the song plays. pictures: the scoring clock (the time
  // of the picture shown, seconds); sound: the sound track's clock on the same
  // footing, negative without a sound track; dt: the frame's seconds.
  void Step(double pictures, double sound, double dt);
  // Seconds of the song to draw.
  double Time() const { return time_; }

 private:
  bool running_ = false;
  double time_ = 0.0;
};

}  // namespace Frontend
