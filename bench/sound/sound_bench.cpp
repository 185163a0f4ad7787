// Sound costs: one mixer period with every event voice sounding beside a
// video sound track and both microphone monitors (the device's callback work,
// which must stay a small share of the period: 5.8 ms at 256 frames), and the
// load of the default skin's sound bank (read, parse, decode every sample).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "data/input_source.h"
#include "platform/audio_loop_stream.h"
#include "platform/audio_output.h"
#include "platform/voice_mixer.h"
#include "sound/sound_cue.h"
#include "sound/sound_resource.h"
#include "sound/sound_system.h"

namespace {

std::shared_ptr<const platform::PcmSample> Tone(uint32_t frames, uint16_t channels, float freq) {
  auto s = std::make_shared<platform::PcmSample>();
  s->channels = channels;
  for (uint32_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(3000.0 * std::sin(2.0 * M_PI * freq * i / platform::kAudioOutputRate));
    for (uint16_t c = 0; c < channels; ++c) s->samples.push_back(v);
  }
  return s;
}

void BM_MixPeriod(benchmark::State& state) {
  const auto frames = static_cast<uint32_t>(state.range(0));
  platform::AudioOutput output;
  platform::VoiceMixer voices(32);
  output.AddStream(&voices);
  // The video's sound track: a queue the decoder keeps about a second ahead.
  platform::AudioQueueStream video(platform::kAudioOutputRate);
  output.AddStream(&video);
  std::vector<float> decoded(platform::kAudioOutputRate * 2, 0.05f);
  // The two microphones' monitors: looping rings of 16-bit mono.
  platform::AudioLoopStream mic1(44100 * 2, 1), mic2(44100 * 2, 1);
  std::vector<uint8_t> ring(44100 * 2, 0x10);
  mic1.Write(0, ring.data(), static_cast<uint32_t>(ring.size()));
  mic2.Write(0, ring.data(), static_cast<uint32_t>(ring.size()));
  mic1.SetPlaying(true);
  mic2.SetPlaying(true);
  output.AddStream(&mic1);
  output.AddStream(&mic2);
  // Every voice busy: half mono, half stereo, all looping so none ends.
  for (int i = 0; i < 32; ++i) {
    platform::VoiceStart start;
    start.sample = Tone(20000 + 100 * i, i % 2 ? 2 : 1, 220.0f + 20.0f * i);
    start.loop = true;
    start.gain = 0.5f;
    voices.Play(start);
  }
  std::vector<int16_t> out(frames * 2);
  for (auto _ : state) {
    if (video.QueuedFrames() < frames) video.Write(decoded.data(), video.FreeFrames());
    output.MixInto(out.data(), frames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = voices.AliveVoices();
  state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_MixPeriod)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_LoadDemoBank(benchmark::State& state) {
  platform::AudioOutput output;
  jynDisk::InitFileSystemAt(LYRVAN_STAGE_DIR);
  JynSound::SetEventBackendFactory([&output] { return platform::CreateMixerEventBackend(&output); });
  JynSound::FileSystemResource media;
  JynSound::GetJynSoundSystem().Init(&media, 0x200000);
  uint32_t bytes = 0;
  for (auto _ : state) {
    JynSound::SoundEventResource bank("default");
    if (!bank.Load()) {
      state.SkipWithError("the staged bank did not load");
      break;
    }
    bytes = JynSound::GetJynSoundSystem().GetMemoryCurrent();
    bank.Unload();
  }
  state.counters["pool_bytes"] = bytes;
  JynSound::GetJynSoundSystem().Release();
  JynSound::SetEventBackendFactory(nullptr);
  jynDisk::ShutdownFileSystem();
}
BENCHMARK(BM_LoadDemoBank)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
