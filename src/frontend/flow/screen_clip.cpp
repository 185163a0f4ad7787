/*
 * Plays a screen's optional videos through the video service, one video per clip, closing the old
 * one before each reopen and on destruction.
 */
#include "frontend/flow/screen_clip.h"

#include "frontend/screen_services.h"
#include "render/video_system.h"

namespace Frontend {

namespace {

class VideoServiceClip final : public ScreenClip {
 public:
  explicit VideoServiceClip(const VideoService* videos) : videos_(videos) {}
  ~VideoServiceClip() override { Close(); }

  bool Open(const std::string& path, uint32_t flags, int soundTrack) override {
    // Reopening first hands any earlier video back to the service.
    Close();
    if (!videos_) return false;
    // kClipOwnSound (-1), like any other negative index, becomes track 0.
    const uint32_t track = soundTrack < 0 ? 0u : static_cast<uint32_t>(soundTrack);
    video_ = videos_->OpenVideo(path, flags | kVideoFlagNoWait, track);
    if (!IsOpen()) {
      // Closing here returns a video that came back but is not open.
      Close();
      return false;
    }
    video_->Play();
    return true;
  }

  bool IsOpen() const override { return video_ && video_->IsOpen(); }

  bool IsFinished() override { return video_ && video_->IsFinished(); }

  // -1 before any open, as the interface allows.
  double Duration() override { return video_ ? video_->GetDuration() : -1.0; }

  void Draw(float x, float y, float width, float height) override {
    if (video_) video_->Draw(x, y, width, height);
  }

  void Close() override {
    if (!video_) return;
    if (videos_) videos_->CloseVideo(video_);
    video_ = nullptr;
  }

 private:
  const VideoService* videos_;  // borrowed
  Video* video_ = nullptr;      // the video system's until closed
};

}  // namespace

ScreenClipMaker VideoServiceClips(const VideoService* videos) {
  // Each call makes a fresh clip over the same borrowed service.
  return [videos]() -> std::unique_ptr<ScreenClip> { return std::make_unique<VideoServiceClip>(videos); };
}

}  // namespace Frontend
