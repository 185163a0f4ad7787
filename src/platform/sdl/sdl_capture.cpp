// SDL2 capture devices standing in for full-duplex capture/playback pairs.
//
// The capture callback appends into a ring the size of the emulated capture
// buffer and moves its cursor; the playback ring is a stream of the game's
// output mixer, played from its own cursor, looping, with its own gain.
// A device SDL has marked stopped (unplugged) reports its capture cursor as lost.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/audio_loop_stream.h"
#include "platform/audio_output.h"
#include "platform/capture.h"
#include "platform/sdl/sdl_audio_lock.h"

namespace platform {
namespace {

constexpr Uint16 kCapturePeriodFrames = 256;  // small periods keep the blocks even for pitch detection

class SdlDuplexStream : public DuplexStream {
 public:
  SdlDuplexStream(uint32_t captureBytes, uint32_t playbackBytes, uint16_t channels)
      : capture_(captureBytes, 0), playback_(playbackBytes, channels) {}

  ~SdlDuplexStream() override {
    TheAudioOutput().RemoveStream(streamId_);
    std::lock_guard<std::recursive_mutex> lock(sdl::AudioDeviceOpenLock());
    if (device_) SDL_CloseAudioDevice(device_);
  }

  bool Open(const std::string& name, const PcmFormat& format) {
    std::lock_guard<std::recursive_mutex> lock(sdl::AudioDeviceOpenLock());
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.rate);
    want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = kCapturePeriodFrames;
    want.callback = &SdlDuplexStream::CaptureCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts from whatever the device delivers.
    device_ = SDL_OpenAudioDevice(name.c_str(), 1, &want, &have, 0);
    // Names whose last open failed: the capture thread retries them every pass,
    // and their reason is said once. Guarded by the open lock.
    static std::set<std::string> failing;
    if (device_ == 0) {
      if (failing.insert(name).second)
        std::printf("Failed to open capture device %s: %s\n", name.c_str(), SDL_GetError());
      return false;
    }
    failing.erase(name);
    if (have.samples > 512) {
      std::printf("Capture device %s delivers %u-sample periods; pitch detection will suffer\n", name.c_str(),
                  static_cast<unsigned>(have.samples));
    }
    streamId_ = TheAudioOutput().AddStream(&playback_);
    return true;
  }

  bool GetCapturePosition(uint32_t* position) override {
    if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) return false;
    *position = cursor_.load(std::memory_order_acquire);
    return true;
  }

  void CopyCapture(uint32_t offset, uint8_t* out, uint32_t n) override {
    std::lock_guard<std::mutex> lock(captureMutex_);
    const uint32_t size = static_cast<uint32_t>(capture_.size());
    offset %= size;
    n = std::min(n, size);
    const uint32_t first = std::min(n, size - offset);
    std::memcpy(out, &capture_[offset], first);
    std::memcpy(out + first, &capture_[0], n - first);
  }

  void StartCapture() override { SDL_PauseAudioDevice(device_, 0); }
  void StopCapture() override { SDL_PauseAudioDevice(device_, 1); }

  bool GetPlayPosition(uint32_t* position) override {
    *position = playback_.PlayPosition();
    return true;
  }
  void SetPlayPosition(uint32_t position) override { playback_.SetPlayPosition(position); }
  void WritePlayback(uint32_t offset, const uint8_t* data, uint32_t n) override { playback_.Write(offset, data, n); }
  void FillPlaybackSilence() override { playback_.Silence(); }
  void Play() override { playback_.SetPlaying(true); }
  void StopPlayback() override { playback_.SetPlaying(false); }
  void SetPlaybackVolume(int32_t hundredthsOfDb) override { playback_.SetGain(GainOfHundredthsDb(hundredthsOfDb)); }

 private:
  static void CaptureCallback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<SdlDuplexStream*>(userdata);
    self->Append(stream, static_cast<uint32_t>(len));
  }

  void Append(const uint8_t* data, uint32_t n) {
    std::lock_guard<std::mutex> lock(captureMutex_);
    const uint32_t size = static_cast<uint32_t>(capture_.size());
    uint32_t pos = cursor_.load(std::memory_order_relaxed);
    if (n > size) {  // only the newest ring's worth survives
      data += n - size;
      pos = (pos + (n - size)) % size;
      n = size;
    }
    const uint32_t first = std::min(n, size - pos);
    std::memcpy(&capture_[pos], data, first);
    std::memcpy(&capture_[0], data + first, n - first);
    cursor_.store((pos + n) % size, std::memory_order_release);
  }

  SDL_AudioDeviceID device_ = 0;
  std::mutex captureMutex_;
  std::vector<uint8_t> capture_;
  std::atomic<uint32_t> cursor_{0};
  AudioLoopStream playback_;
  AudioStreamId streamId_ = 0;
};

class SdlCapture : public CaptureBackend {
 public:
  std::vector<std::string> EnumerateCaptureDevices() override {
    std::lock_guard<std::recursive_mutex> lock(sdl::AudioDeviceOpenLock());
    std::vector<std::string> names;
    if (!StartAudio()) return names;
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
      // Copied at once: the next SDL audio call may invalidate the string.
      const char* name = SDL_GetAudioDeviceName(i, 1);
      if (name) names.emplace_back(name);
    }
    return names;
  }

  std::unique_ptr<DuplexStream> OpenDuplex(const std::string& deviceName, const PcmFormat& format,
                                           uint32_t captureBytes, uint32_t playbackBytes) override {
    if (captureBytes == 0 || playbackBytes == 0) return nullptr;
    {
      std::lock_guard<std::recursive_mutex> lock(sdl::AudioDeviceOpenLock());
      if (!StartAudio()) return nullptr;
    }
    auto stream = std::make_unique<SdlDuplexStream>(captureBytes, playbackBytes, format.channels);
    if (!stream->Open(deviceName, format)) return nullptr;
    return stream;
  }

 private:
  // SDL's audio start-up is taken once and kept for the life of the process,
  // so the capture thread never starts or stops an SDL subsystem while the main
  // thread may be doing the same for another.
  bool StartAudio() {
    if (audioStarted_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::printf("SDL audio start-up failed: %s\n", SDL_GetError());
      return false;
    }
    audioStarted_ = true;
    return true;
  }
  bool audioStarted_ = false;  // under the device open lock
};

}  // namespace

CaptureBackend& SdlCaptureBackend() {
  static SdlCapture backend;
  return backend;
}

}  // namespace platform
