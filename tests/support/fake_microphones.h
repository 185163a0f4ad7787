// Fake capture devices behind microphones 0 and 1: the listed devices become
// the system's, a universal factory binds the first two (or the saved choice in
// XDG_DATA_HOME, so set that first). Unplug (or the destructor) puts the
// process-wide microphone state back as a fresh process has it, so the next
// test starts clean.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/mic_factory.h"
#include "platform/fake/fake_capture.h"

namespace testing_support {

class FakeMicrophones {
 public:
  FakeMicrophones() = default;
  ~FakeMicrophones();
  FakeMicrophones(const FakeMicrophones&) = delete;
  FakeMicrophones& operator=(const FakeMicrophones&) = delete;

  // Installs the backend with these devices and a new factory; open: both
  // microphones are opened at once.
  void Plug(std::vector<std::string> devices, bool open = true);
  // Stops monitoring, closes and unassigns both microphones, drops a lost
  // report and uninstalls the factory and the backend.
  void Unplug();

  platform::fake::FakeCaptureBackend backend;
  std::unique_ptr<Audio::MicFactoryUniversal> factory;  // null until Plug
};

}  // namespace testing_support
