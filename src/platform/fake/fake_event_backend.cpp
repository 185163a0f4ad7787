/*
 * Implements the recording event backend. Every project, group, event and instance id comes from
 * one counter that starts at 1, so ids never repeat across kinds and 0 is left free to mean
 * failure. Projects map to names, groups and events map to a Node naming their project, and
 * instances map to their event; EventOf and ProjectOf answer by walking these maps. Releasing a
 * project drops its groups and events but keeps its instances. Reported states live apart in
 * instanceState, which Start and Stop write and the test may set.
 */
#include "platform/fake/fake_event_backend.h"

#include <cstdio>

namespace platform::fake {

namespace {
// Joins the verb and id with a space, e.g. Fmt("Pause", 3) gives "Pause 3".
std::string Fmt(const char* verb, uint32_t id) { return std::string(verb) + " " + std::to_string(id); }
}  // namespace

bool FakeEventBackend::Init(uint32_t voiceCount, uint32_t pool) {
  initialised = true;
  voices = voiceCount;
  poolBytes = pool;
  log.push_back("Init " + std::to_string(voiceCount) + " " + std::to_string(pool));
  return true;
}

// Clears projects, groups, events and instances, but keeps instanceState, the log and the recorded
// project names.
void FakeEventBackend::Release() {
  ++releases;
  if (releaseCounter) ++*releaseCounter;
  initialised = false;
  log.push_back("Release");
  loadedProjects.clear();
  groups_.clear();
  events_.clear();
  instances_.clear();
}

// The name is recorded and logged before the refusal check, so refused loads still show in
// loadedProjectNames and the log. A refused load returns 0 without using up an id.
EventProjectId FakeEventBackend::LoadProject(const EventProjectDesc& project) {
  loadedProjectNames.push_back(project.name);
  log.push_back("LoadProject " + project.name);
  if (refusedProjects.count(project.name)) return 0;
  const EventProjectId id = next_++;
  loadedProjects[id] = project.name;
  return id;
}

void FakeEventBackend::ReleaseProject(EventProjectId project) {
  // Logs before erasing because ProjectOf finds the name only while the project is still loaded.
  // Each loop advances with the iterator erase returns, so removing an entry never breaks the
  // walk.
  log.push_back("ReleaseProject " + ProjectOf(project));
  loadedProjects.erase(project);
  for (auto it = groups_.begin(); it != groups_.end();)
    it = it->second.project == project ? groups_.erase(it) : std::next(it);
  for (auto it = events_.begin(); it != events_.end();)
    it = it->second.project == project ? events_.erase(it) : std::next(it);
}

// Unlike Release, this leaves instances_ intact, so EventOf then reports "" for them.
void FakeEventBackend::UnloadAll() {
  log.push_back("UnloadAll");
  loadedProjects.clear();
  groups_.clear();
  events_.clear();
}

// Any index is accepted for a loaded project, and the group is named "#" plus the index; index 2
// gives "#2".
EventGroupId FakeEventBackend::GetGroupByIndex(EventProjectId project, uint32_t index) {
  if (!loadedProjects.count(project)) return 0;
  const EventGroupId id = next_++;
  groups_[id] = Node{project, "#" + std::to_string(index)};
  return id;
}

// A child group inherits its parent's project; an unknown parent gives 0.
EventGroupId FakeEventBackend::GetGroup(EventGroupId group, const std::string& name) {
  auto it = groups_.find(group);
  if (it == groups_.end()) return 0;
  const EventGroupId id = next_++;
  groups_[id] = Node{it->second.project, name};
  return id;
}

bool FakeEventBackend::LoadEventData(EventGroupId group) {
  log.push_back("LoadEventData");
  return groups_.count(group) != 0;
}

// Every name exists unless listed in missingEvents. Each call makes a fresh id, so asking for the
// same name twice gives two ids.
EventId FakeEventBackend::GetEvent(EventGroupId group, const std::string& name) {
  auto it = groups_.find(group);
  if (it == groups_.end() || missingEvents.count(name)) return 0;
  const EventId id = next_++;
  events_[id] = Node{it->second.project, name};
  return id;
}

// An event that was never made, or was released with its project, logs "Start stale" and returns
// 0.
EventInstanceId FakeEventBackend::Start(EventId event) {
  auto it = events_.find(event);
  if (it == events_.end()) {
    log.push_back("Start stale");
    return 0;
  }
  const EventInstanceId id = next_++;
  instances_[id] = event;
  instanceState[id] = stateOfNewInstances;
  log.push_back("Start " + it->second.name + " -> " + std::to_string(id));
  return id;
}

void FakeEventBackend::SetPaused(EventInstanceId instance, bool paused) {
  log.push_back(Fmt(paused ? "Pause" : "Unpause", instance));
}

// Either kind of stop sets the reported state to 0 at once, while the instance keeps its event.
void FakeEventBackend::Stop(EventInstanceId instance, bool immediate) {
  log.push_back(Fmt("Stop", instance) + (immediate ? " immediate" : " gentle"));
  instanceState[instance] = 0;
}

void FakeEventBackend::SetVolume(EventInstanceId instance, float volume) {
  char text[64];
  std::snprintf(text, sizeof text, "Volume %u %.2f", instance, volume);
  log.push_back(text);
}

// An unknown instance reports 0, the same as a stopped one.
uint32_t FakeEventBackend::GetState(EventInstanceId instance) {
  if (logPolls) log.push_back(Fmt("GetState", instance));
  auto it = instanceState.find(instance);
  return it == instanceState.end() ? 0 : it->second;
}

void FakeEventBackend::Update() {
  if (logPolls) log.push_back("Update");
}

void FakeEventBackend::SetMasterVolume(float volume) { masterVolume = volume; }

std::string FakeEventBackend::EventOf(EventInstanceId instance) const {
  auto it = instances_.find(instance);
  if (it == instances_.end()) return "";
  auto e = events_.find(it->second);
  return e == events_.end() ? "" : e->second.name;
}

// Tries the id as a project first, then as an event or group, and recurses to the owning project.
// Ids are unique across kinds, so at most one map matches. Returns "" when nothing matches.
std::string FakeEventBackend::ProjectOf(uint32_t id) const {
  auto p = loadedProjects.find(id);
  if (p != loadedProjects.end()) return p->second;
  auto e = events_.find(id);
  if (e != events_.end()) return ProjectOf(e->second.project);
  auto g = groups_.find(id);
  if (g != groups_.end()) return ProjectOf(g->second.project);
  return "";
}

}  // namespace platform::fake
