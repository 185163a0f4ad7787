// The song clock over the in-game screen's music video. It lives with the
// screen rather than in the scoring library, which draws nothing.
#pragma once

#include <functional>
#include <utility>

#include "game/score_sources.h"
#include "render/video_system.h"

class VideoSongClock : public SongClock {
 public:
  // video is the address of the screen's own pointer (not owned), read on
  // every frame so a video that is closed or replaced is seen at once.
  // playable says whether the video can report a play position (it opened and
  // decodes); empty takes the game's own video while its movie is open, and
  // trusts any other. Without a playable video the session keeps time from the
  // frames, so the song still ends when the movie was closed or abandoned.
  explicit VideoSongClock(Video* const* video, std::function<bool(Video&)> playable = {})
      : video_(video), playable_(playable ? std::move(playable) : HasMovie) {}

  bool IsAvailable() const override { return video_ != nullptr && *video_ != nullptr && playable_(**video_); }
  double GetTime() override { return IsAvailable() ? (*video_)->GetTime() : -1.0; }
  double GetSoundTime() override { return IsAvailable() ? (*video_)->GetSoundTime() : -1.0; }

  // Whether a video has its movie: the game's own kind says so; any other is trusted.
  static bool HasMovie(Video& video) { return video.IsOpen(); }

 private:
  Video* const* video_;
  std::function<bool(Video&)> playable_;
};
