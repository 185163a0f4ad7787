// Sound-event projects and their samples, as the sound wrapper reads them: a
// project script loaded through the game's file layer with every sample it
// names served from the second part of the input, each event bound, played,
// mixed and destroyed; and sample bytes alone, decoded and mixed.
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "fuzz_target.h"
#include "platform/audio_output.h"
#include "platform/event_backend.h"
#include "platform/sample_decoder.h"
#include "platform/voice_mixer.h"
#include "sound/event_project.h"
#include "sound/sound_cue.h"
#include "sound/sound_manager.h"
#include "sound/sound_resource.h"
#include "sound/sound_system.h"

namespace {

constexpr size_t kMaxEventsPlayed = 64;
constexpr uint32_t kPeriodFrames = 1024;
constexpr int kPeriodsMixed = 4;

void CollectNames(const platform::EventGroupDesc& group, std::vector<std::string>& events,
                  std::vector<std::string>& files) {
  for (const auto& e : group.events) {
    events.push_back(e.name);
    files.push_back(e.file);
  }
  for (const auto& sub : group.groups) CollectNames(sub, events, files);
}

}  // namespace

LYRVAN_FUZZ_TARGET(sound_project) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
  const std::string& script = parts[0];
  const std::string sample = parts.size() > 1 ? parts[1] : std::string();

  // The names the project uses, so every sample it asks for is served.
  platform::EventProjectDesc desc;
  std::string error;
  std::vector<std::string> events, files;
  if (JynSound::ReadEventProject(script.data(), script.size(), "fuzz", kSoundPoolBytes, desc, error)) {
    for (const auto& group : desc.groups) CollectNames(group, events, files);
  }
  fuzz::MemoryFiles memory;
  memory.Add("sound/banks/fuzz.fev", script);
  for (const std::string& file : files) memory.Add("sound/banks/" + file, sample);

  platform::AudioOutput output;
  JynSound::SetEventBackendFactory([&output] { return platform::CreateMixerEventBackend(&output); });
  {
    SoundManager manager;
    manager.Init();
    JynSound::SoundEventResource project("fuzz");
    manager.LoadEventResource(&project);
    std::vector<SoundEventHandle*> handles;
    for (size_t i = 0; i < events.size() && i < kMaxEventsPlayed; ++i) {
      handles.push_back(manager.CreateEventHandle(&project, events[i].c_str()));
      handles.back()->Play();
    }
    std::vector<int16_t> period(kPeriodFrames * 2);
    for (int i = 0; i < kPeriodsMixed; ++i) {
      output.MixInto(period.data(), kPeriodFrames);
      manager.Update();
      if (i == 1) manager.PauseSounds();
      if (i == 2) manager.ResumeSounds();
    }
    for (SoundEventHandle* handle : handles) manager.DestroyEventHandle(handle);
    manager.UnloadEventResource(&project);
    manager.Shutdown();
  }
  JynSound::SetEventBackendFactory(nullptr);
}

LYRVAN_FUZZ_TARGET(sound_sample) {
  platform::PcmSample decoded;
  std::string error;
  if (!platform::DecodeSample(data, size, kSoundPoolBytes, decoded, error)) return;
  auto sample = std::make_shared<const platform::PcmSample>(std::move(decoded));
  platform::VoiceMixer voices(4);
  platform::VoiceStart start;
  start.sample = sample;
  start.fadeFrames = 64;
  const platform::VoiceId id = voices.Play(start);
  std::vector<float> period(kPeriodFrames * 2, 0.0f);
  voices.Render(period.data(), kPeriodFrames);
  voices.Stop(id, false);
  voices.Render(period.data(), kPeriodFrames);
}
