/*
 * Parses a list of song times and stall lengths into one process-wide list. It then sleeps in each
 * frame whose song clock reaches the next unreached entries. A cursor marks the first hitch not
 * yet passed, and Set and Restart move it back to the start.
 */
#include "app/frame_hitches.h"

#include <chrono>
#include <cstdlib>
#include <thread>

FrameHitches& FrameHitches::Get() {
  // Lives until the process ends.
  static FrameHitches* instance = new FrameHitches();
  return *instance;
}

bool FrameHitches::Parse(const std::string& text, std::vector<Hitch>* out) {
  std::vector<Hitch> hitches;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string entry = text.substr(at, end - at);
    // Stepping past the comma lets a trailing comma end the list. An empty entry between two
    // commas has no colon and fails.
    at = end + 1;
    const size_t colon = entry.find(':');
    if (colon == std::string::npos) return false;
    const std::string when = entry.substr(0, colon);
    const std::string length = entry.substr(colon + 1);
    char* stop = nullptr;
    Hitch hitch;
    hitch.songSeconds = std::strtod(when.c_str(), &stop);
    if (when.empty() || *stop != '\0') return false;
    hitch.seconds = std::strtod(length.c_str(), &stop);
    if (length.empty() || *stop != '\0') return false;
    // The ranges are written negated so that a NaN fails too. Equal song times pass the order
    // check below.
    if (!(hitch.songSeconds >= 0.0 && hitch.songSeconds < 1e6) ||
        !(hitch.seconds > 0.0 && hitch.seconds <= kLongestHitchSeconds)) {
      return false;
    }
    if (!hitches.empty() && hitch.songSeconds < hitches.back().songSeconds) return false;
    hitches.push_back(hitch);
  }
  if (hitches.empty()) return false;
  *out = std::move(hitches);
  return true;
}

void FrameHitches::Set(std::vector<Hitch> hitches) {
  hitches_ = std::move(hitches);
  next_ = 0;
}

double FrameHitches::Pass(double songSeconds) {
  double stall = 0.0;
  // Hitches at 10 and 10.5 s, with the clock going from 9.9 to 11, give one sleep of their summed
  // length.
  for (; next_ < hitches_.size() && hitches_[next_].songSeconds <= songSeconds; ++next_) {
    stall += hitches_[next_].seconds;
  }
  if (stall > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(stall));
  return stall;
}
