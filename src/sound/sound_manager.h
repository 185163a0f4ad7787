// The game's one sound object and the sound-event handles of the frontend.
//
// SoundManager brings up the sound-event system with the media folder
// "sound/banks/" and a 2 MB memory pool, updates it every frame, pauses and
// resumes every cue (not nested: two pauses and one resume leave the cues
// playing), and loads, unloads and binds event projects for the frontend.
// GetSoundManager() is the function-static instance; its destructor shuts it
// down when the game did not.
//
// SoundEventHandle: one named event of a loaded project bound to one cue. A
// name the project lacks gives a handle whose Play does nothing. Handles are
// made and destroyed through the manager; destroying one silences its cue.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace JynSound {
class FileSystemResource;
class JynSoundCue;
class JynSoundEvent;
class SoundEventResource;
}  // namespace JynSound

constexpr uint32_t kSoundPoolBytes = 0x200000;  // the sound system's memory: 2 MB
constexpr uint16_t kNoCue = 0xFFFF;             // the cue index of an event the project lacks

class SoundEventHandle {
 public:
  // Binds `eventName` of `resource` (borrowed; it must outlive the handle).
  SoundEventHandle(JynSound::SoundEventResource* resource, const char* eventName);
  // Uncues the cue, which stops it at once when it sounds.
  ~SoundEventHandle();
  SoundEventHandle(const SoundEventHandle&) = delete;
  SoundEventHandle& operator=(const SoundEventHandle&) = delete;

  // Starts the event afresh; nothing when the event is missing.
  void Play();

  uint16_t GetCueIndex() const { return cueIndex_; }
  JynSound::JynSoundCue* GetCue() const { return cue_.get(); }

 private:
  JynSound::SoundEventResource* resource_;
  std::string eventName_;
  std::unique_ptr<JynSound::JynSoundEvent> event_;
  std::unique_ptr<JynSound::JynSoundCue> cue_;
  uint16_t cueIndex_ = kNoCue;
};

class SoundManager {
 public:
  SoundManager();
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Game start-up: the media folder and the sound-event system.
  void Init();
  // Game shut-down; nothing when not initialised, so a second call is harmless.
  void Shutdown();
  bool IsInitialised() const { return initialised_; }
  // Once per frame: the event system, then every cue's state.
  void Update();
  // Every playing cue paused / every paused cue resumed. Not counted.
  void PauseSounds();
  void ResumeSounds();

  // The resource is borrowed. True when its project loaded.
  bool LoadEventResource(JynSound::SoundEventResource* resource);
  bool UnloadEventResource(JynSound::SoundEventResource* resource);

  // A new handle for the named event (owned by the caller until
  // DestroyEventHandle); a missing event still gives a handle, a silent one.
  SoundEventHandle* CreateEventHandle(JynSound::SoundEventResource* resource, const char* eventName);
  // Null does nothing.
  void DestroyEventHandle(SoundEventHandle* handle);

 private:
  std::unique_ptr<JynSound::FileSystemResource> media_;
  bool initialised_ = false;
};

SoundManager& GetSoundManager();
