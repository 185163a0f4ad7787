// The mixer behind the game's one output device. Device-neutral: the SDL
// callback and the tests both call MixInto.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio_output.h"

namespace platform {

namespace {
// SetStreamGain clamps every gain to this ceiling.
constexpr float kMaxStreamGain = 4.0f;
}

// A linear search. The caller must already hold mutex_.
AudioOutput::Stream* AudioOutput::Find(AudioStreamId id) {
  for (Stream& s : streams_) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

const AudioOutput::Stream* AudioOutput::Find(AudioStreamId id) const {
  for (const Stream& s : streams_) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

AudioStreamId AudioOutput::AddStream(AudioStreamSource* source) {
  // A null source gets 0, the id that never names a stream. When nextId_ wraps, it skips 0.
  if (!source) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  Stream s;
  s.id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  s.source = source;
  streams_.push_back(s);
  return s.id;
}

void AudioOutput::RemoveStream(AudioStreamId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An id that matches no stream leaves the list as it was.
  streams_.erase(std::remove_if(streams_.begin(), streams_.end(), [id](const Stream& s) { return s.id == id; }),
                 streams_.end());
}

void AudioOutput::SetStreamGain(AudioStreamId id, float gain) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Stream* s = Find(id)) {
    // NaN falls to 0 as well: a broken gain must never reach the speakers.
    s->gain = gain > 0.0f ? std::min(gain, kMaxStreamGain) : 0.0f;
  }
}

float AudioOutput::GetStreamGain(AudioStreamId id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Stream* s = Find(id);
  // An unknown id reads as gain 0, unpaused and clock 0, the same as a silent stream.
  return s ? s->gain : 0.0f;
}

void AudioOutput::SetStreamPaused(AudioStreamId id, bool paused) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Stream* s = Find(id)) s->paused = paused;
}

bool AudioOutput::IsStreamPaused(AudioStreamId id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Stream* s = Find(id);
  return s ? s->paused : false;
}

uint64_t AudioOutput::GetStreamClock(AudioStreamId id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Stream* s = Find(id);
  return s ? s->clock : 0;
}

double AudioOutput::GetStreamSeconds(AudioStreamId id) const {
  // For example, 88200 frames reads as 2.0 seconds.
  return static_cast<double>(GetStreamClock(id)) / kAudioOutputRate;
}

void AudioOutput::ResetStreamClock(AudioStreamId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Stream* s = Find(id)) s->clock = 0;
}

size_t AudioOutput::StreamCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return streams_.size();
}

void AudioOutput::MixInto(int16_t* out, uint32_t frames) {
  // n counts samples, not frames: 256 frames are 512 samples.
  const size_t n = static_cast<size_t>(frames) * kAudioOutputChannels;
  std::lock_guard<std::mutex> lock(mutex_);
  // Grows only when the device asks for a bigger period than before.
  if (sum_.size() < n) {
    sum_.resize(n);
    scratch_.resize(n);
  }
  std::fill(sum_.begin(), sum_.begin() + n, 0.0f);
  for (Stream& s : streams_) {
    if (s.paused) continue;
    // Each source gets a freshly zeroed buffer, which Render is promised. A source that writes
    // nothing adds nothing.
    std::fill(scratch_.begin(), scratch_.begin() + n, 0.0f);
    s.source->Render(scratch_.data(), frames);
    // The clock moves by the frames asked for, even when a queue source had fewer to give.
    s.clock += frames;
    const float g = s.gain;
    for (size_t i = 0; i < n; ++i) sum_[i] += scratch_[i] * g;
  }
  for (size_t i = 0; i < n; ++i) {
    // The sum of all streams is clamped only here. A sum of 1.5 becomes 49150.5 and clamps to
    // 32767, and -1.0 gives -32767.
    float v = sum_[i] * 32767.0f;
    if (!(v > -32768.0f)) v = -32768.0f;  // also catches NaN
    if (v > 32767.0f) v = 32767.0f;
    out[i] = static_cast<int16_t>(std::lrintf(v));
  }
}

AudioOutput& TheAudioOutput() {
  // Never destroyed: the device's thread may still mix while the process ends.
  static AudioOutput* output = new AudioOutput;
  return *output;
}

// --- AudioQueueStream ---------------------------------------------------------

AudioQueueStream::AudioQueueStream(uint32_t capacityFrames)
    : ring_(static_cast<size_t>(std::max<uint32_t>(capacityFrames, 1)) * 2, 0.0f),
      capacity_(std::max<uint32_t>(capacityFrames, 1)) {}

uint32_t AudioQueueStream::Write(const float* stereo, uint32_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Frames beyond the free space are refused, not overwritten. The write slot follows the queued
  // frames: with capacity 4, readPos_ 3 and count_ 2, writing starts at slot 1.
  const uint32_t take = std::min(frames, capacity_ - count_);
  uint32_t w = (readPos_ + count_) % capacity_;
  for (uint32_t i = 0; i < take; ++i) {
    ring_[w * 2] = stereo[i * 2];
    ring_[w * 2 + 1] = stereo[i * 2 + 1];
    if (++w == capacity_) w = 0;
  }
  count_ += take;
  return take;
}

uint32_t AudioQueueStream::WriteS16(const int16_t* samples, uint32_t frames, uint32_t channels) {
  // Any other channel count is refused whole, before the lock is taken.
  if (channels != 1 && channels != 2) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  const uint32_t take = std::min(frames, capacity_ - count_);
  constexpr float kScale = 1.0f / 32768.0f;
  uint32_t w = (readPos_ + count_) % capacity_;
  for (uint32_t i = 0; i < take; ++i) {
    const float l = samples[i * channels] * kScale;
    // A mono sample is copied to both sides.
    const float r = channels == 2 ? samples[i * 2 + 1] * kScale : l;
    ring_[w * 2] = l;
    ring_[w * 2 + 1] = r;
    if (++w == capacity_) w = 0;
  }
  count_ += take;
  return take;
}

uint32_t AudioQueueStream::QueuedFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

uint32_t AudioQueueStream::FreeFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return capacity_ - count_;
}

void AudioQueueStream::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The underrun count in starved_ survives a Clear.
  readPos_ = 0;
  count_ = 0;
}

uint64_t AudioQueueStream::StarvedFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return starved_;
}

void AudioQueueStream::Render(float* out, uint32_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint32_t take = std::min(frames, count_);
  for (uint32_t i = 0; i < take; ++i) {
    out[i * 2] = ring_[readPos_ * 2];
    out[i * 2 + 1] = ring_[readPos_ * 2 + 1];
    if (++readPos_ == capacity_) readPos_ = 0;
  }
  count_ -= take;
  // Frames the queue could not give stay zero, which is silence, and count as starved. A request
  // for 256 frames with 100 queued adds 156.
  starved_ += frames - take;
}

}  // namespace platform
