// The game's one SDL output device, playing the process-wide mixer.
#include <SDL.h>

#include <cstdio>

#include "platform/audio_output.h"
#include "platform/sdl/sdl_audio_lock.h"

namespace platform {
namespace sdl {

std::recursive_mutex& AudioDeviceOpenLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace sdl

namespace {

constexpr Uint16 kOutputPeriodFrames = 256;  // small, to keep monitoring latency near the capture period

SDL_AudioDeviceID g_outputDevice = 0;

void MixCallback(void*, Uint8* stream, int len) {
  const uint32_t frames = static_cast<uint32_t>(len) / (sizeof(int16_t) * kAudioOutputChannels);
  TheAudioOutput().MixInto(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace

AudioDeviceOpenResult OpenAudioOutputDevice() {
  std::lock_guard<std::recursive_mutex> lock(sdl::AudioDeviceOpenLock());
  if (g_outputDevice != 0) return AudioDeviceOpenResult::Ok;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::printf("SDL audio start-up failed: %s\n", SDL_GetError());
    return AudioDeviceOpenResult::NoDevice;
  }
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kAudioOutputRate);
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(kAudioOutputChannels);
  want.samples = kOutputPeriodFrames;
  want.callback = MixCallback;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the hardware wants, so the
  // mixer always works at 44100 Hz stereo 16-bit.
  g_outputDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (g_outputDevice == 0) {
    std::printf("SDL audio device open failed: %s\n", SDL_GetError());
    const bool listed = SDL_GetNumAudioDevices(0) > 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // A listed device that will not open is held by someone else; none at all is a missing driver.
    return listed ? AudioDeviceOpenResult::Busy : AudioDeviceOpenResult::NoDevice;
  }
  SDL_PauseAudioDevice(g_outputDevice, 0);
  return AudioDeviceOpenResult::Ok;
}

void CloseAudioOutputDevice() {
  std::lock_guard<std::recursive_mutex> lock(sdl::AudioDeviceOpenLock());
  if (g_outputDevice == 0) return;
  SDL_CloseAudioDevice(g_outputDevice);
  g_outputDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

uint32_t AudioOutputDeviceId() {
  std::lock_guard<std::recursive_mutex> lock(sdl::AudioDeviceOpenLock());
  return g_outputDevice;
}

}  // namespace platform
