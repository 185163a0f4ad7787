/*
 * SoundManager brings the global sound system up and down around a media folder that it owns, and
 * it forwards the per-frame update, pause and resume to that system. SoundEventHandle owns one
 * event and one cue and binds them once, at construction.
 */
#include "sound/sound_manager.h"

#include "sound/sound_cue.h"
#include "sound/sound_event.h"
#include "sound/sound_resource.h"
#include "sound/sound_system.h"

// --- SoundEventHandle --------------------------------------------------------------

SoundEventHandle::SoundEventHandle(JynSound::SoundEventResource* resource, const char* eventName)
    : resource_(resource),
      eventName_(eventName ? eventName : ""),
      event_(std::make_unique<JynSound::JynSoundEvent>()),
      cue_(std::make_unique<JynSound::JynSoundCue>()) {
  event_->Set(resource, eventName_.c_str(), nullptr);
  // Binding happens only here, so the resource's project must already be loaded. Otherwise the
  // group is 0, the index is kNoCue and Play stays silent.
  cueIndex_ = event_->Bind(cue_.get());
}

SoundEventHandle::~SoundEventHandle() {
  // kNoCue (0xFFFF) reads as -1 here, so an unbound cue is not released; a bound cue is uncued,
  // which stops it at once.
  if (static_cast<int16_t>(cueIndex_) >= 0) event_->Release(cue_.get(), static_cast<int16_t>(cueIndex_));
}

void SoundEventHandle::Play() {
  if (cueIndex_ != kNoCue) cue_->Play(static_cast<int16_t>(cueIndex_));
}

// --- SoundManager ------------------------------------------------------------------

SoundManager::SoundManager() = default;

SoundManager::~SoundManager() { Shutdown(); }

void SoundManager::Init() {
  media_ = std::make_unique<JynSound::FileSystemResource>(JynSound::kMediaPath, 0);
  JynSound::GetJynSoundSystem().Init(media_.get(), kSoundPoolBytes);
  initialised_ = true;
}

void SoundManager::Shutdown() {
  if (!initialised_) return;
  // The system is released before the media folder is freed, because the system keeps a pointer to
  // that folder.
  JynSound::GetJynSoundSystem().Release();
  media_.reset();
  initialised_ = false;
}

void SoundManager::Update() { JynSound::GetJynSoundSystem().Update(); }
void SoundManager::PauseSounds() { JynSound::GetJynSoundSystem().PauseAll(); }
void SoundManager::ResumeSounds() { JynSound::GetJynSoundSystem().ResumeAll(); }

bool SoundManager::LoadEventResource(JynSound::SoundEventResource* resource) { return resource && resource->Load(); }

bool SoundManager::UnloadEventResource(JynSound::SoundEventResource* resource) {
  return resource && resource->Unload();
}

SoundEventHandle* SoundManager::CreateEventHandle(JynSound::SoundEventResource* resource, const char* eventName) {
  return new SoundEventHandle(resource, eventName);
}

void SoundManager::DestroyEventHandle(SoundEventHandle* handle) { delete handle; }

SoundManager& GetSoundManager() {
  // The system first, so it outlives the manager whose destructor releases it.
  JynSound::GetJynSoundSystem();
  static SoundManager manager;
  return manager;
}
