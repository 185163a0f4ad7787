// The frontend's sound events as the frontend loads them: the skin's sound
// project through the sound manager into the mixer backend with its sound
// pool, every event the frontend names created and played, a few periods
// mixed. One target fuzzes the project (with the game's own samples), the
// other the samples (under the game's own project).
#include <string>
#include <vector>

#include "frontend/frontend_sounds.h"
#include "frontend/sound_events.h"
#include "fuzz_files.h"
#include "fuzz_target.h"
#include "platform/audio_output.h"
#include "platform/event_backend.h"
#include "sound/sound_manager.h"
#include "sound/sound_system.h"

namespace {

constexpr char kSkinFolder[] = "frontend/skins/default";
constexpr char kProject[] = "sound/banks/default.fev";
constexpr uint32_t kPeriodFrames = 1024;
constexpr int kPeriodsMixed = 4;
constexpr size_t kMaxSampleParts = 4;

// Loads the skin's group (through the file layer: the caller installs the
// files), plays every frontend event and mixes a little.
void PlayFrontendSounds() {
  platform::AudioOutput output;
  JynSound::SetEventBackendFactory([&output] { return platform::CreateMixerEventBackend(&output); });
  {
    SoundManager manager;
    manager.Init();
    {
      Frontend::ManagerFrontendSounds sounds(manager);
      if (sounds.LoadGroup(Frontend::SoundGroupOfSkinFolder(kSkinFolder))) {
        for (int i = 0; i < Frontend::kSoundEventCount; ++i) {
          sounds.CreateEvent(i, Frontend::kSoundEventNames[static_cast<size_t>(i)]);
          sounds.Play(i);
        }
        std::vector<int16_t> period(kPeriodFrames * 2);
        for (int i = 0; i < kPeriodsMixed; ++i) {
          output.MixInto(period.data(), kPeriodFrames);
          manager.Update();
          if (i == 1) sounds.PauseAll();
          if (i == 2) sounds.ResumeAll();
        }
      }
    }
    manager.Shutdown();
  }
  JynSound::SetEventBackendFactory(nullptr);
}

}  // namespace

// The skin's sound project, with the game's own samples.
LYRVAN_FUZZ_TARGET(frontend_sound_project) {
  fuzz::MemoryFiles files;
  for (const std::string& name : fuzz::StageFilesBelow("sound/banks/default")) files.AddStageFile(name);
  files.Add(kProject, data, size);
  PlayFrontendSounds();
}

// The samples: the game's own project, every sample it names served as one of
// up to four parts of the input (chosen by file name).
LYRVAN_FUZZ_TARGET(frontend_sound_samples) {
  fuzz::MemoryFiles files;
  files.AddStageFile(kProject);
  files.ServeOthers(fuzz::SplitParts(data, size, kMaxSampleParts));
  PlayFrontendSounds();
}
