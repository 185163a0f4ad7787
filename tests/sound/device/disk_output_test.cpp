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
  // The sample sits beside a one-event project, so the whole manager path reads it from disk.
  ASSERT_TRUE(dir.Write("sound/banks/fe/level.wav", std::string(wav.begin(), wav.end())));
  ASSERT_TRUE(dir.Write("sound/banks/fe.fev",
                        "EventProject = { groups = { { name = 'fe', events = {"
                        " { name = 'FE_LEVEL', file = 'fe/level.wav' } } } } }"));
  const std::string out = dir.File("out.raw");
  // The environment is set before the device opens, so SDL picks the disk driver and writes the
  // mixed output to this file.
  testing_support::SetEnv("SDL_AUDIODRIVER", "disk");
  testing_support::SetEnv("SDL_DISKAUDIOFILE", out);
  ASSERT_EQ(platform::OpenAudioOutputDevice(), platform::AudioDeviceOpenResult::Ok);

  JynSound::CueTable::Get().Reset();
  jynDisk::InitFileSystemAt(dir.path());
  // The backend mixes into the global audio output opened above, not into a private buffer.
  JynSound::SetEventBackendFactory([] { return platform::CreateMixerEventBackend(&platform::TheAudioOutput()); });
  SoundManager manager;
  manager.Init();
  JynSound::SoundEventResource project("fe");
  ASSERT_TRUE(manager.LoadEventResource(&project));
  SoundEventHandle* handle = manager.CreateEventHandle(&project, "FE_LEVEL");
  handle->Play();
  // The game's frame loop: update until the cue has played out (the disk driver is paced).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a hang
  while (handle->GetCue()->GetStateId() == JynSound::kPlaying && std::chrono::steady_clock::now() < deadline) {
    // About 16 ms per pass, close to one game frame, before each manager update.
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    manager.Update();
  }
  EXPECT_EQ(handle->GetCue()->GetStateId(), JynSound::kStopped);
  manager.DestroyEventHandle(handle);
  manager.UnloadEventResource(&project);
  manager.Shutdown();
  // The device is closed before the file is read, so the driver has stopped writing to it.
  platform::CloseAudioOutputDevice();
  JynSound::SetEventBackendFactory(nullptr);
  jynDisk::ShutdownFileSystem();

  std::ifstream file(out, std::ios::binary);
  std::vector<int16_t> samples;
  int16_t s;
  while (file.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
  size_t atLevel = 0;
  // A tolerance of plus or minus 1 counts samples at the level despite small rounding in the mix.
  for (int16_t v : samples) atLevel += std::abs(v - kLevel) <= 1 ? 1 : 0;
  // Both channels of every frame of the sample, at its own level.
  EXPECT_GE(atLevel, 4410u * 2) << samples.size() << " samples written";
  EXPECT_LE(atLevel, 4410u * 2 + 2);
}

TEST(SoundOnDisk, StartsStopsAndPausesFromTheGameThreadWhileTheDeviceMixes) {
  testing_support::TempDir dir;
  testing_support::SetEnv("SDL_AUDIODRIVER", "disk");
  // The output goes to /dev/null because this test checks only the calls made against the mixing
  // device.
  testing_support::SetEnv("SDL_DISKAUDIOFILE", "/dev/null");
  ASSERT_EQ(platform::OpenAudioOutputDevice(), platform::AudioDeviceOpenResult::Ok);
  auto backend = platform::CreateMixerEventBackend(&platform::TheAudioOutput());
  // The backend is driven directly, without the manager.
  ASSERT_TRUE(backend->Init(32, 0x200000));
  const std::vector<char> wav = sound_test::Wav(sound_test::Constant(2000, 3000), 44100, 1);
  // Every file read returns the same sample, whatever name is asked for.
  backend->SetFileReader([&wav](const std::string&, std::vector<char>& bytes) {
    bytes = wav;
    return true;
  });
  platform::EventProjectDesc project;
  project.name = "p";
  platform::EventDesc shot;
  shot.name = "SHOT";
  shot.file = "shot.wav";
  shot.maxPlaybacks = 4;
  shot.fadeout = 0.01f;
  // LOOP copies every SHOT setting, then changes only its name and looping.
  platform::EventDesc loop = shot;
  loop.name = "LOOP";
  loop.loop = true;
  // Both events go into one group named "g" that has no subgroups.
  project.groups.push_back({"g", {shot, loop}, {}});
  const auto id = backend->LoadProject(project);
  const auto group = backend->GetGroupByIndex(id, 0);
  ASSERT_TRUE(backend->LoadEventData(group));
  const auto shotEvent = backend->GetEvent(group, "SHOT");
  const auto loopEvent = backend->GetEvent(group, "LOOP");
  // Frames of a game for about half a second: starts, pauses, gentle and hard
  // stops and volume changes, all racing the device's thread.
  std::vector<platform::EventInstanceId> live;
  for (int frame = 0; frame < 120; ++frame) {
    // Frames 0, 3, 6 and so on start the looping event; all other frames start the one-shot.
    live.push_back(backend->Start(frame % 3 ? shotEvent : loopEvent));
    for (size_t i = 0; i < live.size(); ++i) {
      // Even frames pause the chosen instances and odd frames unpause them, so pausing keeps
      // switching.
      if ((frame + i) % 5 == 0) backend->SetPaused(live[i], frame % 2 == 0);
      if ((frame + i) % 7 == 0) backend->SetVolume(live[i], 0.5f);
      if ((frame + i) % 11 == 0) backend->Stop(live[i], frame % 2 == 0);
    }
    backend->Update();
    // Once the list passes 40, its oldest 20 are dropped, which keeps each frame's loop short; the
    // dropped instances are not stopped.
    if (live.size() > 40) live.erase(live.begin(), live.begin() + 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  backend->ReleaseProject(id);
  // After the project is released, every instance still listed must report a state of 0.
  for (platform::EventInstanceId instance : live) EXPECT_EQ(backend->GetState(instance), 0u);
  backend->Release();
  platform::CloseAudioOutputDevice();
}

}  // namespace
