// A recording sound-event backend for tests of the sound wrapper: projects
// are accepted as given (or refused when the test says so), every event of a
// project exists, and every call that touches an instance is written to the
// log as one line ("Start FE_BACK -> 1", "Pause 1", "Stop 1 immediate", ...).
// The test sets the state each instance reports.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/event_backend.h"

namespace platform::fake {

class FakeEventBackend : public EventBackend {
 public:
  bool Init(uint32_t voices, uint32_t poolBytes) override;
  void Release() override;
  void SetFileReader(EventFileReader fileReader) override { reader = std::move(fileReader); }

  EventProjectId LoadProject(const EventProjectDesc& project) override;
  void ReleaseProject(EventProjectId project) override;
  void UnloadAll() override;
  EventGroupId GetGroupByIndex(EventProjectId project, uint32_t index) override;
  EventGroupId GetGroup(EventGroupId group, const std::string& name) override;
  bool LoadEventData(EventGroupId group) override;
  EventId GetEvent(EventGroupId group, const std::string& name) override;

  EventInstanceId Start(EventId event) override;
  void SetPaused(EventInstanceId instance, bool paused) override;
  void Stop(EventInstanceId instance, bool immediate) override;
  void SetVolume(EventInstanceId instance, float volume) override;
  uint32_t GetState(EventInstanceId instance) override;

  void Update() override;
  void SetMasterVolume(float volume) override;
  EventMemoryStats GetMemoryStats() const override { return stats; }

  // Calls in order; ClearLog empties it.
  std::vector<std::string> log;
  void ClearLog() { log.clear(); }

  // Set by the test.
  // False: the polls made every frame (Update, GetState) are not logged, so a
  // long run's log holds only what changed.
  bool logPolls = true;
  std::set<std::string> refusedProjects;  // LoadProject fails for these names
  std::set<std::string> missingEvents;    // GetEvent finds none of these names
  uint32_t stateOfNewInstances = kEventStatePlaying | kEventStateChannelsActive;
  std::map<EventInstanceId, uint32_t> instanceState;  // what GetState reports
  EventMemoryStats stats;

  // Recorded.
  bool initialised = false;
  uint32_t voices = 0;
  uint32_t poolBytes = 0;
  uint32_t releases = 0;
  // Also counted here when set: the system destroys its backend on release.
  uint32_t* releaseCounter = nullptr;
  float masterVolume = 1.0f;
  std::map<EventProjectId, std::string> loadedProjects;
  std::vector<std::string> loadedProjectNames;  // every LoadProject, in order
  EventFileReader reader;                       // the last one given

  // The event an instance plays ("" when unknown).
  std::string EventOf(EventInstanceId instance) const;
  // The live project that owns an event or group id.
  std::string ProjectOf(uint32_t id) const;

 private:
  struct Node {
    EventProjectId project = 0;
    std::string name;
  };
  uint32_t next_ = 1;
  std::map<EventGroupId, Node> groups_;
  std::map<EventId, Node> events_;
  std::map<EventInstanceId, EventId> instances_;
};

}  // namespace platform::fake
