// The sound-event system: one event backend (32 voices) with its memory pool,
// the media folder projects load from, the per-frame update of the backend and
// of every cue, and the pauses, resumes and stops over the cue table.
//
// JynSoundSystem is the function-static instance (GetJynSoundSystem). Which
// backend it drives is chosen by the program before Init (the mixer's in the
// game, a recording fake in tests) through SetEventBackendFactory.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/event_backend.h"

namespace JynSound {

class FileSystemResource;

constexpr uint32_t kEventVoices = 32;

using EventBackendFactory = std::function<std::unique_ptr<platform::EventBackend>()>;
// The backend the next Init creates. Without one, Init brings up nothing and
// every sound stays silent.
void SetEventBackendFactory(EventBackendFactory factory);

class SoundSystem {
 public:
  virtual ~SoundSystem() = default;
  // The resource (borrowed) gives the media folder.
  virtual bool Init(FileSystemResource* resource, uint32_t poolBytes) = 0;
  virtual void Release() = 0;
  virtual void Update() = 0;
  virtual void PauseAll() = 0;
  virtual void ResumeAll() = 0;
  virtual void StopAll() = 0;
  virtual bool IsInitialised() const = 0;
  virtual uint32_t GetMemoryCurrent() const = 0;
  virtual uint32_t GetMemoryMax() const = 0;
  // Decibels, for the sound events only: linear 10^(dB / 20).
  virtual void SetMasterVolume(int decibels) = 0;
};

class JynSoundSystemMaster : public SoundSystem {
 public:
  ~JynSoundSystemMaster() override;

  bool Init(FileSystemResource* resource, uint32_t poolBytes) override;
  bool InitWithPool(FileSystemResource* resource, uint32_t poolBytes);
  void Release() override;
  void Update() override;
  void PauseAll() override;
  void ResumeAll() override;
  void StopAll() override;
  bool IsInitialised() const override { return initialised_; }
  uint32_t GetMemoryCurrent() const override;
  uint32_t GetMemoryMax() const override;
  void SetMasterVolume(int decibels) override;
  // Bytes of the pool not in use; 0 while not initialised.
  uint32_t GetPoolLeft() const;

  // The backend while initialised, else null.
  platform::EventBackend* GetEventSystem() const { return initialised_ ? backend_.get() : nullptr; }
  // Where projects and samples are read from ("sound/banks/").
  const std::string& GetMediaPath() const { return mediaPath_; }

 private:
  std::unique_ptr<platform::EventBackend> backend_;
  FileSystemResource* resource_ = nullptr;
  std::string mediaPath_;
  uint32_t poolSize_ = 0;
  bool initialised_ = false;
};

class JynSoundSystem final : public JynSoundSystemMaster {};

JynSoundSystem& GetJynSoundSystem();

// The linear volume of a level in decibels: 10^(dB * 0.05).
float DecibelsToLinear(float decibels);

}  // namespace JynSound
