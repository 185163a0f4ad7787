// The video system over movie sources: each video, the system that holds and
// plays them, its worker thread and the module's free functions.
//
// Sections, in order: VideoFixedFunc; VideoSystemFixedFunc; VideoWorker;
// Module functions.
#include "render/video_fixed_func.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/endpoint_notifications.h"
#include "app/fatal_messages.h"
#include "app/shell.h"
#include "data/file_sources.h"
#include "data/game_data_name.h"
#include "data/printable_text.h"
#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/message_text.h"
#include "render/renderer2d.h"
#include "render/video_device.h"
#include "render/video_wait_prompt.h"

namespace {

// Rows of a picture converted for a software rasteriser at a time: a 720p
// picture goes in six bands of 600 KB in place of one whole 3.7 MB copy. Each
// upload costs llvmpipe's threads a fixed amount, so bands are not smaller:
// 32-row bands cost 4 ms of their time a frame.
constexpr int kConvertedBandRows = 120;

VideoSystem* g_videoSystem = nullptr;
VideoHooks g_hooks;

VideoSystemFixedFunc* Fixed(VideoSystem* system) { return static_cast<VideoSystemFixedFunc*>(system); }

void CallIf(const std::function<void()>& hook) {
  if (hook) hook();
}

// A layout size as whole pixels of the back buffer, as Draw measures it.
float PixelWidth(float layoutWidth) {
  const float layoutAcross = IsWideScreen() ? kLayoutWidth : kLayout43Right - kLayout43Left;
  return std::trunc(layoutWidth * static_cast<float>(GetScreenWidth()) / layoutAcross);
}
float PixelHeight(float layoutHeight) {
  return std::trunc(layoutHeight * static_cast<float>(GetScreenHeight()) / kLayoutHeight);
}

}  // namespace

// ---------------------------------------------------------------------------
// VideoFixedFunc

// Every operation of a video holds the system's lock: worker threads create and
// destroy videos while the main thread walks the slots and plays them.
class VideoFixedFunc::VideoLock {
 public:
  explicit VideoLock(VideoFixedFunc* video) : lock_(Fixed(video->system_)->Mutex()) {}

 private:
  std::lock_guard<std::recursive_mutex> lock_;
};

VideoFixedFunc::VideoFixedFunc(VideoSystem* system) : system_(system) {}

VideoFixedFunc::~VideoFixedFunc() {
  Close();
  FreeTexture();
}

bool VideoFixedFunc::IsOpen() const {
  // A worker thread may close the movie at any moment.
  VideoLock lock(const_cast<VideoFixedFunc*>(this));
  return source_ != nullptr;
}

bool VideoFixedFunc::Open(const char* name, uint32_t flags) {
  VideoLock lock(this);
  return OpenUnlocked(name, flags);
}

bool VideoFixedFunc::OpenUnlocked(const char* name, uint32_t flags) {
  std::string newName = name ? name : "";  // may be name_ itself (a reopen)
  if (source_) Close();
  name_ = newName;
  flags_ = flags;
  flag0_ = (flags & kVideoFlagBit0) != 0;
  flag1_ = (flags & kVideoFlagBit1) != 0;
  loopAtEnd_ = (flags & kVideoFlagLoop) != 0;
  noWait_ = (flags & kVideoFlagNoWait) != 0;
  bool opened = OpenMovie();
  noWait_ = false;
  return opened;
}

bool VideoFixedFunc::OpenMovie() {
  auto* system = Fixed(system_);
  std::string path = system->MoviePath(name_);
  if (path.empty()) return false;  // refused, as a movie that does not open
  std::unique_ptr<platform::MovieSource> source = system->Factory()();
  if (!source) return false;
  if (drawnWidth_ > 0 && drawnHeight_ > 0) source->SetDrawnSize(drawnWidth_, drawnHeight_);
  // Wait only while the file is missing: a file that is there but does not open
  // will not open on the next try either.
  while (!source->Open(path, soundTrack_)) {
    if (system->Hooks().fileExists(path)) {
      // A movie the source refused has said why already: one message.
      if (!source->OpenFailureReported()) printf("failed to open video %s\n", platform::NameInMessage(path).c_str());
      return false;
    }
    if (noWait_ || IsQuitRequested()) return false;
    // Only the drawing thread can show the prompt; elsewhere a missing file fails.
    if (!system->OnOwnerThread()) return false;
    if (!system->WaitForVideoFile(this, path)) return false;
    // What appeared is checked as the name was at first.
    path = system->MoviePath(name_);
    if (path.empty()) return false;
  }
  if (reopenPending_) {
    if (reopenFrame_ > 0) source->Goto(static_cast<uint32_t>(reopenFrame_));
    errorReopenFrame_ = std::max<int64_t>(reopenFrame_, 1);
    reopenFrame_ = -1;
    reopenPending_ = false;
  } else {
    errorReopenFrame_ = 0;
  }
  source_ = std::move(source);
  // The first picture, so the video shows something before it plays.
  if (source_->DoFrame()) pictureDirty_ = true;
  RestoreDeviceObjects();
  source_->SetPaused(true);
  SetVolume(1.0f);
  fadeStep_ = kVideoFadeSteps;
  source_->SetVolume(0);
  dueSinceUs_ = 0;
  return true;
}

