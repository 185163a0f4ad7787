// The video system's own: the one kind of video and of video system, the
// worker that opens and closes looping movies in the background, the hooks
// the program hands the system, and how the program makes, installs and ends
// it. Screens use render/video_system.h alone; the program (src/main), the
// tools and the tests of the system itself include this.
//
// Each video is a movie decoded by its own MovieSource, drawn into a rectangle
// of the layout space, its sound track faded in through the game's mixer,
// looped or stopped at its end, paused and resumed with nesting; up to
// kMaxVideos at once.
//
// Threads: the main thread services, draws and pauses; worker threads (song
// previews) may create and destroy videos. A mutex guards the slots and every
// video's state, and textures are only ever made, filled and freed on the
// thread that called Init (the one that owns the drawing device).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/fatal_messages.h"
#include "platform/movie_source.h"
#include "platform/render_device.h"
#include "render/video_system.h"

namespace jynDisk {
class FileInputSource;
}

constexpr int kMaxVideos = 10;
constexpr int kVideoFadeSteps = 8;  // services for a fade-in
// A playing movie's decoder is taken as hung when a frame is due, none comes,
// and the decoder makes no progress (MovieSource::DecoderSteps) for this long
// and over this many draws in a row: a decoder that is merely slow on a loaded
// machine keeps counting, and a few frames that ran long (a screen loading)
// are never a hang on their own.
constexpr uint64_t kVideoHangTimeoutUs = 5000000;
constexpr int kVideoHangMinLooks = 30;
constexpr float kVideoWaitPadSuppression = 0.2f;  // seconds of ignored pad input after the wait
// A looping movie's next copy is opened in the background this long before its end.
constexpr double kVideoLoopPrepareSeconds = 2.0;

// What the video system needs from the rest of the game. Every hook may be left
// empty; the defaults are safe for tools and tests.
struct VideoHooks {
  // Default: the file system.
  std::function<bool(const std::string& path)> fileExists;
  // One whole frame showing the missing-file prompt (localised string 135).
  std::function<void()> drawWaitPrompt;
  // One tick of the main loop that runs no game frame. Default: sleep 16 ms.
  std::function<void()> frameTick;
  std::function<bool()> windowActive;
  // Updates the inputs; true when Start was pressed on the first connected pad:
  // the wait ends and the video opens without a movie.
  std::function<bool()> startPressed;
  std::function<void()> pauseFrontend;
  std::function<void()> resumeFrontend;
  std::function<void()> muteMonitoring;
  std::function<void()> unmuteMonitoring;
  std::function<void()> restartFrameTimer;
  std::function<void(float seconds)> suppressPadInput;
  // Leaves full screen, shows the cursor and shows the fatal message for what
  // failed: a missing sound device (a lost audio device) or a hung video
  // decoder (the message box posts the quit message). Default in the game's
  // system: RecoverFromVideoFailure; in systems made directly: the message only.
  std::function<void(FatalMessage)> failureRecovery;
  // Shows the system's mouse cursor (the default recovery calls it).
  std::function<void()> showSystemCursor;
  // Monotonic microseconds (the hang watchdog). Default: the system clock.
  std::function<uint64_t()> nowMicroseconds;
};

// The one kind of video (the platform word of its original name is dropped).
class VideoFixedFunc final : public Video {
 public:
  // `system` is not owned and outlives the video.
  explicit VideoFixedFunc(VideoSystem* system);
  ~VideoFixedFunc() override;

  bool Open(const char* name, uint32_t flags) override;
  void Close() override;
  void ReleaseDeviceObjects() override;
  void RestoreDeviceObjects() override;
  void Service() override;
  void Draw(float x, float y, float width, float height) override;
  void TakeDuePicture() override;
  void Play() override;
  void Pause() override;
  void Suspend() override;
  void Resume() override;
  void SetVolume(float volume) override;
  double GetTime() override;

  void Mute();
  void SetSoundTrack(uint32_t track) { soundTrack_ = track; }
  // Where it will be drawn, before it opens (see VideoDrawnArea).
  void SetDrawnArea(VideoDrawnArea drawn);
  bool IsOpen() const override;
  bool IsFinished() override;
  double GetSoundTime() override;
  double GetDuration() override;
  bool HasPicture() const override { return texture_ != 0; }
  // Seconds one picture shows; 0 when no movie is open.
  int FadeStep() const { return fadeStep_; }
  float Volume() const { return volume_; }
  bool IsReopenPending() const { return reopenPending_; }
  const std::string& Name() const { return name_; }
  // The texture the current picture is in (0 before the first upload); for a
  // picture kept in planes, its Y plane.
  platform::RenderTextureId Texture() const { return texture_; }
  // Frames whose picture reached the texture, and frames taken from the movie.
  uint32_t FramesUploaded() const { return framesUploaded_; }
  // The movie itself (null when none is open); for tests and measurements.
  platform::MovieSource* Source() { return source_.get(); }
  // A copy of the movie for the next loop is being opened or waits.
  bool IsLoopCopyPrepared() const { return nextCopy_ != nullptr; }

