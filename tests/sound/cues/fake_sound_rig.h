// A sound system brought up on the recording fake backend, with a project
// folder in a private temporary root; torn down (system, cue table, file
// layer) after each test.
#pragma once

#include <memory>
#include <string>

#include "data/input_source.h"
#include "platform/fake/fake_event_backend.h"
#include "sound/sound_cue.h"
#include "sound/sound_resource.h"
#include "sound/sound_system.h"
#include "support/temp_dir.h"

namespace sound_test {

constexpr const char* kSmallProject =
    "EventProject = { groups = { { name = 'fe', events = {"
    " { name = 'FE_BACK', file = 'fe/back.wav' },"
    " { name = 'FE_LOOP', file = 'fe/loop.wav', loop = true } },"
    " groups = { { name = 'sub', events = { { name = 'FE_SUB', file = 'fe/sub.wav' } } } } } } }\n";

class FakeSoundRig {
 public:
  FakeSoundRig() {
    JynSound::CueTable::Get().Reset();
    auto backend = std::make_unique<platform::fake::FakeEventBackend>();
    fake = backend.get();
    // Handed over once; the system owns it from Init to Release.
    pending_ = std::move(backend);
    JynSound::SetEventBackendFactory([this] { return std::unique_ptr<platform::EventBackend>(std::move(pending_)); });
    jynDisk::InitFileSystemAt(dir.path());
  }
  ~FakeSoundRig() {
    JynSound::GetJynSoundSystem().Release();
    JynSound::SetEventBackendFactory(nullptr);
    JynSound::CueTable::Get().Reset();
    jynDisk::ShutdownFileSystem();
  }

  bool Init() { return JynSound::GetJynSoundSystem().Init(&media, 0x200000); }
  // A project file below the media folder.
  void WriteProject(const std::string& name, const std::string& text = kSmallProject) {
    dir.Write(std::string("sound/banks/") + name + ".fev", text);
  }

  testing_support::TempDir dir;
  JynSound::FileSystemResource media;
  platform::fake::FakeEventBackend* fake = nullptr;

 private:
  std::unique_ptr<platform::fake::FakeEventBackend> pending_;
};

}  // namespace sound_test