void VideoFixedFunc::Close() {
  VideoLock lock(this);
  CancelLoopCopy();
  if (source_) {
    source_->Close();
    source_.reset();
  }
  FreeTexture();
  converter_.reset();
  dueSinceUs_ = 0;
}

void VideoFixedFunc::FreeTexture() {
  for (platform::RenderTextureId* texture : {&texture_, &chromaU_, &chromaV_}) {
    if (*texture != 0) Fixed(system_)->RetireTexture(*texture);
    *texture = 0;
  }
  texturePlanes_ = false;
  textureWidth_ = textureHeight_ = 0;
  textureFrame_ = 0;
}

void VideoFixedFunc::ReleaseDeviceObjects() {
  VideoLock lock(this);
  if (!source_) return;
  FreeTexture();
}

void VideoFixedFunc::RestoreDeviceObjects() {
  VideoLock lock(this);
  if (!source_) return;
  pictureDirty_ = source_->Picture().frame != 0;
  // Textures are made on the drawing thread; another thread leaves it to the
  // next Draw.
  if (Fixed(system_)->OnOwnerThread()) UploadPicture();
}

void VideoFixedFunc::UploadPicture() {
  platform::RenderDevice* device = Fixed(system_)->Device();
  if (!device || !source_ || !pictureDirty_) return;
  const platform::MoviePicture& picture = source_->Picture();
  const bool yuv = picture.format == platform::PictureFormat::Yuv420;
  if (picture.frame == 0 || (yuv ? picture.planes[0].empty() : picture.rgba.empty())) return;
  if (texture_ != 0 && picture.frame == textureFrame_) {
    pictureDirty_ = false;  // a paused movie hands back the picture it showed
    return;
  }
  const bool planes = yuv && !device->Caps().softwareRasteriser;
  const bool converted = yuv && !planes;
  if (texture_ != 0 &&
      (textureWidth_ != picture.width || textureHeight_ != picture.height || texturePlanes_ != planes)) {
    FreeTexture();
  }
  if (planes) {
    if (!UploadPlanes(device, picture)) return;
  } else if (converted) {
    if (!UploadConverted(device, picture)) return;
  } else if (texture_ == 0) {
    texture_ = device->CreateTexture(picture.width, picture.height, platform::TexelFormat::Rgba8, picture.rgba.data());
    if (texture_ == 0) return;
    textureWidth_ = picture.width;
    textureHeight_ = picture.height;
  } else {
    device->UpdateTexture(texture_, 0, 0, picture.width, picture.height, picture.rgba.data());
  }
  pictureDirty_ = false;
  textureFrame_ = picture.frame;
  ++framesUploaded_;
}

bool VideoFixedFunc::UploadConverted(platform::RenderDevice* device, const platform::MoviePicture& picture) {
  if (!converter_) converter_ = std::make_unique<platform::PictureConverter>();
  if (texture_ == 0) {
    texture_ = device->CreateTexture(picture.width, picture.height, platform::TexelFormat::Rgba8, nullptr);
    if (texture_ == 0) return false;
    textureWidth_ = picture.width;
    textureHeight_ = picture.height;
  }
  // Converted a band at a time straight into the device's upload: a whole
  // RGBA copy of a 720p picture would hold 3.7 MB beside the texture.
  const bool uploaded = device->UpdateTextureByBands(
      texture_, picture.width, picture.height, kConvertedBandRows,
      [&](int firstRow, int rows, uint8_t* texels) { return converter_->ToRgbaRows(picture, firstRow, rows, texels); });
  // A picture that could not be converted leaves no texture half written.
  if (!uploaded) FreeTexture();
  return uploaded;
}

