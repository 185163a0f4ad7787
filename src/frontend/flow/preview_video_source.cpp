/*
 * Wraps the video service's videos as song previews and keeps one program-wide preview alive while
 * any song-select screen holds it. Holders are counted in a function-local static.
 */
#include "frontend/flow/preview_video_source.h"

#include "frontend/screen_services.h"
#include "render/video_system.h"

namespace Frontend {

namespace {

class SystemPreview final : public PreviewVideo {
 public:
  explicit SystemPreview(Video* video) : video(video) {}
  Video* video;  // in the video system's slots until Close
};

struct Shared {
  int users = 0;
  bool made = false;  // this holder made the program's preview
  std::unique_ptr<VideoSystemPreviewSource> source;
  std::unique_ptr<PreviewThreadRunner> runner;
};

Shared& Holder() {
  static Shared shared;
  return shared;
}

}  // namespace

std::unique_ptr<PreviewVideo> VideoSystemPreviewSource::Open(const std::string& path) {
  // No service, no path or a failed open all give null, so the preview then has nothing to play or
  // close.
  if (!videos_ || path.empty()) return nullptr;
  Video* video = videos_->OpenVideo(path, SongPreview::kOpenFlags, 0, VideoDrawnArea{kVideoWidth, kVideoHeight});
  if (!video) return nullptr;
  return std::make_unique<SystemPreview>(video);
}

void VideoSystemPreviewSource::Play(PreviewVideo* video) {
  if (Video* v = VideoOf(video)) v->Play();
}

void VideoSystemPreviewSource::Close(std::unique_ptr<PreviewVideo> video) {
  Video* v = VideoOf(video.get());
  if (v && videos_) videos_->CloseVideo(v);
}

void VideoSystemPreviewSource::Draw(PreviewVideo* video) {
  if (Video* v = VideoOf(video)) v->Draw(kVideoX, kVideoY, kVideoWidth, kVideoHeight);
}

Video* VideoSystemPreviewSource::VideoOf(PreviewVideo* video) {
  // A preview from another source casts to null, so Play, Draw and Close then do nothing with it.
  auto* preview = dynamic_cast<SystemPreview*>(video);
  return preview ? preview->video : nullptr;
}

void SharedSongPreview::Acquire(const VideoService* videos) {
  Shared& shared = Holder();
  // Only the first user, taking the count from 0 to 1, makes anything; later ones are only
  // counted, even when a test's preview is installed.
  if (shared.users++ > 0) return;
  if (GetSongPreview()) return;  // a test's own
  shared.source = std::make_unique<VideoSystemPreviewSource>(videos);
  shared.runner = MakeWorkerThreadRunner();
  SetSongPreview(std::make_unique<SongPreview>(shared.source.get(), shared.runner.get()));
  shared.made = true;
}

void SharedSongPreview::Release() {
  Shared& shared = Holder();
  // A Release without a user is ignored; only the drop from 1 to 0 tears anything down.
  if (shared.users == 0 || --shared.users > 0) return;
  if (shared.made) {
    // The preview goes first because its cancel still uses the runner and source that are dropped
    // next.
    SetSongPreview(nullptr);  // cancels: workers joined, the open preview closed
    shared.runner.reset();
    shared.source.reset();
    shared.made = false;
  }
}

}  // namespace Frontend
