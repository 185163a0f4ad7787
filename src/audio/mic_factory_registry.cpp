// The process-wide microphone factory pointer and the profile volume hook.
#include <atomic>

#include "audio/new_mic.h"

namespace Audio {

namespace {
std::atomic<NewMicFactory*> g_factory{nullptr};
std::atomic<ProfileMicVolumeSource> g_volumeSource{nullptr};
}  // namespace

NewMicFactory* GetMicFactory() { return g_factory.load(); }
void SetMicFactory(NewMicFactory* factory) { g_factory.store(factory); }

void SetProfileMicVolumeSource(ProfileMicVolumeSource source) { g_volumeSource.store(source); }

int GetProfileMicVolume(int player) {
  ProfileMicVolumeSource source = g_volumeSource.load();
  return source ? source(player) : kDefaultProfileMicVolume;
}

}  // namespace Audio