bool VideoFixedFunc::UploadPlanes(platform::RenderDevice* device, const platform::MoviePicture& picture) {
  const int chromaWidth = platform::MoviePicture::ChromaWidth(picture.width);
  const int chromaHeight = platform::MoviePicture::ChromaHeight(picture.height);
  const size_t lumaBytes = static_cast<size_t>(picture.width) * picture.height;
  const size_t chromaBytes = static_cast<size_t>(chromaWidth) * chromaHeight;
  if (picture.planes[0].size() < lumaBytes || picture.planes[1].size() < chromaBytes ||
      picture.planes[2].size() < chromaBytes) {
    return false;
  }
  textureMatrix_ = picture.matrix;
  if (texture_ != 0) {
    device->UpdateTexture(texture_, 0, 0, picture.width, picture.height, picture.planes[0].data());
    device->UpdateTexture(chromaU_, 0, 0, chromaWidth, chromaHeight, picture.planes[1].data());
    device->UpdateTexture(chromaV_, 0, 0, chromaWidth, chromaHeight, picture.planes[2].data());
    return true;
  }
  texturePlanes_ = true;
  texture_ = device->CreateTexture(picture.width, picture.height, platform::TexelFormat::R8, picture.planes[0].data());
  chromaU_ = device->CreateTexture(chromaWidth, chromaHeight, platform::TexelFormat::R8, picture.planes[1].data());
  chromaV_ = device->CreateTexture(chromaWidth, chromaHeight, platform::TexelFormat::R8, picture.planes[2].data());
  if (texture_ == 0 || chromaU_ == 0 || chromaV_ == 0) {
    FreeTexture();
    return false;
  }
  textureWidth_ = picture.width;
  textureHeight_ = picture.height;
  return true;
}

void VideoFixedFunc::SetVolumeNow(float volume) {
  if (!source_ || muted_) return;
  float clamped = std::clamp(volume, 0.0f, 1.0f);
  source_->SetVolume(static_cast<uint32_t>(clamped * platform::kMovieFullVolume));
}

void VideoFixedFunc::Play() {
  VideoLock lock(this);
  playing_ = true;
  if (source_) source_->SetPaused(false);
  fadeStep_ = 0;
  SetVolumeNow(0.0f);
}

void VideoFixedFunc::Resume() { Play(); }

void VideoFixedFunc::Pause() {
  VideoLock lock(this);
  Suspend();
  pausedOnRequest_ = true;
}

void VideoFixedFunc::Suspend() {
  VideoLock lock(this);
  playing_ = false;
  if (source_) source_->SetPaused(true);
  fadeStep_ = kVideoFadeSteps;
  SetVolumeNow(0.0f);
  dueSinceUs_ = 0;
}

void VideoFixedFunc::SetVolume(float volume) {
  VideoLock lock(this);
  volume_ = volume;
  if (fadeStep_ > kVideoFadeSteps) SetVolumeNow(volume);
}

void VideoFixedFunc::Mute() {
  VideoLock lock(this);
  savedVolume_ = volume_;
  SetVolumeNow(0.0f);
  muted_ = true;
}

double VideoFixedFunc::GetTime() {
  VideoLock lock(this);
  if (!source_) return -1.0;
  uint32_t frame = source_->CurrentFrame();
  if (frame >= source_->FrameCount()) return kVideoTimeAtEnd;
  uint32_t rate = source_->FrameRate();
  uint32_t divisor = source_->FrameRateDivisor();
  if (rate == 0 || divisor == 0) return -kVideoTimeOffset;
  double fps = static_cast<double>(rate) / divisor;
  return (static_cast<double>(frame) - 1.0) / fps - kVideoTimeOffset;
}

double VideoFixedFunc::GetSoundTime() {
  VideoLock lock(this);
  if (!source_ || !source_->IsOpen() || !source_->ClockFollowsSound()) return -1.0;
  if (source_->CurrentFrame() >= source_->FrameCount()) return kVideoTimeAtEnd;
  return source_->ClockSeconds() - kVideoTimeOffset;
}

double VideoFixedFunc::GetDuration() {
  VideoLock lock(this);
  if (!source_ || !source_->IsOpen() || source_->FrameRate() == 0 || source_->FrameRateDivisor() == 0) return -1.0;
  return static_cast<double>(source_->FrameCount()) * source_->FrameRateDivisor() / source_->FrameRate();
}

bool VideoFixedFunc::IsFinished() {
  VideoLock lock(this);
  return source_ && source_->CurrentFrame() >= source_->FrameCount();
}

