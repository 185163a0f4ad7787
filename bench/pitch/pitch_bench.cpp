// The per-frame cost of the voice path: one pitch analysis per singing player,
// and the output mixer's period with the two microphones' monitor rings playing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio/audio_source.h"
#include "audio/buffer_mic.h"
#include "audio/fourier.h"
#include "audio/midi_info.h"
#include "audio/pitch_analyser.h"
#include "platform/audio_loop_stream.h"
#include "platform/audio_output.h"

namespace {

std::vector<float> Tone(double hz, unsigned n, unsigned offset) {
  std::vector<float> v(n);
  for (unsigned i = 0; i < n; ++i)
    v[i] = static_cast<float>(0.3 * std::sin(2.0 * 3.14159265358979 * hz * (i + offset) / 44100.0));
  return v;
}

// Two players, each with a 735-sample block a frame (60 frames a second).
void BM_PitchAnalyserUpdateTwoPlayers(benchmark::State& state) {
  GetFourier().Init();
  GetMidiInfo().Init();
  Audio::BufferMicFactory mics;
  Audio::SetMicFactory(&mics);
  PitchAnalyser p0(0), p1(1);
  // A second of blocks, cycled, so the window content keeps changing.
  std::vector<std::vector<float>> blocks0, blocks1;
  for (unsigned f = 0; f < 60; ++f) {
    blocks0.push_back(Tone(261.63, 735, f * 735));
    blocks1.push_back(Tone(392.0, 735, f * 735));
  }
  size_t frame = 0;
  float notes = 0.0f;
  for (auto _ : state) {
    mics.Mic(0).SetBlock(blocks0[frame].data(), 735);
    mics.Mic(1).SetBlock(blocks1[frame].data(), 735);
    p0.UpdateWithDelta(261.63f, 1.0f / 60.0f);
    p1.UpdateWithDelta(392.0f, 1.0f / 60.0f);
    notes += p0.GetMidiNote() + p1.GetMidiNote();
    frame = (frame + 1) % 60;
  }
  benchmark::DoNotOptimize(notes);
  state.SetItemsProcessed(state.iterations() * 2);  // analyses
  Audio::SetMicFactory(nullptr);
}
BENCHMARK(BM_PitchAnalyserUpdateTwoPlayers);

// The decimator alone: one 735-sample block a frame, step 16 (the pitch
// chain) and step 1 (the monitors).
class BlockSource : public Audio::AudioSource {
 public:
  explicit BlockSource(std::vector<float> block) : block_(std::move(block)) {}
  void Update(float) override {}
  unsigned GetNumSamples() override { return static_cast<unsigned>(block_.size()); }
  const float* GetSamples() override { return block_.data(); }

 private:
  std::vector<float> block_;
};

void BM_DecimateBlock(benchmark::State& state) {
  const float step = static_cast<float>(state.range(0));
  Audio::PitchUpSource up(new BlockSource(Tone(261.63, 735, 0)), 16384, step);
  for (auto _ : state) {
    up.Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(up.GetSamples());
  }
  state.SetItemsProcessed(state.iterations() * 735);  // input samples
}
BENCHMARK(BM_DecimateBlock)->Arg(16)->Arg(1);

// The device callback's work for one 256-frame period with both monitor rings.
void BM_MixerPeriodTwoMonitors(benchmark::State& state) {
  platform::AudioOutput output;
  platform::AudioLoopStream a(16384, 1), b(16384, 1);
  std::vector<int16_t> voice(8192);
  for (size_t i = 0; i < voice.size(); ++i) voice[i] = static_cast<int16_t>(8000.0 * std::sin(i * 0.05));
  a.Write(0, reinterpret_cast<const uint8_t*>(voice.data()), 16384);
  b.Write(0, reinterpret_cast<const uint8_t*>(voice.data()), 16384);
  a.SetPlaying(true);
  b.SetPlaying(true);
  a.SetGain(0.7f);
  output.AddStream(&a);
  output.AddStream(&b);
  const uint32_t frames = static_cast<uint32_t>(state.range(0));
  std::vector<int16_t> out(frames * 2);
  for (auto _ : state) {
    output.MixInto(out.data(), frames);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_MixerPeriodTwoMonitors)->Arg(256)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
