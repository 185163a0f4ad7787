/*
 * Gives the frontend's sound events through the game's sound manager. One event project (the
 * group) is loaded at a time, and each event index holds at most one handle created from it.
 * Events can only be created while a group is loaded, and every call takes out-of-range indices
 * quietly.
 */
#include "frontend/frontend_sounds.h"

#include "sound/sound_manager.h"
#include "sound/sound_resource.h"

namespace Frontend {

ManagerFrontendSounds::ManagerFrontendSounds(SoundManager& manager) : manager_(manager) {}

ManagerFrontendSounds::~ManagerFrontendSounds() {
  // Handles are made from the group, so they are destroyed before the group is unloaded.
  for (int i = 0; i < kSoundEventCount; ++i) DestroyEvent(i);
  UnloadGroup();
}

bool ManagerFrontendSounds::LoadGroup(const std::string& group) {
  // Loading again first drops the old project; on a failed load group_ is reset, so later
  // CreateEvent calls do nothing.
  UnloadGroup();
  group_ = std::make_unique<JynSound::SoundEventResource>(group);
  if (manager_.LoadEventResource(group_.get())) return true;
  group_.reset();
  return false;
}

void ManagerFrontendSounds::UnloadGroup() {
  if (!group_) return;
  manager_.UnloadEventResource(group_.get());
  group_.reset();
}

void ManagerFrontendSounds::CreateEvent(int index, const char* name) {
  if (index < 0 || index >= kSoundEventCount || !group_) return;
  // A second create on the same index releases the earlier handle first.
  DestroyEvent(index);
  events_[static_cast<size_t>(index)] = manager_.CreateEventHandle(group_.get(), name);
}

void ManagerFrontendSounds::DestroyEvent(int index) {
  if (index < 0 || index >= kSoundEventCount) return;
  // A reference to the slot, so nulling it clears the array entry itself.
  SoundEventHandle*& handle = events_[static_cast<size_t>(index)];
  if (handle) manager_.DestroyEventHandle(handle);
  handle = nullptr;
}

bool ManagerFrontendSounds::HasEvent(int index) const {
  return index >= 0 && index < kSoundEventCount && events_[static_cast<size_t>(index)] != nullptr;
}

void ManagerFrontendSounds::Play(int index) {
  if (HasEvent(index)) events_[static_cast<size_t>(index)]->Play();
}

// Pausing and resuming go to the whole manager, not to each event handle.
void ManagerFrontendSounds::PauseAll() { manager_.PauseSounds(); }
void ManagerFrontendSounds::ResumeAll() { manager_.ResumeSounds(); }

}  // namespace Frontend