void VideoFixedFunc::Reopen(bool play) {
  auto* system = Fixed(system_);
  const std::string path = system->RootFolder().empty() ? name_ : system->RootFolder() + "/" + name_;
  if (!system->WaitForVideoFile(this, path)) {
    Close();
    return;
  }
  bool pending = reopenPending_;
  int64_t frame = reopenFrame_;
  Close();
  reopenPending_ = pending;
  reopenFrame_ = frame;
  // The sound track stays the video's own, so the reopened movie plays it too.
  Open(name_.c_str(), flags_);
  reopenPending_ = false;
  reopenFrame_ = -1;
  if (play && source_) Play();
}

void VideoFixedFunc::Service() {
  VideoLock lock(this);
  if (!source_) return;
  auto* system = Fixed(system_);
  if (system->DeviceChangePending()) {
    system->RecoverFromFailure(FatalMessage::NoSoundDevice);
    return;
  }
  if (reopenPending_) Reopen(playing_);
  if (playing_ && fadeStep_ <= kVideoFadeSteps) {
    ++fadeStep_;
    SetVolumeNow(volume_ * static_cast<float>(std::min(fadeStep_, kVideoFadeSteps)) / kVideoFadeSteps);
  }
}

void VideoFixedFunc::DecodeVideoFrame(bool fullCopy) {
  (void)fullCopy;  // every copy is whole: one texture holds the frame
  if (!source_) return;
  auto* system = Fixed(system_);
  // A looping movie at its end waits, on its last picture, for the copy the
  // worker opens; no frame is due meanwhile, so the hang watchdog stays off.
  if (loopAtEnd_ && playing_ && source_->CurrentFrame() >= source_->FrameCount()) {
    dueSinceUs_ = 0;
    if (SwapInLoopCopy() == LoopSwap::kFailed) Reopen(true);
    return;
  }
  if (system->DeviceChangePending() || source_->Wait()) {
    dueSinceUs_ = 0;
    return;
  }
  if (!source_->DoFrame()) {
    if (source_->ReadError()) {
      NoteReadError();
      return;
    }
    // A frame is due and the decoder has not delivered it. Only a decoder
    // that makes no progress at all, for long and over many draws, is hung:
    // one that is slow (a loaded machine) counts on, and the wall time of a
    // frame that ran long says nothing about the decoder.
    if (!playing_) return;
    const uint64_t now = system->NowUs();
    const uint64_t steps = source_->DecoderSteps();
    if (dueSinceUs_ == 0 || steps != stallSteps_) {
      dueSinceUs_ = now == 0 ? 1 : now;
      stallSteps_ = steps;
      stallLooks_ = 0;
      return;
    }
    if (stallLooks_ < kVideoHangMinLooks) ++stallLooks_;
    if (now - dueSinceUs_ >= kVideoHangTimeoutUs && stallLooks_ >= kVideoHangMinLooks) {
      printf("video decoder hung: %s\n", name_.c_str());
      dueSinceUs_ = 0;
      // The sound device is fine: the player is told the video hung.
      if (system->AnyPlaying()) {
        SetVideoThreadHung();
        system->RecoverFromFailure(FatalMessage::VideoDecoderHung);
      }
      // The stuck decoder may still use its movie: let go without freeing it.
      if (source_->Abandon())
        source_.reset();
      else
        (void)source_.release();
      FreeTexture();
    }
    return;
  }
  dueSinceUs_ = 0;
  pictureDirty_ = true;
  if (source_->ReadError()) NoteReadError();
  if (source_->CurrentFrame() < source_->FrameCount() && system->AnyPlaying() && !system->DeviceChangePending()) {
    source_->NextFrame();
  }
  if (loopAtEnd_ && playing_ && !nextCopy_) {
    const double fps = source_->FrameRateDivisor() == 0
                           ? 0.0
                           : static_cast<double>(source_->FrameRate()) / source_->FrameRateDivisor();
    const uint32_t left = source_->FrameCount() - std::min(source_->CurrentFrame(), source_->FrameCount());
    if (static_cast<double>(left) <= kVideoLoopPrepareSeconds * fps) PrepareLoopCopy();
  }
  if (source_->CurrentFrame() >= source_->FrameCount() && playing_) {
    if (loopAtEnd_) {
      // The copy opened in the background takes over; until it is ready the
      // last picture stays. One that could not open falls back to opening here
      // (which waits for a missing file as every open does).
      if (SwapInLoopCopy() == LoopSwap::kFailed) Reopen(true);
    } else {
      Pause();
    }
  }
}

