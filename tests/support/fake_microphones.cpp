/*
 * Installs a fake capture backend and a universal microphone factory as the process-wide audio
 * hooks, and takes them down in reverse: monitoring and both microphones first, then the factory
 * is unhooked before it is destroyed, and the backend goes last.
 */
#include "support/fake_microphones.h"

#include <utility>

#include "audio/capture_devices.h"
#include "audio/mic_device.h"
#include "audio/mic_monitor.h"

namespace testing_support {

FakeMicrophones::~FakeMicrophones() { Unplug(); }

void FakeMicrophones::Plug(std::vector<std::string> devices, bool open) {
  backend.devices = std::move(devices);
  Audio::SetCaptureBackend(&backend);
  factory = std::make_unique<Audio::MicFactoryUniversal>();
  Audio::SetMicFactory(factory.get());
  // Opens microphones 0 and 1 through the new factory, the same two slots Unplug closes.
  if (open)
    for (int i = 0; i < 2; ++i) factory->GetMic(i)->EnsureOpen();
}

void FakeMicrophones::Unplug() {
  Audio::UnmuteMicMonitoring();
  Audio::StopMicMonitoring();
  for (int i = 0; i < 2; ++i) {
    Audio::GetMicDevice(i).Close();
    Audio::GetMicDevice(i).SetUnassigned();
  }
  Audio::TakeMicrophoneLost();
  Audio::SetMicFactory(nullptr);
  factory.reset();
  Audio::SetCaptureBackend(nullptr);
}

}  // namespace testing_support
