/*
 * Init builds a backend from the registered factory, sizes its pool, fixes the media folder and
 * routes sample reads through the game's file layer; Release tears it all down. Update advances
 * the backend and then polls every cue in the table. The pause, resume and stop calls pass
 * straight to the cue table.
 */
#include "sound/sound_system.h"

#include <cmath>

#include "data/input_source.h"
#include "sound/sound_cue.h"
#include "sound/sound_resource.h"

namespace JynSound {

namespace {

EventBackendFactory& Factory() {
  static EventBackendFactory factory;
  return factory;
}

}  // namespace

void SetEventBackendFactory(EventBackendFactory factory) { Factory() = std::move(factory); }

// Examples: -6 dB gives 10^-0.3, about 0.5; 0 dB gives 1; -20 dB gives 0.1.
float DecibelsToLinear(float decibels) { return std::pow(10.0f, decibels * 0.05f); }

JynSoundSystemMaster::~JynSoundSystemMaster() { Release(); }

bool JynSoundSystemMaster::Init(FileSystemResource* resource, uint32_t poolBytes) {
  return InitWithPool(resource, poolBytes);
}

bool JynSoundSystemMaster::InitWithPool(FileSystemResource* resource, uint32_t poolBytes) {
  // A second Init releases the running backend first. With no factory, or with a backend whose
  // Init fails, the system stays uninitialised and GetEventSystem returns null.
  if (initialised_) Release();
  if (!Factory()) return false;
  backend_ = Factory()();
  if (!backend_ || !backend_->Init(kEventVoices, poolBytes)) {
    backend_.reset();
    return false;
  }
  poolSize_ = poolBytes;
  initialised_ = true;
  resource_ = resource;
  mediaPath_ = resource ? resource->GetMediaPath() : kMediaPath;
  // Samples come through the game's file layer too, so they may live in the archive.
  backend_->SetFileReader([media = mediaPath_](const std::string& path, std::vector<char>& bytes) {
    const bool ok = jynDisk::ReadWholeFile(media + path, bytes, jynDisk::kSoundSampleFile);
    if (!bytes.empty()) bytes.pop_back();  // the terminating NUL
    return ok;
  });
  return true;
}

void JynSoundSystemMaster::Release() {
  if (!initialised_) return;
  backend_->Release();
  backend_.reset();
  initialised_ = false;
  resource_ = nullptr;
  poolSize_ = 0;
}

void JynSoundSystemMaster::Update() {
  if (!initialised_) return;
  backend_->Update();
  // The cues are polled only after the backend has advanced this frame.
  CueTable::Get().UpdateAll();
}

void JynSoundSystemMaster::PauseAll() { CueTable::Get().PauseAll(); }
void JynSoundSystemMaster::ResumeAll() { CueTable::Get().ResumeAll(); }
void JynSoundSystemMaster::StopAll() { CueTable::Get().StopAll(); }

uint32_t JynSoundSystemMaster::GetMemoryCurrent() const {
  return initialised_ ? backend_->GetMemoryStats().current : 0;
}

uint32_t JynSoundSystemMaster::GetPoolLeft() const {
  const uint32_t used = GetMemoryCurrent();
  // A used amount at or above the pool gives 0 instead of wrapping around: with the 2 MB pool
  // (2097152 bytes) and 2000000 bytes used, 97152 are left.
  return initialised_ && used < poolSize_ ? poolSize_ - used : 0;
}

uint32_t JynSoundSystemMaster::GetMemoryMax() const { return initialised_ ? backend_->GetMemoryStats().max : 0; }

void JynSoundSystemMaster::SetMasterVolume(int decibels) {
  if (initialised_) backend_->SetMasterVolume(DecibelsToLinear(static_cast<float>(decibels)));
}

JynSoundSystem& GetJynSoundSystem() {
  static JynSoundSystem system;
  return system;
}

}  // namespace JynSound