void VideoFixedFunc::PrepareLoopCopy() {
  auto* system = Fixed(system_);
  auto copy = std::make_shared<LoopCopy>();
  nextCopy_ = copy;
  const std::string path = system->MoviePath(name_);  // "": refused, the copy fails
  system->Worker().Post(
      [copy, path, track = soundTrack_, factory = system->Factory(), width = drawnWidth_, height = drawnHeight_] {
        std::unique_ptr<platform::MovieSource> source = factory ? factory() : nullptr;
        if (source && width > 0 && height > 0) source->SetDrawnSize(width, height);
        if (source && (path.empty() || !source->Open(path, track))) source.reset();
        if (source) source->DoFrame();  // the first picture, when the decoder has it
        {
          std::lock_guard<std::mutex> lock(copy->mutex);
          copy->done = true;
          if (!copy->cancelled) {
            copy->source = std::move(source);
            return;
          }
        }
        if (source) source->Close();
      });
}

VideoFixedFunc::LoopSwap VideoFixedFunc::SwapInLoopCopy() {
  if (!nextCopy_) PrepareLoopCopy();
  std::unique_ptr<platform::MovieSource> next;
  {
    std::lock_guard<std::mutex> lock(nextCopy_->mutex);
    if (!nextCopy_->done) return LoopSwap::kPending;
    next = std::move(nextCopy_->source);
  }
  nextCopy_.reset();
  if (!next) return LoopSwap::kFailed;
  // As a reopen does, but the texture stays (the copy has the same size) and
  // the finished movie is closed on the worker.
  Fixed(system_)->RetireSource(std::move(source_));
  source_ = std::move(next);
  errorReopenFrame_ = 0;
  if (source_->Picture().frame != 0 || source_->DoFrame()) pictureDirty_ = true;
  source_->SetPaused(true);
  SetVolume(1.0f);
  fadeStep_ = kVideoFadeSteps;
  source_->SetVolume(0);
  dueSinceUs_ = 0;
  Play();
  return LoopSwap::kSwapped;
}

void VideoFixedFunc::CancelLoopCopy() {
  if (!nextCopy_) return;
  std::unique_ptr<platform::MovieSource> opened;
  {
    std::lock_guard<std::mutex> lock(nextCopy_->mutex);
    nextCopy_->cancelled = true;
    opened = std::move(nextCopy_->source);
  }
  nextCopy_.reset();
  if (opened) Fixed(system_)->RetireSource(std::move(opened));
}

void VideoFixedFunc::NoteReadError() {
  if (reopenPending_) return;
  int64_t frame = source_->CurrentFrame();
  if (errorReopenFrame_ != 0 && frame <= errorReopenFrame_) {
    // Reopened here and failed again: the damage stays. Reopening once more
    // would stall every frame and never get further.
    if (errorReopenFrame_ != INT64_MAX) {
      printf("video %s cannot be read past frame %lld\n", platform::NameInMessage(name_).c_str(),
             static_cast<long long>(frame));
    }
    errorReopenFrame_ = INT64_MAX;
    return;
  }
  reopenFrame_ = frame;
  reopenPending_ = true;
}

void VideoFixedFunc::TakeDuePicture() {
  VideoLock lock(this);
  if (!source_ || Fixed(system_)->DeviceChangePending()) return;
  DecodeVideoFrame(false);
  pictureTaken_ = true;
}

void VideoFixedFunc::SetDrawnArea(VideoDrawnArea drawn) {
  drawnWidth_ = std::max(drawnWidth_, static_cast<int>(PixelWidth(drawn.width)));
  drawnHeight_ = std::max(drawnHeight_, static_cast<int>(PixelHeight(drawn.height)));
}

