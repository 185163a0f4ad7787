// Hitches put into the game's frames for tests (LYRVAN_FRAME_HITCHES): the
// frame in which the song clock first reaches each listed song time stalls
// for that hitch's length, as a busy machine stalls it, so a live test can
// sing through hitches at known places of a song. Not for players. Main
// thread.
#pragma once

#include <string>
#include <vector>

class FrameHitches {
 public:
  struct Hitch {
    double songSeconds = 0.0;
    double seconds = 0.0;
  };
  static constexpr double kLongestHitchSeconds = 10.0;

  static FrameHitches& Get();

  // "songtime:length,..." in seconds, song times rising; false (and nothing
  // taken) when the text is not such a list.
  static bool Parse(const std::string& text, std::vector<Hitch>* out);
  void Set(std::vector<Hitch> hitches);
  // A song starts: every hitch lies ahead again.
  void Restart() { next_ = 0; }
  // Once a frame with the song clock: the seconds this frame stalls for the
  // hitches it reached (each once), after stalling for them.
  double Pass(double songSeconds);

 private:
  std::vector<Hitch> hitches_;
  size_t next_ = 0;
};
