// Sound resources: an event project loaded by name from the media folder
// (SoundEventResource), and the media folder itself (FileSystemResource).
//
// A project "<name>" is the file "sound/banks/<name>.fev", read through the
// game's file layer (so it may come from the archive) and parsed as an event
// project table (event_project.h). Its first group is the one events bind to.
// Unloading a project frees only that project; other loaded projects and their
// bound events stay as they were.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/event_backend.h"

namespace JynSound {

constexpr uint32_t kResourceLoaded = 2;
constexpr uint32_t kResourceNotLoaded = 3;
constexpr const char* kMediaPath = "sound/banks/";
constexpr const char* kProjectExtension = ".fev";

class SoundResource {
 public:
  virtual ~SoundResource() = default;
};

// The folder projects and samples are read from.
class FileSystemResource : public SoundResource {
 public:
  explicit FileSystemResource(std::string mediaPath = kMediaPath, uint32_t callerWord = 0)
      : mediaPath_(std::move(mediaPath)), callerWord_(callerWord) {}
  const std::string& GetMediaPath() const { return mediaPath_; }

 private:
  std::string mediaPath_;
  uint32_t callerWord_;
};

class SoundEventResource : public SoundResource {
 public:
  // name: the project's path without extension, below the media folder.
  explicit SoundEventResource(std::string name, uint32_t callerWord = 0);
  // Unloads a loaded project.
  ~SoundEventResource() override;
  SoundEventResource(const SoundEventResource&) = delete;
  SoundEventResource& operator=(const SoundEventResource&) = delete;

  // Reads, parses and loads the project, then its first group's samples.
  // False (state stays "not loaded") when the system is down or the file is
  // missing or not a project; reported once on stdout.
  bool Load();
  // Frees this project only; true.
  bool Unload();

  uint32_t GetState() const { return state_; }
  bool IsLoaded() const { return state_ == kResourceLoaded; }
  const std::string& GetName() const { return name_; }
  // The project file below the media folder: name + ".fev".
  std::string GetFileName() const { return name_ + kProjectExtension; }
  // The last element of the name (after its last '/', else its last '\').
  const std::string& GetCategory() const { return category_; }
  platform::EventGroupId GetGroup() const { return group_; }

  // The category of a resource name.
  static std::string CategoryOf(const std::string& name);

 private:
  std::string name_;
  std::string category_;
  platform::EventProjectId project_ = 0;
  platform::EventGroupId group_ = 0;
  uint32_t state_ = kResourceNotLoaded;
  uint32_t callerWord_;
};

}  // namespace JynSound