void VideoFixedFunc::Draw(float x, float y, float width, float height) {
  VideoLock lock(this);
  if (!source_) return;
  auto* system = Fixed(system_);
  if (system->DeviceChangePending()) return;
  // The layout rectangle goes straight to whole pixels of the back buffer: a
  // screen's matrices and viewport never move or bend the picture.
  const bool wide = IsWideScreen();
  const float pixelsPerUnitX =
      static_cast<float>(GetScreenWidth()) / (wide ? kLayoutWidth : kLayout43Right - kLayout43Left);
  const float pixelsPerUnitY = static_cast<float>(GetScreenHeight()) / kLayoutHeight;
  const float pixelWidth = std::trunc(width * pixelsPerUnitX);
  const float pixelHeight = std::trunc(height * pixelsPerUnitY);
  // Pictures come no larger than they are drawn (a song's preview in its frame).
  drawnWidth_ = std::max(drawnWidth_, static_cast<int>(pixelWidth));
  drawnHeight_ = std::max(drawnHeight_, static_cast<int>(pixelHeight));
  source_->SetDrawnSize(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight));
  // A frame takes one picture: the one TakeDuePicture took, if it ran.
  if (!pictureTaken_) DecodeVideoFrame(false);
  pictureTaken_ = false;
  if (!source_ || !system->OnOwnerThread()) return;
  UploadPicture();
  if (texture_ == 0) return;
  TextureHandle handle;
  handle.texture = texture_;
  handle.textureWidth = static_cast<uint32_t>(textureWidth_);
  handle.textureHeight = static_cast<uint32_t>(textureHeight_);
  SetBlendMode(kBlendOpaque);
  if (texturePlanes_) {
    BindYuvTextures({texture_, chromaU_, chromaV_, textureMatrix_.bt709, textureMatrix_.fullRange});
  } else {
    BindTexture(&handle);
  }
  SetDrawColour(0xFFFFFFFFu);
  const float left = ((wide ? x : x - kLayout43Left) * pixelsPerUnitX);
  const float top = y * pixelsPerUnitY;
  DrawBackBufferQuad(left, top, pixelWidth, pixelHeight, 0.0f, 0.0f, 1.0f, 1.0f);
  BindTexture(nullptr);
  SetBlendMode(kBlendAlpha);
  SetDrawColour(0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------
// VideoSystemFixedFunc

VideoSystemFixedFunc::VideoSystemFixedFunc(platform::MovieSourceFactory factory, platform::RenderDevice* device,
                                           std::string rootFolder, VideoHooks hooks)
    : factory_(std::move(factory)), device_(device), root_(std::move(rootFolder)), hooks_(std::move(hooks)) {
  if (!hooks_.fileExists) hooks_.fileExists = platform::MovieFileExists;
  if (!hooks_.frameTick) hooks_.frameTick = [] { platform::SleepMilliseconds(16); };
  if (!hooks_.failureRecovery) {
    hooks_.failureRecovery = [](FatalMessage message) { ShowFatalErrorMessage(FatalText(message, UserLanguage())); };
  }
  if (!hooks_.showSystemCursor) hooks_.showSystemCursor = [] {};
  if (!hooks_.nowMicroseconds) {
    hooks_.nowMicroseconds = [] {
      return static_cast<uint64_t>(
          std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count());
    };
  }
  owner_ = std::this_thread::get_id();
}

VideoSystemFixedFunc::~VideoSystemFixedFunc() { Shutdown(); }

bool VideoSystemFixedFunc::Init() {
  owner_ = std::this_thread::get_id();
  return true;
}

void VideoSystemFixedFunc::Shutdown() {
  DestroyAll();
  // Movies still opening or closing on the worker use the factory's sound output.
  worker_.Stop();
  FreeRetiredTextures();
}

void VideoSystemFixedFunc::RetireSource(std::unique_ptr<platform::MovieSource> source) {
  if (!source) return;
  // std::function needs a copyable callable: the movie travels as a raw pointer.
  platform::MovieSource* movie = source.release();
  worker_.Post([movie] {
    std::unique_ptr<platform::MovieSource> owned(movie);
    owned->Close();
  });
}

// ---------------------------------------------------------------------------
// VideoWorker

void VideoWorker::Post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.push_back(std::move(task));
  if (!thread_.joinable()) {
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

void VideoWorker::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return tasks_.empty() && !running_; });
}

void VideoWorker::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) return;
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  thread_ = std::thread();
}

void VideoWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    if (tasks_.empty()) break;  // stopping, with nothing left to do
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    running_ = true;
    lock.unlock();
    task();
    task = nullptr;
    lock.lock();
    running_ = false;
    if (tasks_.empty()) idle_.notify_all();
  }
  idle_.notify_all();
}

uint64_t VideoSystemFixedFunc::NowUs() { return hooks_.nowMicroseconds(); }

bool VideoSystemFixedFunc::DeviceChangePending() {
  // Any loss counted since the game started, also one before this system was
  // made: the movies' sound would go to a device that is gone. A device
  // plugged in must not end the game.
  return EndpointNotPresentCount() > 0 || EndpointUnpluggedCount() > 0;
}

void VideoSystemFixedFunc::RecoverFromFailure(FatalMessage message) {
  static std::mutex once;
  std::lock_guard<std::mutex> lock(once);
  if (IsQuitRequested()) return;  // one message box is enough
  hooks_.failureRecovery(message);
  RequestQuit();
}

