/*
 * Set records the resource, the name and the sub-group and clears the ids found earlier. Bind
 * resolves the group and the event through the backend and cues the cue only when the event
 * exists. Release uncues the cue.
 */
#include "sound/sound_event.h"

#include <cstdio>

#include "platform/message_text.h"
#include "sound/sound_cue.h"
#include "sound/sound_resource.h"
#include "sound/sound_system.h"

namespace JynSound {

void JynSoundEvent::Set(SoundEventResource* resource, const char* eventName, const char* subGroup) {
  resource_ = resource;
  name_ = eventName ? eventName : "";
  subGroup_ = subGroup ? subGroup : "";
  group_ = 0;
  event_ = 0;
}

uint16_t JynSoundEvent::Bind(JynSoundCue* cue) {
  platform::EventBackend* backend = GetJynSoundSystem().GetEventSystem();
  group_ = resource_ ? resource_->GetGroup() : 0;
  // With a sub-group name, the group becomes the one the backend finds under the project's first
  // group.
  if (backend && group_ != 0 && !subGroup_.empty()) group_ = backend->GetGroup(group_, subGroup_);
  GetFMODEvent();
  if (event_ == 0 || !cue) {
    // Only a loaded project can lack an event; an unloaded one was reported when it failed.
    if (resource_ && resource_->IsLoaded())
      std::printf("sound event %s not found in %s\n", platform::NameInMessage(name_).c_str(),
                  platform::NameInMessage(resource_->GetName()).c_str());
    // Nothing is cued on failure, so the caller holds kFull, which reads as -1 when cast to
    // int16_t.
    return CueTable::kFull;
  }
  return cue->Cue(this);
}

void JynSoundEvent::Release(JynSoundCue* cue, int16_t index) {
  if (cue && index >= 0) cue->UnCue(index);
}

platform::EventId JynSoundEvent::GetFMODEvent() {
  platform::EventBackend* backend = GetJynSoundSystem().GetEventSystem();
  event_ = backend && group_ != 0 ? backend->GetEvent(group_, name_) : 0;
  return event_;
}

}  // namespace JynSound
