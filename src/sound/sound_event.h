// A named event of a project's first group (or of one of its sub-groups), and
// the binding of a cue to it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/event_backend.h"

namespace JynSound {

class JynSoundCue;
class SoundEventResource;

class SoundEvent {
 public:
  virtual ~SoundEvent() = default;
  // resource is borrowed; subGroup may be null (the project's first group).
  virtual void Set(SoundEventResource* resource, const char* eventName, const char* subGroup) = 0;
  // Cues the cue when the event exists: its table slot, else 0xFFFF.
  virtual uint16_t Bind(JynSoundCue* cue) = 0;
  virtual void Release(JynSoundCue* cue, int16_t index) = 0;
};

class JynSoundEvent final : public SoundEvent {
 public:
  void Set(SoundEventResource* resource, const char* eventName, const char* subGroup) override;
  uint16_t Bind(JynSoundCue* cue) override;
  // Uncues the cue when the index is not negative.
  void Release(JynSoundCue* cue, int16_t index) override;

  const std::string& GetName() const { return name_; }
  // The event looked up anew in the group Bind found; 0 when there is none.
  platform::EventId GetFMODEvent();

 private:
  SoundEventResource* resource_ = nullptr;
  std::string name_;
  std::string subGroup_;
  platform::EventGroupId group_ = 0;
  platform::EventId event_ = 0;
};

}  // namespace JynSound
