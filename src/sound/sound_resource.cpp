/*
 * A resource reads its project file through the game's file layer and parses it within the pool
 * room that is left. It hands the resulting description to the backend and keeps the project id
 * and the first-group id that events bind to.
 */
#include "sound/sound_resource.h"

#include <cstdio>
#include <vector>

#include "data/input_source.h"
#include "platform/message_text.h"
#include "sound/event_project.h"
#include "sound/sound_system.h"

namespace JynSound {

SoundEventResource::SoundEventResource(std::string name, uint32_t callerWord)
    : name_(std::move(name)), category_(CategoryOf(name_)), callerWord_(callerWord) {}

SoundEventResource::~SoundEventResource() {
  if (IsLoaded()) Unload();
}

std::string SoundEventResource::CategoryOf(const std::string& name) {
  // The '\' separator is tried only when the name has no '/': "ui/menu" gives "menu", "ui\beep"
  // gives "beep", and "plain" stays "plain".
  size_t cut = name.rfind('/');
  if (cut == std::string::npos) cut = name.rfind('\\');
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

bool SoundEventResource::Load() {
  JynSoundSystem& system = GetJynSoundSystem();
  platform::EventBackend* backend = system.GetEventSystem();
  if (!backend) return false;
  // Loading again releases the old project first.
  if (IsLoaded()) Unload();
  const std::string path = system.GetMediaPath() + GetFileName();
  std::vector<char> text;
  if (!jynDisk::ReadWholeFile(path, text, jynDisk::kScriptFile)) {
    std::printf("sound project %s could not be read\n", platform::NameInMessage(path).c_str());
    return false;
  }
  platform::EventProjectDesc desc;
  std::string error;
  // Checked against the pool's room as it is read, before the tables are built.
  if (!ReadEventProject(text.data(), text.size() - 1, name_, system.GetPoolLeft(), desc, error)) {
    std::printf("sound project %s not loaded: %s\n", platform::NameInMessage(path).c_str(), error.c_str());
    return false;
  }
  project_ = backend->LoadProject(desc);
  if (project_ == 0) return false;
  // The category is informational only; the first group is the one events bind to.
  group_ = backend->GetGroupByIndex(project_, 0);
  // A project with no group still counts as loaded; events bound to it then find no event.
  if (group_ != 0) backend->LoadEventData(group_);
  state_ = kResourceLoaded;
  return true;
}

bool SoundEventResource::Unload() {
  // With the system already down, the release call is skipped, but the ids are forgotten either
  // way.
  if (project_ != 0) {
    if (platform::EventBackend* backend = GetJynSoundSystem().GetEventSystem()) backend->ReleaseProject(project_);
  }
  project_ = 0;
  group_ = 0;
  state_ = kResourceNotLoaded;
  return true;
}

}  // namespace JynSound