 private:
  friend class VideoSystemFixedFunc;
  class VideoLock;
  // The next loop's copy of the movie, opened by the system's worker; the
  // worker and the video share it, each under its mutex.
  struct LoopCopy {
    std::mutex mutex;
    bool done = false;                              // the worker has finished with it
    bool cancelled = false;                         // the video let go: the worker closes what it opened
    std::unique_ptr<platform::MovieSource> source;  // null when it did not open
  };
  enum class LoopSwap { kSwapped, kPending, kFailed };
  void PrepareLoopCopy();
  LoopSwap SwapInLoopCopy();
  void CancelLoopCopy();
  bool OpenUnlocked(const char* name, uint32_t flags);
  bool OpenMovie();
  void SetVolumeNow(float volume);
  void DecodeVideoFrame(bool fullCopy);
  void NoteReadError();
  void UploadPicture();
  bool UploadPlanes(platform::RenderDevice* device, const platform::MoviePicture& picture);
  bool UploadConverted(platform::RenderDevice* device, const platform::MoviePicture& picture);
  void Reopen(bool play);
  void FreeTexture();

  VideoSystem* system_;
  std::string name_;
  uint32_t flags_ = 0;
  uint32_t soundTrack_ = 0;
  // The largest size in pixels it was drawn at (or will be), handed to each
  // movie it opens before its first picture is decoded.
  int drawnWidth_ = 0;
  int drawnHeight_ = 0;
  int fadeStep_ = 0;
  float savedVolume_ = 0.0f;
  float volume_ = 0.0f;
  bool muted_ = false;
  bool noWait_ = false;

  std::unique_ptr<platform::MovieSource> source_;
  bool reopenPending_ = false;
  int64_t reopenFrame_ = -1;
  // Where the last reopen after a read error went (0 = none); a movie that
  // fails again there plays out what it has instead of reopening forever.
  int64_t errorReopenFrame_ = 0;
  bool pictureDirty_ = false;
  // TakeDuePicture ran since the last Draw: the frame's picture is taken.
  bool pictureTaken_ = false;
  platform::RenderTextureId texture_ = 0;
  // A picture in planes: texture_ holds Y, these U and V (half size).
  bool texturePlanes_ = false;
  platform::RenderTextureId chromaU_ = 0;
  platform::RenderTextureId chromaV_ = 0;
  platform::YuvMatrix textureMatrix_;
  // A device that fills pixels on the CPU gets planes converted here and one
  // RGBA texture: cheaper than its three filtered samples a pixel. Both are
  // made for the first picture that needs them and let go with the movie.
  std::unique_ptr<platform::PictureConverter> converter_;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  uint32_t textureFrame_ = 0;  // the frame number the texture holds
  // The hang watchdog: since when a due frame has not come with the decoder
  // at the same step (0 = no stall), that step, and the draws that saw it.
  uint64_t dueSinceUs_ = 0;
  uint64_t stallSteps_ = 0;
  int stallLooks_ = 0;
  uint32_t framesUploaded_ = 0;
  std::shared_ptr<LoopCopy> nextCopy_;
};

// One background thread for the slow parts of looping movies: opening the next
// copy and closing the finished one, so the thread that draws never waits for
// a file. Tasks run in order; the thread starts with the first task.
class VideoWorker {
 public:
  VideoWorker() = default;
  ~VideoWorker() { Stop(); }
  VideoWorker(const VideoWorker&) = delete;
  VideoWorker& operator=(const VideoWorker&) = delete;

  void Post(std::function<void()> task);
  // Returns once every task posted so far has run.
  void Drain();
  // Runs what is queued, then ends the thread (a later Post starts it again).
  void Stop();

 private:
  void Run();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  bool running_ = false;  // a task is running now
  bool stopping_ = false;
  std::thread thread_;
};

