#include "frontend/flow/screen_clip.h"

#include "render/video_system.h"

namespace Frontend {

namespace {

class VideoSystemClip final : public ScreenClip {
 public:
  ~VideoSystemClip() override { Close(); }

  bool Open(const std::string& path, uint32_t flags, int soundTrack) override {
    Close();
    VideoSystem* videos = GetVideoSystem();
    if (!videos) return false;
    const uint32_t track = soundTrack < 0 ? 0u : static_cast<uint32_t>(soundTrack);
    video_ = videos->CreateVideoWithSoundTrack(path.c_str(), flags | kVideoFlagNoWait, track);
    if (!IsOpen()) {
      Close();
      return false;
    }
    video_->Play();
    return true;
  }

  bool IsOpen() const override { return video_ && video_->IsOpen(); }

  bool IsFinished() override { return video_ && video_->IsFinished(); }

  double Duration() override { return video_ ? video_->GetDuration() : -1.0; }

  void Draw(float x, float y, float width, float height) override {
    if (video_) video_->Draw(x, y, width, height);
  }

  void Close() override {
    if (!video_) return;
    if (VideoSystem* videos = GetVideoSystem()) videos->DestroyVideo(video_);
    video_ = nullptr;
  }

 private:
  Video* video_ = nullptr;  // owned by the video system until destroyed
};

}  // namespace

std::unique_ptr<ScreenClip> MakeVideoSystemClip() { return std::make_unique<VideoSystemClip>(); }

}  // namespace Frontend
