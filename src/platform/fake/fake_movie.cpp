/*
 * Implements the fake movie source and its library. Factory returns a callable that copies
 * defaults into a new state, records it in sources_ under the mutex and wraps it in a
 * FakeMovieSource. The source and the library share that state, so the test can read and steer it
 * even after the source is gone. The mutex guards the file table, the source list and the attempt
 * count, but not the per-source state. Each source and the factory callable hold a raw pointer to
 * the library, so the library must outlive them.
 */
#include "platform/fake/fake_movie.h"

namespace platform::fake {

class FakeMovieSource final : public MovieSource {
 public:
  FakeMovieSource(FakeMovieLibrary* library, std::shared_ptr<FakeMovieState> state)
      : library_(library), s_(std::move(state)) {}

  // onOpen runs outside the lock; the attempt is counted and the path looked up under it. A
  // missing path, or one added as not openable, fails and leaves the state untouched.
  bool Open(const std::string& path, uint32_t soundTrack) override {
    if (library_->onOpen) library_->onOpen();
    {
      std::lock_guard<std::mutex> lock(library_->mutex_);
      ++library_->openAttempts_;
      auto it = library_->files_.find(path);
      if (it == library_->files_.end() || !it->second) return false;
    }
    // Success rebuilds the state from the library's current defaults, discarding what the test set
    // on this source, except the drawn size.
    FakeMovieState fresh = library_->defaults;
    fresh.path = path;
    fresh.soundTrack = soundTrack;
    fresh.open = true;
    fresh.paused = true;
    fresh.current = 1;
    fresh.volume = 0;
    fresh.picture = MoviePicture{};
    // A drawn size given before Open holds for the movie it opens.
    fresh.drawnWidth = s_->drawnWidth;
    fresh.drawnHeight = s_->drawnHeight;
    *s_ = fresh;
    return true;
  }
  void Close() override { s_->open = false; }
  // Always reports success, and marks the source abandoned as well as closed.
  bool Abandon() override {
    s_->abandoned = true;
    s_->open = false;
    return true;
  }
  bool IsOpen() const override { return s_->open; }
  uint32_t FrameCount() const override { return s_->frameCount; }
  uint32_t FrameRate() const override { return s_->rate; }
  uint32_t FrameRateDivisor() const override { return s_->divisor; }
  uint32_t CurrentFrame() const override { return s_->current; }
  // The picture is always 4 by 2 pixels, whatever the movie.
  int Width() const override { return 4; }
  int Height() const override { return 2; }
  void SetPaused(bool paused) override { s_->paused = paused; }
  void Goto(uint32_t frame) override {
    s_->gotos.push_back(frame);
    s_->current = frame;
  }
  void SetVolume(uint32_t volume) override {
    s_->volume = volume;
    s_->volumes.push_back(volume);
  }
  bool Wait() override { return !s_->frameDue; }
  // Counts every call, even a stuck one, and a stuck decoder leaves the last picture as it was.
  // Pixels hold the current frame number cut to a byte (frame 300 gives 44), and YUV chroma is a
  // neutral 128 in 2 by 1 planes.
  bool DoFrame() override {
    ++s_->doFrames;
    if (s_->decoderStuck) return false;
    s_->picture.width = 4;
    s_->picture.height = 2;
    s_->picture.frame = s_->current;
    s_->picture.format = s_->format;
    if (s_->format == PictureFormat::Yuv420) {
      s_->picture.planes[0].assign(4 * 2, static_cast<uint8_t>(s_->current));
      s_->picture.planes[1].assign(2 * 1, 128);
      s_->picture.planes[2].assign(2 * 1, 128);
    } else {
      s_->picture.rgba.assign(4 * 2 * 4, static_cast<uint8_t>(s_->current));
    }
    return true;
  }
  // Steps from the frame last decoded, not from current, so after a Goto with no DoFrame the next
  // frame follows the older picture.
  void NextFrame() override {
    ++s_->nextFrames;
    s_->current = s_->picture.frame + 1;
  }
  const MoviePicture& Picture() const override { return s_->picture; }
  void SetDrawnSize(int width, int height) override {
    s_->drawnWidth = width;
    s_->drawnHeight = height;
  }
  bool ReadError() const override { return s_->readError; }
  uint64_t DecoderSteps() const override { return s_->decoderSteps; }
  double ClockSeconds() const override {
    if (s_->soundClock >= 0.0) return s_->soundClock;
    // Without a sound clock, the time counts from frame 1. At rate 25 and divisor 1, frame 51
    // gives 50 / 25 = 2 seconds. A zero rate or divisor gives 0.
    return s_->divisor == 0 || s_->rate == 0 ? 0.0 : (s_->current - 1) * double(s_->divisor) / s_->rate;
  }
  bool ClockFollowsSound() const override { return s_->soundClock >= 0.0; }

 private:
  FakeMovieLibrary* library_;
  std::shared_ptr<FakeMovieState> s_;
};

void FakeMovieLibrary::AddFile(const std::string& path, bool openable) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Adding a path again replaces its openable flag.
  files_[path] = openable;
}

void FakeMovieLibrary::RemoveFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  files_.erase(path);
}

bool FakeMovieLibrary::Exists(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return files_.count(path) != 0;
}

MovieSourceFactory FakeMovieLibrary::Factory() {
  return [this]() -> std::unique_ptr<MovieSource> {
    auto state = std::make_shared<FakeMovieState>(defaults);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      sources_.push_back(state);
    }
    return std::make_unique<FakeMovieSource>(this, state);
  };
}

std::vector<std::shared_ptr<FakeMovieState>> FakeMovieLibrary::Sources() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sources_;
}

std::shared_ptr<FakeMovieState> FakeMovieLibrary::Last() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Null until the factory has made a source.
  return sources_.empty() ? nullptr : sources_.back();
}

size_t FakeMovieLibrary::OpenAttempts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return openAttempts_;
}

}  // namespace platform::fake
