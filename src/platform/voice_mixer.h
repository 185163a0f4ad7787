// The sound-event voices: a fixed set of voices that play decoded samples into
// the game's mixer as one stream (the events bus), next to the video sound
// tracks and the microphone monitors.
//
// A voice is named by a VoiceId that carries the voice's generation: once the
// voice ends, is stopped or is taken for another sound, its old id is stale
// and every call with it does nothing. When every voice sounds, a new sound
// takes the oldest one; a sound may also limit how many voices share its owner
// key (an event's instances), taking the oldest of those first.
//
// Threads: Play and the other calls come from the main thread; Render runs on
// the device's thread. Samples are shared with the voices and released only on
// the calling side (Reap, Stop, Play), never on the device's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio_output.h"

namespace platform {

// A sound decoded for the mixer: kAudioOutputRate frames per second, signed
// 16-bit, one or two interleaved channels.
struct PcmSample {
  std::vector<int16_t> samples;
  uint16_t channels = 1;

  uint32_t Frames() const { return channels ? static_cast<uint32_t>(samples.size() / channels) : 0; }
  size_t Bytes() const { return samples.size() * sizeof(int16_t); }
};

using VoiceId = uint32_t;  // 0 is never a voice

// How a voice starts.
struct VoiceStart {
  std::shared_ptr<const PcmSample> sample;
  float gain = 1.0f;  // linear, clamped to [0, 4]
  bool loop = false;
  uint32_t owner = 0;        // the event it plays (0: none)
  uint32_t group = 0;        // the project it belongs to, for StopGroup (0: none)
  uint32_t maxPerOwner = 0;  // voices of one owner at most (0: no limit)
  uint32_t fadeFrames = 0;   // length of a gentle stop; 0 stops at once
};

class VoiceMixer : public AudioStreamSource {
 public:
  static constexpr uint32_t kMaxVoices = 256;
  explicit VoiceMixer(uint32_t voices);

  // 0 when the sample is missing or empty.
  VoiceId Play(const VoiceStart& start);
  void SetPaused(VoiceId id, bool paused);
  // A gentle stop fades out over the voice's fade length, then ends.
  void Stop(VoiceId id, bool immediate);
  void SetGain(VoiceId id, float gain);
  // Sounding, paused or fading out.
  bool IsAlive(VoiceId id) const;
  bool IsPaused(VoiceId id) const;
  // Frames played so far (0 for a stale id).
  uint32_t Position(VoiceId id) const;

  void StopGroup(uint32_t group);
  void StopAll();
  // Lets go of the samples of voices that ended on the device's thread.
  void Reap();
  uint32_t AliveVoices() const;

  // Adds every sounding voice into out (interleaved stereo, -1..1 per source).
  void Render(float* out, uint32_t frames) override;

 private:
  struct Voice {
    std::shared_ptr<const PcmSample> sample;
    uint32_t generation = 0;
    bool busy = false;   // holds a sound, alive or ended but not reaped
    bool ended = false;  // set by the device's thread at the sample's end
    bool paused = false;
    bool loop = false;
    bool fading = false;
    float gain = 1.0f;
    uint32_t fadeFrames = 0;
    uint32_t fadeLeft = 0;  // frames still to sound while fading
    uint32_t position = 0;  // frames
    uint32_t owner = 0;
    uint32_t group = 0;
    uint64_t order = 0;  // start order; the smallest is the oldest
  };

  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  static bool Alive(const Voice& v) { return v.busy && !v.ended; }
  VoiceId IdOf(uint32_t index) const;
  void Free(Voice& v);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  uint64_t nextOrder_ = 1;
};

}  // namespace platform
