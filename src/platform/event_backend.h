// The sound-event library the game's sound wrapper drives: projects of groups
// of named events, each event one sample with its volume, loop switch, limit of
// simultaneous playbacks and fade-out; started instances that can be paused,
// stopped, turned down and asked whether they still sound.
//
// The wrapper (src/sound) reads a project file and hands its tree in as an
// EventProjectDesc; the backend fetches and decodes the samples itself, through
// the file reader it was given, when a group's event data is loaded. Samples
// and project data are counted against the memory pool the backend was given.
//
// Handles are plain numbers; 0 is never valid. An instance handle carries its
// voice's generation, so a handle whose sound has ended or was taken by a later
// start does nothing.
//
// Main thread only (the mixer's own thread never calls in here).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioOutput;

// One event of a project file.
struct EventDesc {
  std::string name;
  std::string file;     // sample, relative to the media folder
  float volume = 1.0f;  // 0..1
  bool loop = false;
  uint32_t maxPlaybacks = 1;  // instances sounding at once; a further start takes the oldest
  float fadeout = 0.0f;       // seconds of a gentle stop; 0 stops at once
};

struct EventGroupDesc {
  std::string name;
  std::vector<EventDesc> events;
  std::vector<EventGroupDesc> groups;  // sub-groups
};

struct EventProjectDesc {
  std::string name;
  std::vector<EventGroupDesc> groups;  // group index 0 is the first
};

using EventProjectId = uint32_t;
using EventGroupId = uint32_t;
using EventId = uint32_t;
using EventInstanceId = uint32_t;

// Bits of GetState: the only two a backend reports.
constexpr uint32_t kEventStatePlaying = 8;
constexpr uint32_t kEventStateChannelsActive = 16;

// Reads a whole file below the media folder: true with its bytes, or false.
using EventFileReader = std::function<bool(const std::string& path, std::vector<char>& bytes)>;

struct EventMemoryStats {
  uint32_t current = 0;  // bytes in use
  uint32_t max = 0;      // the most ever in use
};

class EventBackend {
 public:
  virtual ~EventBackend() = default;

  // A system with `voices` voices and `poolBytes` of memory for its data.
  virtual bool Init(uint32_t voices, uint32_t poolBytes) = 0;
  // Stops everything and frees it all; Init may follow again.
  virtual void Release() = 0;
  // Where sample files are read from (the wrapper routes it to the game's file layer).
  virtual void SetFileReader(EventFileReader reader) = 0;

  virtual EventProjectId LoadProject(const EventProjectDesc& project) = 0;
  // Frees one project: its instances stop and its handles go stale.
  virtual void ReleaseProject(EventProjectId project) = 0;
  // Frees every project.
  virtual void UnloadAll() = 0;
  virtual EventGroupId GetGroupByIndex(EventProjectId project, uint32_t index) = 0;
  virtual EventGroupId GetGroup(EventGroupId group, const std::string& name) = 0;
  // Decodes the samples of the group's events (and its sub-groups'); true when
  // every one is ready. A sample that cannot be read, decoded or fitted into
  // the pool is reported once and its event stays silent.
  virtual bool LoadEventData(EventGroupId group) = 0;
  virtual EventId GetEvent(EventGroupId group, const std::string& name) = 0;

  // A fresh instance of the event, sounding; 0 when it cannot sound.
  virtual EventInstanceId Start(EventId event) = 0;
  virtual void SetPaused(EventInstanceId instance, bool paused) = 0;
  // A gentle stop fades over the event's fade-out.
  virtual void Stop(EventInstanceId instance, bool immediate) = 0;
  virtual void SetVolume(EventInstanceId instance, float volume) = 0;
  // kEventStatePlaying | kEventStateChannelsActive while the instance sounds or
  // is paused; 0 once it ended, was stopped or its handle is stale.
  virtual uint32_t GetState(EventInstanceId instance) = 0;

  virtual void Update() = 0;
  // Linear volume of the sound events only (not videos nor monitors).
  virtual void SetMasterVolume(float volume) = 0;
  virtual EventMemoryStats GetMemoryStats() const = 0;
};

// The backend over the game's mixer: one stream of voices added to `output`
// (not owned; it must outlive the backend). Samples decode through FFmpeg.
std::unique_ptr<EventBackend> CreateMixerEventBackend(AudioOutput* output);

}  // namespace platform
