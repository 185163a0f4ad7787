// ScreenClip: one video a screen plays outside a song (a logo, a lesson clip),
// opened, drawn over a rectangle of the layout space and closed. The game's
// clip plays through the frontend's video service; tests hand in their own.
//
// Optional videos never block: a clip opens with the no-wait bit, so a missing
// file fails at once and the screen moves on (a logo) or shows nothing (a
// lesson clip) instead of waiting for the file to appear.
//
// Main thread only. A clip owns its video while it is open.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Frontend {

class VideoService;

// The open flags of every clip these screens play (no loop: they end).
inline constexpr uint32_t kClipOpenFlags = 3;
// A clip whose sound is in its own file.
inline constexpr int kClipOwnSound = -1;

class ScreenClip {
 public:
  virtual ~ScreenClip() = default;
  // Opens and starts the clip at path with the sound track of that index
  // (kClipOwnSound: the file's own). False when nothing opened.
  virtual bool Open(const std::string& path, uint32_t flags, int soundTrack) = 0;
  virtual bool IsOpen() const = 0;
  // Shown to its end.
  virtual bool IsFinished() = 0;
  // Its length in seconds; -1 when unknown.
  virtual double Duration() { return -1.0; }
  virtual void Draw(float x, float y, float width, float height) = 0;
  virtual void Close() = 0;
};

using ScreenClipMaker = std::function<std::unique_ptr<ScreenClip>()>;

// Clips through the video service (borrowed, outliving them); they open
// nothing while there is none.
ScreenClipMaker VideoServiceClips(const VideoService* videos);

}  // namespace Frontend
