// The sound-event voices. Device-neutral: the tests drive Render directly.
#include "platform/voice_mixer.h"

#include <algorithm>

namespace platform {

namespace {
constexpr float kMaxVoiceGain = 4.0f;
// Example: index 2 with generation 5 gives (5 << 8) | 3 = 1283. Slot 0 is never valid, so an id of
// 0 always means no voice.
constexpr uint32_t kIndexBits = 8;  // VoiceId = generation << 8 | (index + 1)
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
// Maps int16 samples into [-1, 1).
constexpr float kSampleScale = 1.0f / 32768.0f;

float ClampGain(float gain) {
  // NaN falls to 0 as well.
  return gain > 0.0f ? std::min(gain, kMaxVoiceGain) : 0.0f;
}
}  // namespace

// The count is clamped to 1..kMaxVoices, so voices_ is never empty and Play's last search always
// finds a voice.
VoiceMixer::VoiceMixer(uint32_t voices) : voices_(std::clamp<uint32_t>(voices, 1, kMaxVoices)) {}

VoiceId VoiceMixer::IdOf(uint32_t index) const { return (voices_[index].generation << kIndexBits) | (index + 1); }

VoiceMixer::Voice* VoiceMixer::Find(VoiceId id) {
  const uint32_t slot = id & kIndexMask;
  if (slot == 0 || slot > voices_.size()) return nullptr;
  Voice& v = voices_[slot - 1];
  // The generation check rejects ids handed out before the voice was last freed and reused.
  if (!v.busy || v.generation != (id >> kIndexBits)) return nullptr;
  return &v;
}

const VoiceMixer::Voice* VoiceMixer::Find(VoiceId id) const { return const_cast<VoiceMixer*>(this)->Find(id); }

void VoiceMixer::Free(Voice& v) {
  v.sample.reset();
  v.busy = false;
  v.ended = false;
  // Any id handed out for this voice goes stale now.
  v.generation = (v.generation + 1) & (0xFFFFFFFFu >> kIndexBits);
}

VoiceId VoiceMixer::Play(const VoiceStart& start) {
  // A null or empty sample takes no voice and returns 0.
  if (!start.sample || start.sample->Frames() == 0) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  // The voice to use: one of the owner's when it has reached its limit, else a
  // free one, else the oldest of all.
  Voice* target = nullptr;
  // An owner of 0 or a maxPerOwner of 0 means no per-owner limit. With a limit of 2 and two live
  // voices for that owner, the older one is replaced.
  if (start.owner != 0 && start.maxPerOwner != 0) {
    uint32_t count = 0;
    Voice* oldest = nullptr;
    for (Voice& v : voices_) {
      if (Alive(v) && v.owner == start.owner) {
        ++count;
        if (!oldest || v.order < oldest->order) oldest = &v;
      }
    }
    if (count >= start.maxPerOwner) target = oldest;
  }
  if (!target) {
    for (Voice& v : voices_) {
      // Ended voices are reused before Reap has freed them.
      if (!v.busy || v.ended) {
        target = &v;
        break;
      }
    }
  }
  if (!target) {
    // Every voice is live here, so the one with the lowest order, the earliest started, is taken.
    for (Voice& v : voices_) {
      if (!target || v.order < target->order) target = &v;
    }
  }
  // Freeing first bumps the generation, so the replaced voice's old id goes stale.
  if (target->busy) Free(*target);
  Voice& v = *target;
  v.sample = start.sample;
  v.busy = true;
  v.ended = false;
  v.paused = false;
  v.loop = start.loop;
  v.fading = false;
  v.gain = ClampGain(start.gain);
  v.fadeLeft = 0;
  v.fadeFrames = start.fadeFrames;
  v.position = 0;
  v.owner = start.owner;
  v.group = start.group;
  v.order = nextOrder_++;
  return IdOf(static_cast<uint32_t>(&v - voices_.data()));
}

void VoiceMixer::SetPaused(VoiceId id, bool paused) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = Find(id)) v->paused = paused;
}

void VoiceMixer::Stop(VoiceId id, bool immediate) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = Find(id);
  if (!v) return;
  // A stop frees the voice at once when asked to, when it has no fade, or when it has already
  // ended; otherwise it only starts the fade.
  if (immediate || v->fadeFrames == 0 || v->ended) {
    Free(*v);
    return;
  }
  if (v->fading) return;  // a second gentle stop keeps the fade it has
  v->fading = true;
  v->fadeLeft = v->fadeFrames;
}

void VoiceMixer::SetGain(VoiceId id, float gain) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = Find(id)) v->gain = ClampGain(gain);
}

bool VoiceMixer::IsAlive(VoiceId id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Voice* v = Find(id);
  // An ended voice is still found until freed, but counts as not alive.
  return v && !v->ended;
}

bool VoiceMixer::IsPaused(VoiceId id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Voice* v = Find(id);
  return v && !v->ended && v->paused;
}

uint32_t VoiceMixer::Position(VoiceId id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Voice* v = Find(id);
  // The position stays readable after the end until the voice is freed.
  return v ? v->position : 0;
}

void VoiceMixer::StopGroup(uint32_t group) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_) {
    if (v.busy && v.group == group) Free(v);
  }
}

void VoiceMixer::StopAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_) {
    if (v.busy) Free(v);
  }
}

// Render only marks voices ended; this is where they are freed.
void VoiceMixer::Reap() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_) {
    if (v.busy && v.ended) Free(v);
  }
}

uint32_t VoiceMixer::AliveVoices() const {
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t n = 0;
  for (const Voice& v : voices_) n += Alive(v) ? 1 : 0;
  return n;
}

// Mixes by adding into interleaved stereo out (frames * 2 floats), so the caller must clear the
// buffer first.
void VoiceMixer::Render(float* out, uint32_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_) {
    if (!Alive(v) || v.paused) continue;
    const PcmSample& s = *v.sample;
    const uint32_t length = s.Frames();
    const int16_t* pcm = s.samples.data();
    // A mono voice feeds both channels; a voice with more than two channels uses only its first
    // two.
    const bool stereo = s.channels >= 2;
    const uint32_t step = s.channels;
    for (uint32_t i = 0; i < frames; ++i) {
      if (v.position >= length) {
        if (!v.loop) {
          v.ended = true;
          break;
        }
        // A looping voice wraps back to its first frame.
        v.position = 0;
      }
      float g = v.gain;
      if (v.fading) {
        if (v.fadeLeft == 0) {
          v.ended = true;
          break;
        }
        // A straight line from full level down to silence over the fade.
        g *= static_cast<float>(v.fadeLeft) / static_cast<float>(v.fadeFrames);
        --v.fadeLeft;
      }
      const int16_t* f = pcm + static_cast<size_t>(v.position) * step;
      const float l = f[0] * kSampleScale;
      const float r = stereo ? f[1] * kSampleScale : l;
      out[i * 2] += l * g;
      out[i * 2 + 1] += r * g;
      ++v.position;
    }
    // A one-shot whose last frame went out in this period is over now, so the
    // next state query already sees it ended.
    if (!v.loop && v.position >= length) v.ended = true;
    if (v.fading && v.fadeLeft == 0) v.ended = true;
  }
}

}  // namespace platform
