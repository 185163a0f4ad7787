// The song previews over the game's video system, and the one preview all
// song-select screens share.
//
// VideoSystemPreviewSource opens a song's music video on the load worker
// through the frontend's video service (VideoSystem::CreateVideo): the movie's decoder is prepared there
// without the system's lock and the video joins the system's slots under it;
// its textures are made on the main thread at its first draw. Play and the
// drawing run on the main thread; Close may run on the close worker
// (DestroyVideo takes the slot out under the lock and hands the textures to
// the main thread to free).
//
// SharedSongPreview: the preview of the program with its source and its
// worker runner, made when the first song-select screen is made (over that
// screen's video service) and dropped
// (every worker joined, every preview closed) when the last one goes, so no
// preview outlives the video system of the frontend that showed it.
#pragma once

#include <memory>

#include "frontend/flow/song_preview.h"

class Video;

namespace Frontend {

class VideoService;

class VideoSystemPreviewSource final : public PreviewVideoSource {
 public:
  // The videos are opened and closed through that service (borrowed,
  // outliving the source); null: none opens.
  explicit VideoSystemPreviewSource(const VideoService* videos) : videos_(videos) {}

  // The preview's rectangle in the layout space.
  static constexpr float kVideoX = 627.0f;
  static constexpr float kVideoY = 296.0f;
  static constexpr float kVideoWidth = 458.0f;
  static constexpr float kVideoHeight = 273.0f;

  std::unique_ptr<PreviewVideo> Open(const std::string& path) override;
  void Play(PreviewVideo* video) override;
  void Close(std::unique_ptr<PreviewVideo> video) override;

  // Draws an opened preview into its rectangle; null draws nothing.
  static void Draw(PreviewVideo* video);
  // The video system's video behind a preview this source opened.
  static Video* VideoOf(PreviewVideo* video);

 private:
  const VideoService* videos_;
};

// Counted users of the shared preview: each song-select screen holds one.
class SharedSongPreview {
 public:
  // The first user makes the preview (over its video service, borrowed until
  // the last user goes, on worker threads) unless a test installed one with
  // SetSongPreview.
  static void Acquire(const VideoService* videos);
  // The last user cancels and drops the preview it made.
  static void Release();
};

}  // namespace Frontend
