// The game's one audio output: a mixer of streams behind one output device.
//
// Every sound the game plays goes through here: the hear-yourself monitors of the
// microphones and the sound tracks of videos (streams). Each stream has a gain, a
// pause switch and a clock that counts the frames the device has taken from it.
//
// The mixing itself is device-neutral (MixInto) so it can be driven without a
// device; the SDL device opened by the shell pulls from TheAudioOutput().
//
// Threads: AddStream, RemoveStream and the setters may be called from any thread.
// Sources are called on the device's thread, under the mixer's lock: once
// RemoveStream returns, the source is never called again and may be destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

// What the output device plays: 44100 Hz, two channels, interleaved L R.
constexpr uint32_t kAudioOutputRate = 44100;  // frames per second
constexpr uint32_t kAudioOutputChannels = 2;

// A producer of sound, pulled by the mixer.
class AudioStreamSource {
 public:
  virtual ~AudioStreamSource() = default;
  // Fills `frames` interleaved stereo frames (-1..1) in `out`; the buffer arrives
  // zeroed, so a source that has nothing may leave it. Called on the device's
  // thread; must not block for long nor call back into the mixer.
  virtual void Render(float* out, uint32_t frames) = 0;
};

using AudioStreamId = uint32_t;  // 0 is never a valid stream

class AudioOutput {
 public:
  // The source is not owned; it must stay alive until RemoveStream(id) returns.
  // A stream starts unpaused with gain 1.0 and a clock of 0.
  AudioStreamId AddStream(AudioStreamSource* source);
  void RemoveStream(AudioStreamId id);

  // Linear gain, clamped to [0, 4].
  void SetStreamGain(AudioStreamId id, float gain);
  float GetStreamGain(AudioStreamId id) const;
  // A paused stream is neither rendered nor does its clock move.
  void SetStreamPaused(AudioStreamId id, bool paused);
  bool IsStreamPaused(AudioStreamId id) const;
  // Frames taken from the stream by the device since it was added (or since the
  // last ResetStreamClock), and the same in seconds.
  uint64_t GetStreamClock(AudioStreamId id) const;
  double GetStreamSeconds(AudioStreamId id) const;
  void ResetStreamClock(AudioStreamId id);
  size_t StreamCount() const;

  // Mixes `frames` stereo frames of every unpaused stream into `out` as signed
  // 16-bit samples (saturated). What the device callback runs.
  void MixInto(int16_t* out, uint32_t frames);

 private:
  struct Stream {
    AudioStreamId id = 0;
    AudioStreamSource* source = nullptr;
    float gain = 1.0f;
    bool paused = false;
    uint64_t clock = 0;  // frames
  };
  Stream* Find(AudioStreamId id);
  const Stream* Find(AudioStreamId id) const;

  mutable std::mutex mutex_;
  std::vector<Stream> streams_;
  std::vector<float> scratch_;  // one source's render
  std::vector<float> sum_;
  AudioStreamId nextId_ = 1;
};

// The process-wide mixer the output device plays.
AudioOutput& TheAudioOutput();

// A stream fed by pushing frames (a decoder's sound track, a test tone): a ring
// of interleaved stereo float frames. Write from one producer thread; the mixer
// reads. Frames that do not fit are refused (Write returns how many it took).
class AudioQueueStream : public AudioStreamSource {
 public:
  explicit AudioQueueStream(uint32_t capacityFrames = kAudioOutputRate);
  uint32_t Write(const float* stereo, uint32_t frames);
  // The same from signed 16-bit samples of 1 or 2 channels.
  uint32_t WriteS16(const int16_t* samples, uint32_t frames, uint32_t channels);
  uint32_t QueuedFrames() const;
  uint32_t FreeFrames() const;
  void Clear();
  // Frames the mixer wanted while the queue was empty (an underrun count).
  uint64_t StarvedFrames() const;

  void Render(float* out, uint32_t frames) override;

 private:
  mutable std::mutex mutex_;
  std::vector<float> ring_;  // capacity * 2 floats
  uint32_t capacity_;
  uint32_t readPos_ = 0;  // frames
  uint32_t count_ = 0;    // frames queued
  uint64_t starved_ = 0;
};

// The SDL output device (sdl/): opens the default output at 44100 Hz stereo
// 16-bit and makes it play TheAudioOutput(). The shell's OpenSoundDevice calls
// these; tests and tools may call them directly (with SDL_AUDIODRIVER=disk the
// output lands in SDL_DISKAUDIOFILE).
enum class AudioDeviceOpenResult { Ok, NoDevice, Busy, Failed };
AudioDeviceOpenResult OpenAudioOutputDevice();
void CloseAudioOutputDevice();
// The SDL id of the open output device (0 when closed), for matching device
// removal events.
uint32_t AudioOutputDeviceId();

}  // namespace platform