std::string VideoSystemFixedFunc::MoviePath(const std::string& name) {
  const std::string underRoot = root_.empty() ? name : root_ + "/" + name;
  std::lock_guard<std::mutex> lock(moviesMutex_);
  if (!movieFiles_) {
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    movieFiles_ = std::make_unique<jynDisk::FileInputSource>(root_.empty() ? (ec ? std::string(".") : cwd) : root_);
  }
  bool outside = false;
  const std::string real = movieFiles_->Resolve(name, outside);
  if (!real.empty()) return real;
  // A name that is absolute or climbs out ("..") is the game's to refuse too.
  if (outside || !jynDisk::IsGameDataName(name)) {
    printf("%s refused: it leads outside the game's folder\n", jynDisk::PrintableText(name).c_str());
    return "";
  }
  return underRoot;
}

bool VideoSystemFixedFunc::WaitForVideoFile(VideoFixedFunc* video, const std::string& path) {
  if (video->noWait_) return hooks_.fileExists(path);
  if (hooks_.fileExists(path)) return true;
  if (!OnOwnerThread()) return false;
  printf("waiting for video file %s\n", platform::NameInMessage(path).c_str());
  CallIf(hooks_.pauseFrontend);
  CallIf(hooks_.muteMonitoring);
  float volume = video->volume_;
  if (video->source_) video->source_->SetVolume(0);
  bool found = false;
  while (!IsQuitRequested()) {
    if (hooks_.fileExists(path)) {
      found = true;
      break;
    }
    CallIf(hooks_.drawWaitPrompt);
    hooks_.frameTick();
    // Start gives up on the file, not on the game: the video opens without a
    // movie and its owner goes back to where it came from.
    bool active = hooks_.windowActive ? hooks_.windowActive() : true;
    if (active && hooks_.startPressed && hooks_.startPressed()) break;
  }
  video->SetVolume(volume);
  CallIf(hooks_.restartFrameTimer);
  if (hooks_.suppressPadInput) hooks_.suppressPadInput(kVideoWaitPadSuppression);
  CallIf(hooks_.resumeFrontend);
  CallIf(hooks_.unmuteMonitoring);
  return found;
}

void VideoSystemFixedFunc::RetireTexture(platform::RenderTextureId texture) {
  if (texture == 0) return;
  if (OnOwnerThread() && device_) {
    device_->DestroyTexture(texture);
    return;
  }
  std::lock_guard<std::mutex> lock(retiredMutex_);
  retired_.push_back(texture);
}

void VideoSystemFixedFunc::FreeRetiredTextures() {
  if (!OnOwnerThread()) return;
  std::vector<platform::RenderTextureId> textures;
  {
    std::lock_guard<std::mutex> lock(retiredMutex_);
    textures.swap(retired_);
  }
  if (device_) {
    for (platform::RenderTextureId texture : textures) device_->DestroyTexture(texture);
  }
}

void VideoSystemFixedFunc::ReleaseDeviceObjects() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (Video* video : slots_) {
    if (video) video->ReleaseDeviceObjects();
  }
  FreeRetiredTextures();
}

void VideoSystemFixedFunc::RestoreDeviceObjects() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (Video* video : slots_) {
    if (video) video->RestoreDeviceObjects();
  }
}

Video* VideoSystemFixedFunc::Insert(std::unique_ptr<VideoFixedFunc> video) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (Video*& slot : slots_) {
    if (!slot) {
      slot = video.release();
      return slot;
    }
  }
  // A video in no slot would never be serviced, paused or destroyed.
  printf("too many videos: %s refused\n", platform::NameInMessage(video->Name()).c_str());
  return nullptr;
}

Video* VideoSystemFixedFunc::CreateVideo(const char* name, uint32_t flags) {
  return CreateVideoWithSoundTrack(name, flags, 0);
}

Video* VideoSystemFixedFunc::CreateVideoWithSoundTrack(const char* name, uint32_t flags, uint32_t track,
                                                       VideoDrawnArea drawn) {
  if (VideoCount() >= kMaxVideos) {
    printf("too many videos: %s refused\n", platform::NameInMessage(name ? name : "").c_str());
    return nullptr;
  }
  auto video = std::make_unique<VideoFixedFunc>(this);
  video->SetSoundTrack(track);
  video->SetDrawnArea(drawn);
  // No other thread can see the video yet, so it opens without the lock: a
  // worker reading a file must not hold up the main thread's frames. A movie
  // that does not open still gives a video (with no movie), so callers always
  // have one to play, draw and destroy.
  video->OpenUnlocked(name, flags);
  return Insert(std::move(video));
}

