// SongPreview: the preview video of the song-select screens. When the song
// wheel has rested on a song for kDwellSeconds, that song's music video is
// opened on the worker thread "load_video_thread" and shown over its cover;
// when the wheel moves on it is closed on "close_video_thread". The frontend
// never waits for the video library: the main thread joins a worker only after
// the worker has said it is done (and on exit, when it must).
//
// At most one load or close runs at a time and at most one preview is open: a
// new load starts only from idle or after the close has finished.
//
// The video library is reached through PreviewVideoSource, whose Open and
// Close run on the workers and must only prepare or release a decoder; Play
// (which hands the video to the video system and its textures) runs on the
// main thread. Threads come from a PreviewThreadRunner, so tests can run the
// jobs when they choose.
//
// One preview serves every song-select screen (GetSongPreview, with a reset
// for tests). Step, Cancel, Reset and the drawing run on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct Song;

namespace Frontend {

// An open preview video, as the source made it.
class PreviewVideo {
 public:
  virtual ~PreviewVideo() = default;
};

class PreviewVideoSource {
 public:
  virtual ~PreviewVideoSource() = default;
  // Worker thread. Opens the video at path; null when it cannot. No GL, no
  // video-system slots here.
  virtual std::unique_ptr<PreviewVideo> Open(const std::string& path) = 0;
  // Main thread: starts showing an opened video.
  virtual void Play(PreviewVideo* video) = 0;
  // Worker or main thread: releases a video Open made.
  virtual void Close(std::unique_ptr<PreviewVideo> video) = 0;
};

class PreviewThreadRunner {
 public:
  virtual ~PreviewThreadRunner() = default;
  // Runs job on the named thread; a name is never started again before Join.
  virtual void Start(const char* name, std::function<void()> job) = 0;
  // Waits until the named thread's job has returned; at once when none runs.
  virtual void Join(const char* name) = 0;
};

// Real threads of the program's thread layer (normal priority, default stack).
std::unique_ptr<PreviewThreadRunner> MakeWorkerThreadRunner();

inline constexpr const char* kLoadVideoThreadName = "load_video_thread";
inline constexpr const char* kCloseVideoThreadName = "close_video_thread";

class SongPreview {
 public:
  enum class State { kIdle, kLoading, kShowing, kClosing };

  static constexpr float kDwellSeconds = 0.5f;      // at rest before a preview opens
  static constexpr float kCrossFadeSeconds = 1.0f;  // cover to video
  static constexpr uint32_t kOpenFlags = 27;        // the video system's preview flags

  // Borrows both; they must outlive the preview.
  SongPreview(PreviewVideoSource* source, PreviewThreadRunner* runner);
  ~SongPreview();  // cancels
  SongPreview(const SongPreview&) = delete;
  SongPreview& operator=(const SongPreview&) = delete;

  // On entry: idle, nothing open, both done flags cleared.
  void Reset();
  // Each frame of an active screen. front is the wheel's front song (may be
  // null); moving while the wheel turns; menuVideo while the menu's
  // background video exists, which keeps previews closed.
  void Step(float dt, bool moving, bool menuVideo, const Song* front);
  // On exit: waits for a running worker, closes what is open, idle.
  void Cancel();

  State GetState() const { return state_; }
  float GetCrossFade() const { return crossFade_; }
  const std::string& GetLoadingSongId() const { return songId_; }
  // Runs draw with the open video (null when the open failed) under the
  // video lock; only while showing. Returns whether it ran.
  bool DrawVideo(const std::function<void(PreviewVideo*)>& draw);

 private:
  void StartLoad(const Song* front);
  void StartClose();
  void CloseDirectly();
  bool LoadedFlag();
  bool ClosedFlag();

  PreviewVideoSource* source_;
  PreviewThreadRunner* runner_;

  // Shared with the workers.
  std::mutex videoMutex_;  // video_ and path_
  std::unique_ptr<PreviewVideo> video_;
  std::string path_;
  std::mutex loadingMutex_;  // loaded_
  bool loaded_ = false;
  std::mutex closedMutex_;  // closed_
  bool closed_ = false;

  // Main thread only.
  State state_ = State::kIdle;
  float dwell_ = 0.0f;      // seconds at rest
  float crossFade_ = 0.0f;  // seconds since the video showed
  std::string songId_;      // the song whose video is loading or showing
};

// The one preview of the program, over the given source and runner the first
// time (both borrowed); null before that.
SongPreview* GetSongPreview();
void SetSongPreview(std::unique_ptr<SongPreview> preview);

}  // namespace Frontend
