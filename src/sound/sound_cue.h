// Cues: one playable instance of a sound event with a five-state playback
// machine (Cued, Playing, Paused, Stopped, UnCued), and the process-wide table
// of 1024 cues through which the system updates, pauses, resumes and stops them.
//
//   operation      acts when                       backend call          new state
//   Cue            always                          none                  Cued (enters the table)
//   Play           the event is found anew         Start                 Playing
//   Pause          handle set, Playing             SetPaused(true)       Paused
//   Resume         handle set, Paused              SetPaused(false)      Playing
//   Stop           handle set, Playing or Paused   Stop(immediate)       Stopped
//   UpdateState    handle set, Playing or Paused   GetState              Stopped when neither
//                                                                        playing nor channel bit is set
//   SetVolume      handle set                      SetVolume             unchanged
//   UnCue          always                          Stop(immediate) when  UnCued (leaves the table,
//                                                  Playing or Paused     forgets the handle)
//
// A cue is silenced when it is uncued, so a destroyed handle never leaves its
// event sounding. The states are stateless singletons; each transition just
// sets the cue's state (from UnCued, ToCued stays UnCued).
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "platform/event_backend.h"

namespace JynSound {

class JynSoundCue;
class JynSoundEvent;

enum PlaybackStateId : uint32_t {
  kCued = 0,
  kPlaying = 1,
  kPaused = 2,
  kStopped = 3,
  kUnCued = 4,
  kNoState = 0xFFFFFFFFu,  // a cue never cued
};

class PlaybackState {
 public:
  virtual void ToCued(JynSoundCue& cue) const;
  virtual void ToPlaying(JynSoundCue& cue) const;
  virtual void ToPaused(JynSoundCue& cue) const;
  virtual void ToResumed(JynSoundCue& cue) const;  // enters Playing
  virtual void ToStopped(JynSoundCue& cue) const;
  virtual void ToUnCued(JynSoundCue& cue) const;
  virtual PlaybackStateId GetStateId() const = 0;
};

class JynSoundEventCued final : public PlaybackState {
 public:
  PlaybackStateId GetStateId() const override { return kCued; }
  static const PlaybackState& Get();
};
class JynSoundEventPlaying final : public PlaybackState {
 public:
  PlaybackStateId GetStateId() const override { return kPlaying; }
  static const PlaybackState& Get();
};
class JynSoundEventPaused final : public PlaybackState {
 public:
  PlaybackStateId GetStateId() const override { return kPaused; }
  static const PlaybackState& Get();
};
class JynSoundEventStopped final : public PlaybackState {
 public:
  PlaybackStateId GetStateId() const override { return kStopped; }
  static const PlaybackState& Get();
};
class JynSoundEventUnCued final : public PlaybackState {
 public:
  void ToCued(JynSoundCue& cue) const override;
  PlaybackStateId GetStateId() const override { return kUnCued; }
  static const PlaybackState& Get();
};

class JynSoundCue {
 public:
  JynSoundCue() = default;
  // A playing or paused cue stops at once; a cue still in the table leaves it.
  ~JynSoundCue();
  JynSoundCue(const JynSoundCue&) = delete;
  JynSoundCue& operator=(const JynSoundCue&) = delete;

  // Enters the cue table; returns the slot, or 0xFFFF when the table is full
  // (the cue then stays out of it).
  uint16_t Cue(JynSoundEvent* event);
  void UnCue(int16_t index);
  void UpdateState(int16_t index);
  void Play(int16_t index);
  void Pause(int16_t index);
  void Resume(int16_t index);
  // immediate 1 stops at once; 0 fades out over the event's fade-out.
  void Stop(int16_t index, int immediate);
  void SetVolume(int16_t index, float volume);

  int16_t GetCueIndex() const { return index_; }
  PlaybackStateId GetStateId() const { return state_ ? state_->GetStateId() : kNoState; }
  float GetVolume() const { return volume_; }
  void SetState(const PlaybackState& state) { state_ = &state; }

  // The backend handles: the event fetched by the last Play and the instance it started.
  platform::EventId GetEventHandle() const { return eventHandle_; }
  platform::EventInstanceId GetInstance() const { return instance_; }

 private:
  bool HandleSet() const { return eventHandle_ != 0; }
  bool Sounding() const;  // Playing or Paused

  const PlaybackState* state_ = nullptr;
  JynSoundEvent* event_ = nullptr;  // not owned
  platform::EventId eventHandle_ = 0;
  platform::EventInstanceId instance_ = 0;
  float volume_ = 0.0f;
  int16_t index_ = -1;
};

// The cues of the process. Slots are visited in index order; empty ones are skipped.
class CueTable {
 public:
  static constexpr uint32_t kSlots = 1024;
  static constexpr uint16_t kFull = 0xFFFF;

  static CueTable& Get();
  // The first free slot, or kFull.
  uint16_t Add(JynSoundCue* cue);
  // True when the slot held that cue (it is freed).
  bool Remove(int32_t index, const JynSoundCue* cue);
  JynSoundCue* At(uint32_t index) const { return index < kSlots ? slots_[index] : nullptr; }
  uint32_t Count() const { return count_; }

  void UpdateAll();
  void PauseAll();   // every Playing cue
  void ResumeAll();  // every Paused cue
  void StopAll();    // every Playing cue, at once; paused cues stay paused
  // Forgets every cue (tests).
  void Reset();

 private:
  std::array<JynSoundCue*, kSlots> slots_{};
  uint32_t count_ = 0;
};

}  // namespace JynSound