// The one kind of video system (the platform word of its original name is
// dropped).
class VideoSystemFixedFunc final : public VideoSystem {
 public:
  // `device` (may be null: nothing is drawn) is not owned; `rootFolder` is where
  // videos are found ("" = the current folder).
  VideoSystemFixedFunc(platform::MovieSourceFactory factory, platform::RenderDevice* device, std::string rootFolder,
                       VideoHooks hooks = {});
  ~VideoSystemFixedFunc() override;

  bool Init() override;
  void Shutdown() override;
  void ReleaseDeviceObjects() override;
  void RestoreDeviceObjects() override;
  Video* CreateVideo(const char* name, uint32_t flags) override;
  void DestroyVideo(Video* video) override;
  void DestroyAll() override;
  void ServiceVideos() override;
  void PushPause() override;
  void PopPause() override;
  void MuteVideos() override;
  Video* CreateVideoWithSoundTrack(const char* name, uint32_t flags, uint32_t track,
                                   VideoDrawnArea drawn = {}) override;
  uint32_t PauseCount() const override { return pauseCount_; }

  Video* Slot(int index);
  int VideoCount();
  bool AnyPlaying();
  const std::string& RootFolder() const { return root_; }
  platform::RenderDevice* Device() const { return device_; }
  const VideoHooks& Hooks() const { return hooks_; }
  platform::MovieSourceFactory& Factory() { return factory_; }
  bool OnOwnerThread() const { return std::this_thread::get_id() == owner_; }
  std::recursive_mutex& Mutex() { return mutex_; }

  // A lost audio device has been counted since the game started.
  bool DeviceChangePending();
  // Recovery with the message for what failed, then the quit request.
  void RecoverFromFailure(FatalMessage message);
  // Where the movie named `name` is opened from: the file it resolves to inside
  // the root folder (found ignoring case, as every data file is), or, while
  // there is none, the name under the root (a missing movie is waited for or
  // skipped as before). "" and one line when the name leads outside the root.
  std::string MoviePath(const std::string& name);
  // Waits while `path` is missing (see VideoHooks); false when the player gave up
  // (Start) or the game is quitting.
  bool WaitForVideoFile(VideoFixedFunc* video, const std::string& path);
  // A texture to free on the owner thread (videos destroyed on other threads).
  void RetireTexture(platform::RenderTextureId texture);
  // A movie to close and free on the worker.
  void RetireSource(std::unique_ptr<platform::MovieSource> source);
  VideoWorker& Worker() { return worker_; }
  uint64_t NowUs();

 private:
  Video* Insert(std::unique_ptr<VideoFixedFunc> video);
  void FreeRetiredTextures();

  uint32_t pauseCount_ = 0;
  Video* slots_[kMaxVideos] = {};
  uint8_t wasPlaying_[kMaxVideos] = {};
  platform::MovieSourceFactory factory_;
  platform::RenderDevice* device_;
  std::string root_;
  // Movies are opened by path by their source, past the game's file layer: a
  // source of that layer over the root resolves their names first, so a movie
  // linked out of the game's folder is refused as every other data file is.
  std::mutex moviesMutex_;
  std::unique_ptr<jynDisk::FileInputSource> movieFiles_;
  VideoHooks hooks_;
  std::thread::id owner_;
  std::recursive_mutex mutex_;
  std::mutex retiredMutex_;
  std::vector<platform::RenderTextureId> retired_;
  VideoWorker worker_;  // last: it ends before the rest goes
};

// After a lost audio device or a hung decoder: a full-screen game switches to a
// 640 x 480 window, the system cursor is shown, and the fatal message is shown
// (which posts the quit message): the missing sound device's, or the hung
// video's.
constexpr uint32_t kVideoRecoveryWindowWidth = 640;
constexpr uint32_t kVideoRecoveryWindowHeight = 480;
void RecoverFromVideoFailure(FatalMessage message, const std::function<void()>& showSystemCursor);

// Made by CreateVideoSystem (movies from the given source, chosen by the
// program; drawn on the 2D layer's device, found in the current folder), stored
// and initialised.
void InitVideoSystem(platform::MovieSourceFactory movies);
void ShutdownVideoSystem();
std::unique_ptr<VideoSystem> CreateVideoSystem(platform::MovieSourceFactory movies);
// For tests and tools: installs a system of one's own, replacing and destroying
// any current one. Null just destroys.
void SetVideoSystem(std::unique_ptr<VideoSystem> system);
// Hooks the system made by InitVideoSystem will use (set before InitVideoSystem).
void SetVideoHooks(VideoHooks hooks);
