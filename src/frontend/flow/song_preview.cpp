/*
 * Drives the song-select preview video as a four-state machine of idle, loading, showing and
 * closing. Once the wheel has rested past kDwellSeconds, the front song's video is opened on a
 * named load thread and played if that song is still in front. It is closed on a close thread when
 * the wheel moves or a menu video plays. The main thread polls each worker's done flag, each under
 * its own mutex, and joins the worker before acting on its result; video_ and path_ are shared
 * under videoMutex_. One instance is held program-wide in a function-local static.
 */
#include "frontend/flow/song_preview.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "app/mutex.h"
#include "app/thread.h"
#include "content/content_database.h"

namespace Frontend {

namespace {

// The video file of a song, "" when it has none.
std::string VideoFileOf(const Song* song) {
  if (!song || !song->av) return std::string();
  return song->av->video_filename;
}

class WorkerThreadRunner final : public PreviewThreadRunner {
 public:
  ~WorkerThreadRunner() override {
    for (auto& entry : threads_) Finish(entry.second);
  }

  void Start(const char* name, std::function<void()> job) override {
    // Workers are kept by name, and the job is held on the heap so the pointer the thread gets
    // stays valid however the map changes.
    Worker& worker = threads_[name];
    Finish(worker);  // never two threads of one name
    worker.job = std::make_unique<std::function<void()>>(std::move(job));
    ThreadAttributes attributes;
    std::snprintf(attributes.name, sizeof(attributes.name), "%s", name);
    ThreadAttrInit(&attributes);
    // When no thread can be made, the job runs here, so its done flag is set just the same and the
    // state machine goes on.
    if (ThreadCreate(&worker.thread, &attributes, &Run, worker.job.get()) != 0) {
      std::printf("Song select: could not start %s; running it here\n", name);
      (*worker.job)();
      worker.job.reset();
    }
  }

  void Join(const char* name) override {
    auto found = threads_.find(name);
    if (found != threads_.end()) Finish(found->second);
  }

 private:
  struct Worker {
    Thread thread;
    std::unique_ptr<std::function<void()>> job;
  };

  static void Run(void* argument) { (*static_cast<std::function<void()>*>(argument))(); }

  static void Finish(Worker& worker) {
    if (worker.thread.handle) {
      MutexLock(&worker.thread);
      MutexDestroy(&worker.thread);
    }
    worker.job.reset();
  }

