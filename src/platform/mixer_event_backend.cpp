// The sound-event backend over the game's mixer: projects kept as plain
// tables, samples decoded once at load, instances played on a VoiceMixer that
// is one stream (the events bus) of the AudioOutput.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "platform/audio_output.h"
#include "platform/event_backend.h"
#include "platform/message_text.h"
#include "platform/sample_decoder.h"
#include "platform/voice_mixer.h"

namespace platform {

namespace {

// Start clamps a finite fadeout to 0..60 seconds before turning it into mixer frames, which keeps
// the frame count bounded.
constexpr float kMaxFadeoutSeconds = 60.0f;
// Start clamps an event's maxPlaybacks into 1..kMaxVoices, so a description giving 0 still allows
// one playback.
constexpr uint32_t kMaxPlaybacksLimit = VoiceMixer::kMaxVoices;

// Projects, groups and events share one id counter; an instance id is the VoiceMixer's voice id.
// Every lookup that fails returns 0, and so does every call made before Init.
class MixerEventBackend final : public EventBackend {
 public:
  // output_ may be null: the mixer is then never added as a stream, and SetMasterVolume does
  // nothing.
  explicit MixerEventBackend(AudioOutput* output) : output_(output) {}
  ~MixerEventBackend() override { Release(); }

  bool Init(uint32_t voices, uint32_t poolBytes) override;
  void Release() override;
  void SetFileReader(EventFileReader reader) override { reader_ = std::move(reader); }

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
  EventMemoryStats GetMemoryStats() const override { return stats_; }

 private:
  // sample stays null until LoadEventData decodes it; Start refuses an event whose sample is null.
  struct Event {
    EventProjectId project = 0;
    EventDesc desc;
    std::shared_ptr<const PcmSample> sample;
    bool attempted = false;  // its sample was tried once
  };
  struct Group {
    EventProjectId project = 0;
    std::string name;
    std::vector<EventId> events;
    std::vector<EventGroupId> groups;
  };
  struct Project {
    std::string name;
    std::vector<EventGroupId> groups;
    // Decoded once per file, shared by every event naming it.
    std::map<std::string, std::shared_ptr<const PcmSample>> samples;
    // This is the table cost from LoadProject plus each decoded sample's bytes; ReleaseProject
    // gives all of it back to the pool at once.
    uint32_t bytes = 0;  // counted against the pool
  };

  EventGroupId AddGroup(EventProjectId project, const EventGroupDesc& desc);
  bool LoadGroupData(EventGroupId group, Project& project);
  bool LoadSample(Event& event, Project& project);
  // Moves stats_.current by delta, clamped at 0, and raises stats_.max when current passes it.
  void Count(int64_t delta);
  // This is 0 once usage reaches or passes the pool. It is also the limit handed to DecodeSample.
  uint32_t PoolLeft() const { return stats_.current < pool_ ? pool_ - stats_.current : 0; }