void VideoSystemFixedFunc::DestroyVideo(Video* video) {
  if (!video) return;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (int i = 0; i < kMaxVideos; ++i) {
      if (slots_[i] == video) {
        slots_[i] = nullptr;
        wasPlaying_[i] = 0;
      }
    }
  }
  delete video;
}

void VideoSystemFixedFunc::DestroyAll() {
  Video* videos[kMaxVideos];
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (int i = 0; i < kMaxVideos; ++i) {
      videos[i] = slots_[i];
      slots_[i] = nullptr;
      wasPlaying_[i] = 0;
    }
    pauseCount_ = 0;
  }
  for (Video* video : videos) delete video;
}

Video* VideoSystemFixedFunc::Slot(int index) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return index >= 0 && index < kMaxVideos ? slots_[index] : nullptr;
}

int VideoSystemFixedFunc::VideoCount() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return static_cast<int>(std::count_if(std::begin(slots_), std::end(slots_), [](Video* v) { return v != nullptr; }));
}

bool VideoSystemFixedFunc::AnyPlaying() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return std::any_of(std::begin(slots_), std::end(slots_), [](Video* v) { return v && v->IsPlaying(); });
}

void VideoSystemFixedFunc::ServiceVideos() {
  FreeRetiredTextures();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (Video* video : slots_) {
    if (video) video->Service();
  }
}

void VideoSystemFixedFunc::PushPause() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (pauseCount_ == 0) {
    for (int i = 0; i < kMaxVideos; ++i) {
      Video* video = slots_[i];
      if (video && video->IsPlaying()) {
        video->Suspend();
        wasPlaying_[i] = 1;
      } else {
        wasPlaying_[i] = 0;
      }
    }
  }
  ++pauseCount_;
}

void VideoSystemFixedFunc::PopPause() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // An unpaired resume must not wrap the count and disable every later pause.
  if (pauseCount_ == 0) return;
  if (--pauseCount_ != 0) return;
  for (int i = 0; i < kMaxVideos; ++i) {
    if (slots_[i] && wasPlaying_[i]) slots_[i]->Resume();
  }
}

void VideoSystemFixedFunc::MuteVideos() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (Video* video : slots_) {
    if (video) static_cast<VideoFixedFunc*>(video)->Mute();
  }
}

// ---------------------------------------------------------------------------
// Module functions

void VideoSystem::ServiceAll() {
  if (g_videoSystem) g_videoSystem->ServiceVideos();
}

void VideoSystem::PauseAll() {
  if (g_videoSystem) g_videoSystem->PushPause();
}

void VideoSystem::ResumeAll() {
  if (g_videoSystem) g_videoSystem->PopPause();
}

void VideoSystem::MuteAll() {
  if (g_videoSystem) g_videoSystem->MuteVideos();
}

VideoSystem* GetVideoSystem() { return g_videoSystem; }

void SetVideoHooks(VideoHooks hooks) { g_hooks = std::move(hooks); }

void RecoverFromVideoFailure(FatalMessage message, const std::function<void()>& showSystemCursor) {
  DisplaySettings* settings = GetDisplaySettings();
  if (settings && settings->fullscreen) {
    settings->fullscreen = false;
    settings->width = kVideoRecoveryWindowWidth;
    settings->height = kVideoRecoveryWindowHeight;
    settings->refresh_rate = 0;
    settings->format = platform::DisplayFormat::Unknown;
    ApplyDisplaySettings();
  }
  if (showSystemCursor) showSystemCursor();
  ShowFatalErrorMessage(FatalText(message, UserLanguage()));
}

std::unique_ptr<VideoSystem> CreateVideoSystem(platform::MovieSourceFactory movies) {
  VideoHooks hooks = g_hooks;
  if (!hooks.drawWaitPrompt) hooks.drawWaitPrompt = DrawVideoWaitPrompt;
  if (!hooks.failureRecovery) {
    std::function<void()> cursor = hooks.showSystemCursor;
    hooks.failureRecovery = [cursor](FatalMessage message) { RecoverFromVideoFailure(message, cursor); };
  }
  return std::make_unique<VideoSystemFixedFunc>(std::move(movies), GetRenderDevice(), "", hooks);
}

void InitVideoSystem(platform::MovieSourceFactory movies) {
  SetVideoSystem(CreateVideoSystem(std::move(movies)));
  g_videoSystem->Init();
}

void ShutdownVideoSystem() { SetVideoSystem(nullptr); }

void SetVideoSystem(std::unique_ptr<VideoSystem> system) {
  VideoSystem* old = g_videoSystem;
  g_videoSystem = system.release();
  if (old) {
    old->Shutdown();
    delete old;
  }
}