  std::map<std::string, Worker> threads_;
};

}  // namespace

std::unique_ptr<PreviewThreadRunner> MakeWorkerThreadRunner() { return std::make_unique<WorkerThreadRunner>(); }

SongPreview::SongPreview(PreviewVideoSource* source, PreviewThreadRunner* runner) : source_(source), runner_(runner) {}

SongPreview::~SongPreview() { Cancel(); }

void SongPreview::Reset() {
  // A worker of an earlier visit must not write into the state being reset.
  Cancel();
  dwell_ = 0.0f;
  crossFade_ = 0.0f;
  songId_.clear();
  {
    std::lock_guard<std::mutex> lock(loadingMutex_);
    loaded_ = false;
  }
  {
    std::lock_guard<std::mutex> lock(closedMutex_);
    closed_ = false;
  }
}

bool SongPreview::LoadedFlag() {
  std::lock_guard<std::mutex> lock(loadingMutex_);
  return loaded_;
}

bool SongPreview::ClosedFlag() {
  std::lock_guard<std::mutex> lock(closedMutex_);
  return closed_;
}

void SongPreview::StartLoad(const Song* front) {
  const std::string path = VideoFileOf(front);
  if (path.empty()) {
    // No video: the cover stays, and no thread is started for nothing.
    state_ = State::kIdle;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(videoMutex_);
    path_ = path;
  }
  // Cleared before the thread starts, so the flag seen later is this load's.
  {
    std::lock_guard<std::mutex> lock(loadingMutex_);
    loaded_ = false;
  }
  // The song is noted so that a load ending after the wheel moved on is closed rather than shown.
  songId_ = front->id;
  state_ = State::kLoading;
  runner_->Start(kLoadVideoThreadName, [this] {
    std::string path;
    {
      std::lock_guard<std::mutex> lock(videoMutex_);
      path = path_;
    }
    // Opening takes long; the lock is not held meanwhile so drawing and
    // stepping never wait for it.
    std::unique_ptr<PreviewVideo> video = source_->Open(path);
    {
      std::lock_guard<std::mutex> lock(videoMutex_);
      video_ = std::move(video);
    }
    std::lock_guard<std::mutex> lock(loadingMutex_);
    loaded_ = true;
  });
}

void SongPreview::StartClose() {
  {
    std::lock_guard<std::mutex> lock(closedMutex_);
    // Cleared before the thread starts, like loaded_ in StartLoad.
    closed_ = false;
  }
  state_ = State::kClosing;
  runner_->Start(kCloseVideoThreadName, [this] {
    std::unique_ptr<PreviewVideo> video;
    {
      std::lock_guard<std::mutex> lock(videoMutex_);
      // The video is taken out under the lock and closed outside it, so drawing never waits on a
      // close.
      video = std::move(video_);
    }
    if (video) source_->Close(std::move(video));
    std::lock_guard<std::mutex> lock(closedMutex_);
    closed_ = true;
  });
}

void SongPreview::CloseDirectly() {
  std::unique_ptr<PreviewVideo> video;
  {
    std::lock_guard<std::mutex> lock(videoMutex_);
    video = std::move(video_);
  }
  // Runs on the calling thread; Cancel calls it only when no worker is left to touch video_.
  if (video) source_->Close(std::move(video));
}

void SongPreview::Step(float dt, bool moving, bool menuVideo, const Song* front) {
  if (moving || menuVideo) {
    // Any movement restarts the dwell, so a video starts only after a full kDwellSeconds of rest.
    dwell_ = 0.0f;
    switch (state_) {
      case State::kShowing:
        StartClose();
        break;
      case State::kLoading:
        // A running load cannot be stopped; it is waited out and its video closed once it ends.
        if (LoadedFlag()) {
          runner_->Join(kLoadVideoThreadName);
          StartClose();
        }
        break;
      case State::kClosing:
        if (ClosedFlag()) {
          runner_->Join(kCloseVideoThreadName);
          state_ = State::kIdle;
        }
        break;
      case State::kIdle:
        break;
    }
  } else {
    dwell_ += dt;
    if (dwell_ > kDwellSeconds) {
      switch (state_) {
        case State::kLoading:
          if (LoadedFlag()) {
            runner_->Join(kLoadVideoThreadName);
            // Example: A's load is still running when the wheel turns to B and rests past the
            // dwell. When the load finishes, front is B, so A's video is closed and B's load
            // starts once the close is done.
            if (front && front->id == songId_) {
              {
                std::lock_guard<std::mutex> lock(videoMutex_);
                if (video_) source_->Play(video_.get());
              }
              crossFade_ = 0.0f;
              state_ = State::kShowing;
            } else {
              StartClose();
            }
          }
          break;
        case State::kClosing:
          if (ClosedFlag()) {
            runner_->Join(kCloseVideoThreadName);
            state_ = State::kIdle;
            StartLoad(front);
          }
          break;
        case State::kIdle:
          StartLoad(front);
          break;
        case State::kShowing:
          break;
      }
    }
  }
  // The cross-fade clock runs in every state; only showing a new video resets it.
  crossFade_ += dt;
}

void SongPreview::Cancel() {
  switch (state_) {
    case State::kLoading:
      // A load in flight is waited for, then whatever it opened is closed here.
      runner_->Join(kLoadVideoThreadName);
      CloseDirectly();
      break;
    case State::kClosing:
      runner_->Join(kCloseVideoThreadName);
      break;
    case State::kShowing:
      CloseDirectly();
      break;
    case State::kIdle:
      break;
  }
  state_ = State::kIdle;
}

bool SongPreview::DrawVideo(const std::function<void(PreviewVideo*)>& draw) {
  // Only a shown video is drawn, and the lock keeps the close worker from taking it mid-draw.
  if (state_ != State::kShowing) return false;
  std::lock_guard<std::mutex> lock(videoMutex_);
  draw(video_.get());
  return true;
}

namespace {
std::unique_ptr<SongPreview>& PreviewInstance() {
  static std::unique_ptr<SongPreview> preview;
  return preview;
}
}  // namespace

SongPreview* GetSongPreview() { return PreviewInstance().get(); }
// Replacing the instance destroys the old one, whose destructor cancels its workers and video.
void SetSongPreview(std::unique_ptr<SongPreview> preview) { PreviewInstance() = std::move(preview); }

}  // namespace Frontend