  AudioOutput* output_;
  std::unique_ptr<VoiceMixer> voices_;
  AudioStreamId stream_ = 0;
  EventFileReader reader_;
  uint32_t pool_ = 0;
  EventMemoryStats stats_;
  // The counter starts at 1, so 0 stays free as the failure value.
  uint32_t nextId_ = 1;
  std::map<EventProjectId, Project> projects_;
  std::map<EventGroupId, Group> groups_;
  std::map<EventId, Event> events_;
  // SetVolume multiplies this by the caller's volume. An event volume of 0.5 with SetVolume(0.4)
  // gives a gain of 0.2.
  std::map<EventInstanceId, float> eventVolumes_;  // each live instance's event volume
};

// What a project's tables cost in the pool: its names and records.
uint32_t DescBytes(const EventGroupDesc& g) {
  // The cost is the record sizes plus the bytes of every name and file, summed recursively over
  // sub-groups and saturating at 0xFFFFFFFF.
  size_t n = sizeof(EventGroupDesc) + g.name.size();
  for (const EventDesc& e : g.events) n += sizeof(EventDesc) + e.name.size() + e.file.size();
  for (const EventGroupDesc& sub : g.groups) n += DescBytes(sub);
  return static_cast<uint32_t>(std::min<size_t>(n, 0xFFFFFFFFu));
}

// Release runs first, so a second Init drops every project and voice before making a new mixer;
// stats start again from zero.
bool MixerEventBackend::Init(uint32_t voices, uint32_t poolBytes) {
  Release();
  voices_ = std::make_unique<VoiceMixer>(voices);
  pool_ = poolBytes;
  stats_ = {};
  if (output_) stream_ = output_->AddStream(voices_.get());
  return true;
}

// The order matters: the stream is removed, the voices are stopped, the projects are unloaded and
// then the mixer is destroyed. Without a mixer, Release does nothing.
void MixerEventBackend::Release() {
  if (!voices_) return;
  // Off the bus first, so the device's thread no longer reads the voices.
  if (output_ && stream_) output_->RemoveStream(stream_);
  stream_ = 0;
  voices_->StopAll();
  UnloadAll();
  voices_.reset();
}

// Example: with current at 100, a delta of -150 gives 0 rather than wrapping.
void MixerEventBackend::Count(int64_t delta) {
  const int64_t now = static_cast<int64_t>(stats_.current) + delta;
  stats_.current = now < 0 ? 0 : static_cast<uint32_t>(now);
  if (stats_.current > stats_.max) stats_.max = stats_.current;
}

// Ids are given depth-first: the group takes its id before its events, so a group with two events
// and no sub-groups gets n, and its events get n + 1 and n + 2.
EventGroupId MixerEventBackend::AddGroup(EventProjectId project, const EventGroupDesc& desc) {
  const EventGroupId id = nextId_++;
  Group group;
  group.project = project;
  group.name = desc.name;
  for (const EventDesc& e : desc.events) {
    const EventId eid = nextId_++;
    Event event;
    event.project = project;
    event.desc = e;
    events_[eid] = std::move(event);
    group.events.push_back(eid);
  }
  for (const EventGroupDesc& sub : desc.groups) group.groups.push_back(AddGroup(project, sub));
  groups_[id] = std::move(group);
  return id;
}

// The whole table cost is checked against the pool left before any id is taken, so a refused
// project leaves nothing behind.
EventProjectId MixerEventBackend::LoadProject(const EventProjectDesc& desc) {
  if (!voices_) return 0;
  uint32_t bytes = static_cast<uint32_t>(sizeof(EventProjectDesc) + desc.name.size());
  for (const EventGroupDesc& g : desc.groups) bytes += DescBytes(g);
  if (bytes > PoolLeft()) {
    std::printf("sound memory pool full: project %s not loaded\n", NameInMessage(desc.name).c_str());
    return 0;
  }
  const EventProjectId id = nextId_++;
  Project project;
  project.name = desc.name;
  for (const EventGroupDesc& g : desc.groups) project.groups.push_back(AddGroup(id, g));
  project.bytes = bytes;
  projects_[id] = std::move(project);
  Count(bytes);
  return id;
}

// Voices were started with the project id as their group, so StopGroup silences just this project;
// its events and groups are then erased, and its table and sample bytes are returned.
void MixerEventBackend::ReleaseProject(EventProjectId id) {
  auto it = projects_.find(id);
  if (it == projects_.end()) return;
  if (voices_) voices_->StopGroup(id);
  for (auto e = events_.begin(); e != events_.end();) e = e->second.project == id ? events_.erase(e) : std::next(e);
  for (auto g = groups_.begin(); g != groups_.end();) g = g->second.project == id ? groups_.erase(g) : std::next(g);
  Count(-static_cast<int64_t>(it->second.bytes));
  projects_.erase(it);
}

// Each ReleaseProject erases the first project, so the loop ends once the map is empty.
void MixerEventBackend::UnloadAll() {
  while (!projects_.empty()) ReleaseProject(projects_.begin()->first);
}

// The index counts the project's top-level groups in description order.
EventGroupId MixerEventBackend::GetGroupByIndex(EventProjectId id, uint32_t index) {
  auto it = projects_.find(id);
  if (it == projects_.end() || index >= it->second.groups.size()) return 0;
  return it->second.groups[index];
}

// Only the direct sub-groups are searched, and the first name that matches wins.
EventGroupId MixerEventBackend::GetGroup(EventGroupId id, const std::string& name) {
  auto it = groups_.find(id);
  if (it == groups_.end()) return 0;
  for (EventGroupId sub : it->second.groups) {
    if (groups_[sub].name == name) return sub;
  }
  return 0;
}

// Samples are cached per project by file name. A failed file keeps a null entry, so a later event
// naming it gets false at once, without another read or message.
bool MixerEventBackend::LoadSample(Event& event, Project& project) {
  event.attempted = true;
  const std::string& file = event.desc.file;
  auto cached = project.samples.find(file);
  if (cached != project.samples.end()) {
    event.sample = cached->second;
    return event.sample != nullptr;
  }
  // Remembered even when it fails, so a file several events share is reported once.
  std::shared_ptr<const PcmSample>& slot = project.samples[file];
  std::vector<char> bytes;
  if (file.empty() || !reader_ || !reader_(file, bytes)) {
    std::printf("sound sample %s of event %s could not be read\n", NameInMessage(file).c_str(),
                NameInMessage(event.desc.name).c_str());
    return false;
  }
  auto pcm = std::make_shared<PcmSample>();
  std::string error;
  if (!DecodeSample(bytes.data(), bytes.size(), PoolLeft(), *pcm, error)) {
    std::printf("sound sample %s of event %s not loaded: %s\n", NameInMessage(file).c_str(),
                NameInMessage(event.desc.name).c_str(), error.c_str());
    return false;
  }
  const uint32_t cost = static_cast<uint32_t>(pcm->Bytes());
  project.bytes += cost;
  Count(cost);
  slot = pcm;
  event.sample = pcm;
  return true;
}

// The result is true only when every event in the group and in all its sub-groups has a sample.
// Events that failed before count as failures and are not tried again. LoadSample is called before
// `&& all`, so loading goes on after a failure.
bool MixerEventBackend::LoadGroupData(EventGroupId id, Project& project) {
  auto it = groups_.find(id);
  if (it == groups_.end()) return false;
  bool all = true;
  for (EventId eid : it->second.events) {
    Event& event = events_[eid];
    if (event.sample) continue;
    if (event.attempted) {
      all = false;
      continue;
    }
    all = LoadSample(event, project) && all;
  }
  // Copied: loading the sub-groups does not touch this list, but keep no reference across it.
  const std::vector<EventGroupId> subs = it->second.groups;
  for (EventGroupId sub : subs) all = LoadGroupData(sub, project) && all;
  return all;
}

// The group's project supplies the sample cache and the byte count that LoadSample updates.
bool MixerEventBackend::LoadEventData(EventGroupId id) {
  auto it = groups_.find(id);
  if (it == groups_.end()) return false;
  auto project = projects_.find(it->second.project);
  if (project == projects_.end()) return false;
  return LoadGroupData(id, project->second);
}

// Only the group's own events are searched, and the first name that matches wins.
EventId MixerEventBackend::GetEvent(EventGroupId id, const std::string& name) {
  auto it = groups_.find(id);
  if (it == groups_.end()) return 0;
  for (EventId eid : it->second.events) {
    if (events_[eid].desc.name == name) return eid;
  }
  return 0;
}

// LoadEventData must have succeeded for the event's group first. The owner (the event id) lets the
// mixer enforce maxPlaybacks per event, and the group (the project id) lets ReleaseProject stop
// the project's voices.
EventInstanceId MixerEventBackend::Start(EventId id) {
  auto it = events_.find(id);
  if (!voices_ || it == events_.end() || !it->second.sample) return 0;
  const EventDesc& desc = it->second.desc;
  VoiceStart start;
  start.sample = it->second.sample;
  start.gain = desc.volume;
  start.loop = desc.loop;
  start.owner = id;
  start.group = it->second.project;
  start.maxPerOwner = std::clamp<uint32_t>(desc.maxPlaybacks, 1, kMaxPlaybacksLimit);
  const float fade = std::isfinite(desc.fadeout) ? std::clamp(desc.fadeout, 0.0f, kMaxFadeoutSeconds) : 0.0f;
  start.fadeFrames = static_cast<uint32_t>(std::lround(fade * kAudioOutputRate));
  const VoiceId voice = voices_->Play(start);
  // A volume is recorded only when the mixer gave a voice; a refused start returns 0.
  if (voice) eventVolumes_[voice] = desc.volume;
  return voice;
}

void MixerEventBackend::SetPaused(EventInstanceId instance, bool paused) {
  if (voices_) voices_->SetPaused(instance, paused);
}

void MixerEventBackend::Stop(EventInstanceId instance, bool immediate) {
  if (voices_) voices_->Stop(instance, immediate);
}

// Instances that Update has already reaped are ignored.
void MixerEventBackend::SetVolume(EventInstanceId instance, float volume) {
  auto it = eventVolumes_.find(instance);
  if (!voices_ || it == eventVolumes_.end()) return;
  voices_->SetGain(instance, it->second * volume);
}

// Every voice the mixer still holds reports as playing with channels active; anything else reports
// 0.
uint32_t MixerEventBackend::GetState(EventInstanceId instance) {
  if (!voices_ || !voices_->IsAlive(instance)) return 0;
  return kEventStatePlaying | kEventStateChannelsActive;
}

// After Reap, the volumes of voices that are no longer alive are dropped, so eventVolumes_ holds
// only live instances.
void MixerEventBackend::Update() {
  if (!voices_) return;
  voices_->Reap();
  for (auto it = eventVolumes_.begin(); it != eventVolumes_.end();)
    it = voices_->IsAlive(it->first) ? std::next(it) : eventVolumes_.erase(it);
}

// The master volume is the gain of the events stream on the output.
void MixerEventBackend::SetMasterVolume(float volume) {
  if (output_ && stream_) output_->SetStreamGain(stream_, volume);
}

}  // namespace

// The backend does nothing until Init is called.
std::unique_ptr<EventBackend> CreateMixerEventBackend(AudioOutput* output) {
  return std::make_unique<MixerEventBackend>(output);
}

}  // namespace platform
