// A real run through SDL's disk audio driver: an event played through the
// sound manager reaches the output device's file.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "data/input_source.h"
#include "platform/audio_output.h"
#include "sound/sound_cue.h"
#include "sound/sound_manager.h"
#include "sound/sound_resource.h"
#include "sound/sound_system.h"
#include "sound/voices/wav_bytes.h"
#include "support/temp_dir.h"

namespace {

constexpr int16_t kLevel = 12000;  // the sample's one value, easy to find in the output

TEST(SoundOnDisk, APlayedEventsSamplesReachTheOutputFile) {
  testing_support::TempDir dir;
  const std::vector<char> wav = sound_test::Wav(sound_test::Constant(4410, kLevel), 44100, 1);  // 100 ms
  ASSERT_TRUE(dir.Write("sound/banks/fe/level.wav", std::string(wav.begin(), wav.end())));
  ASSERT_TRUE(dir.Write("sound/banks/fe.fev",
                        "EventProject = { groups = { { name = 'fe', events = {"
                        " { name = 'FE_LEVEL', file = 'fe/level.wav' } } } } }"));
  const std::string out = dir.File("out.raw");
  testing_support::SetEnv("SDL_AUDIODRIVER", "disk");
  testing_support::SetEnv("SDL_DISKAUDIOFILE", out);
  ASSERT_EQ(platform::OpenAudioOutputDevice(), platform::AudioDeviceOpenResult::Ok);

  JynSound::CueTable::Get().Reset();
  jynDisk::InitFileSystemAt(dir.path());
  JynSound::SetEventBackendFactory([] { return platform::CreateMixerEventBackend(&platform::TheAudioOutput()); });
  SoundManager manager;
  manager.Init();
  JynSound::SoundEventResource project("fe");
  ASSERT_TRUE(manager.LoadEventResource(&project));
  SoundEventHandle* handle = manager.CreateEventHandle(&project, "FE_LEVEL");
  handle->Play();
  // The game's frame loop: update until the cue has played out (the disk driver is paced).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (handle->GetCue()->GetStateId() == JynSound::kPlaying && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    manager.Update();
  }
  EXPECT_EQ(handle->GetCue()->GetStateId(), JynSound::kStopped);
  manager.DestroyEventHandle(handle);
  manager.UnloadEventResource(&project);
  manager.Shutdown();
  platform::CloseAudioOutputDevice();
  JynSound::SetEventBackendFactory(nullptr);
  jynDisk::ShutdownFileSystem();

  std::ifstream file(out, std::ios::binary);
  std::vector<int16_t> samples;
  int16_t s;
  while (file.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
  size_t atLevel = 0;
  for (int16_t v : samples) atLevel += std::abs(v - kLevel) <= 1 ? 1 : 0;
  // Both channels of every frame of the sample, at its own level.
  EXPECT_GE(atLevel, 4410u * 2) << samples.size() << " samples written";
  EXPECT_LE(atLevel, 4410u * 2 + 2);
}

}  // namespace
