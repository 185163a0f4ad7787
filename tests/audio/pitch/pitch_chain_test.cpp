#include <gtest/gtest.h>

#include <cstdio>

#include <cmath>
#include <numeric>
#include <vector>

#include "audio/audio_source.h"
#include "audio/buffer_mic.h"
#include "audio/fourier.h"
#include "audio/midi_info.h"
#include "audio/pitch_analyser.h"
#include "support/tones.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 44100.0;
constexpr unsigned kFrameSamples = 735;  // 1/60 s at 44100 Hz
constexpr float kFrameDt = 1.0f / 60.0f;

using testing_support::HzOfMidi;

// A continuous tone cut into blocks: partial h has amplitude amps[h-1].
class ToneGenerator {
 public:
  ToneGenerator(double hz, std::vector<double> amps) : hz_(hz), amps_(std::move(amps)) {}
  std::vector<float> Next(unsigned count) {
    std::vector<float> out(count);
    for (unsigned i = 0; i < count; ++i, ++t_) {
      double v = 0.0;
      for (size_t h = 0; h < amps_.size(); ++h) {
        v += amps_[h] * std::sin(2.0 * kPi * hz_ * static_cast<double>(h + 1) * t_ / kRate);
      }
      out[i] = static_cast<float>(v);
    }
    return out;
  }

 private:
  double hz_;
  std::vector<double> amps_;
  uint64_t t_ = 0;
};

// Installs two buffer microphones for the test's life.
class PitchChainTest : public ::testing::Test {
 protected:
  void SetUp() override { Audio::SetMicFactory(&mics_); }
  void TearDown() override { Audio::SetMicFactory(nullptr); }

  void Feed(PitchAnalyser& analyser, const std::vector<float>& block, float target = 440.0f, float dt = kFrameDt) {
    mics_.Mic(0).SetBlock(block.data(), static_cast<unsigned>(block.size()));
    analyser.UpdateWithDelta(target, dt);
  }

  Audio::BufferMicFactory mics_;
};

TEST_F(PitchChainTest, TonesReadWithinATenthOfASemitoneOnceTheWindowFills) {
  // Pure tones: every frame after the window has filled reads the note rounded up
  // to the next tenth. Harmonic tones: the unwindowed spectrum lets the partials
  // leak into the fundamental's bins, so single frames wander by a few tenths;
  // their mean stays within a tenth and no frame is off by half a semitone.
  // Error bounds in semitones: every frame's reading minus the note lies in
  // [frameLow, frameHigh] and their mean in [meanLow, meanHigh].
  struct Case {
    const char* kind;
    std::vector<double> amps;
    double frameLow, frameHigh, meanLow, meanHigh;
  };
  const Case kinds[] = {
      {"sine", {0.3}, 0.0, 0.1, 0.0, 0.1},
      {"harmonic", {0.3, 0.15, 0.1}, -0.45, 0.45, -0.1, 0.1},
  };
  for (const Case& c : kinds) {
    for (int midi = 40; midi <= 88; midi += 3) {
      // Partials past half the analysed rate (1378 Hz) fold back; keep below it.
      if (HzOfMidi(midi) * static_cast<double>(c.amps.size()) > 1378.0) continue;
      PitchAnalyser analyser(0);
      ToneGenerator tone(HzOfMidi(midi), c.amps);
      double sum = 0.0;
      int frames = 0;
      for (int frame = 0; frame < 40; ++frame) {
        Feed(analyser, tone.Next(kFrameSamples));
        if (frame < 12) continue;
        const double err = analyser.GetMidiNote() - midi;
        sum += err;
        ++frames;
        EXPECT_GE(err, c.frameLow - 0.001) << c.kind << " note " << midi << " frame " << frame;
        EXPECT_LE(err, c.frameHigh + 0.001) << c.kind << " note " << midi << " frame " << frame;
      }
      EXPECT_GE(sum / frames, c.meanLow - 0.001) << c.kind << " note " << midi;
      EXPECT_LE(sum / frames, c.meanHigh + 0.001) << c.kind << " note " << midi;
    }
  }
}

TEST_F(PitchChainTest, SilenceReadsAsTheFirstBin) {
  PitchAnalyser analyser(0);
  const std::vector<float> zeros(kFrameSamples, 0.0f);
  for (int frame = 0; frame < 5; ++frame) Feed(analyser, zeros);
  EXPECT_FLOAT_EQ(analyser.GetFrequency(), 1.0f / 0.09287982f);
  EXPECT_NEAR(analyser.GetFrequency(), 10.77f, 0.005f);
  // Nothing at all from the microphone is the same silence.
  mics_.Mic(0).ClearBlock();
  analyser.UpdateWithDelta(440.0f, kFrameDt);
  EXPECT_FLOAT_EQ(analyser.GetFrequency(), 1.0f / 0.09287982f);
}

TEST_F(PitchChainTest, NoMicrophoneAtAllIsSilenceNotACrash) {
  Audio::SetMicFactory(nullptr);
  PitchAnalyser analyser(1);
  analyser.UpdateWithDelta(440.0f, kFrameDt);
  EXPECT_FLOAT_EQ(analyser.GetFrequency(), 1.0f / 0.09287982f);
}

TEST_F(PitchChainTest, OnsetHoldsTheTargetForATenthOfASecondAndIsNotRestarted) {
  PitchAnalyser analyser(0);
  const float target = 523.25f;
  const std::vector<float> quiet(kFrameSamples, 0.0f);
  ToneGenerator tone(220.0, {0.3});
  // 19 frames of silence: more than 0.3 s of quiet.
  for (int frame = 0; frame < 19; ++frame) Feed(analyser, quiet, target);
  ASSERT_GT(analyser.GetFrequency(), 0.0f);
  ASSERT_NE(analyser.GetFrequency(), target);

  // Onset: frame 0 loud. Then 2 quiet frames and loud again 0.05 s after the onset.
  const bool loud[] = {true, false, false, true, true, true, true, true, true};
  std::vector<float> got;
  for (bool l : loud) {
    Feed(analyser, l ? tone.Next(kFrameSamples) : quiet, target);
    got.push_back(analyser.GetFrequency());
  }
  // Frames up to 5/60 s after the onset hold the target (frame 6 sits on the
  // 0.1 s edge, where float rounding decides).
  for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], target) << "frame " << i;
  // Past the hold the measured pitch is back: the second loud block did not
  // restart it.
  EXPECT_NE(got[7], target);
  EXPECT_NE(got[8], target);
}

// The scorer judges every block by its own pitch, so the blocks the hold
// reports the target for must not add up to more than the hold: a wrong
// singer earns at most a tenth of a second an onset. Before, the block on
// which the hold ran out still reported the target.
TEST_F(PitchChainTest, TheOnsetHoldCoversAtMostATenthOfASecondOfBlocks) {
  for (unsigned blockSamples : {441u, 735u, 750u, 1024u, 1323u}) {
    SCOPED_TRACE(blockSamples);
    PitchAnalyser analyser(0);
    const float target = 523.25f;
    const float blockSeconds = static_cast<float>(blockSamples) / kRate;
    const std::vector<float> quiet(blockSamples, 0.0f);
    for (float t = 0.0f; t < 0.4f; t += blockSeconds) Feed(analyser, quiet, target, blockSeconds);
    ToneGenerator tone(220.0, {0.3});
    float held = 0.0f;
    for (int block = 0; block < 20; ++block) {
      Feed(analyser, tone.Next(blockSamples), target, blockSeconds);
      if (analyser.GetFrequency() == target) held += blockSeconds;
    }
    EXPECT_LE(held, Audio::AttackDetector::kHoldTime + 1e-5f);
    EXPECT_GT(held, Audio::AttackDetector::kHoldTime - blockSeconds);
  }
}

// A slow frame brings several capture blocks, a fast one maybe none. Each
// block goes through the chain in turn, timed by its own length, so a frame
// of three blocks ends where three frames of one block each end (the pitch,
// the gain, the onset hold), and a frame that brings none keeps its pitch.
// Before, a frame analysed only the newest block, timed by the frame delta.
TEST_F(PitchChainTest, AFrameOfSeveralBlocksHearsEveryOneOfThem) {
  PitchAnalyser oneAFrame(0);
  PitchAnalyser threeAFrame(1);
  const float target = 261.63f;
  ToneGenerator tone(220.0, {0.3, 0.1});
  const std::vector<float> quiet(kFrameSamples, 0.0f);
  // Quiet long enough for an onset, a sung phrase, a breath, and again.
  std::vector<std::vector<float>> blocks;
  for (int i = 0; i < 24; ++i) blocks.push_back(quiet);
  for (int i = 0; i < 30; ++i) blocks.push_back(tone.Next(kFrameSamples));
  for (int i = 0; i < 24; ++i) blocks.push_back(quiet);
  for (int i = 0; i < 60; ++i) blocks.push_back(tone.Next(256));  // a capture device's short periods
  for (size_t first = 0; first < blocks.size(); first += 3) {
    for (size_t b = first; b < first + 3 && b < blocks.size(); ++b) {
      mics_.Mic(0).SetBlock(blocks[b].data(), static_cast<unsigned>(blocks[b].size()));
      oneAFrame.UpdateWithDelta(target, kFrameDt);
      mics_.Mic(1).QueueBlock(blocks[b].data(), static_cast<unsigned>(blocks[b].size()));
    }
    threeAFrame.UpdateWithDelta(target, 3 * kFrameDt);
    SCOPED_TRACE(first);
    ASSERT_EQ(threeAFrame.GetBlocksAnalysed(), oneAFrame.GetBlocksAnalysed());
    EXPECT_EQ(threeAFrame.GetFrequency(), oneAFrame.GetFrequency());
    EXPECT_EQ(threeAFrame.GetAutoGain().GetGain(), oneAFrame.GetAutoGain().GetGain());
  }
  // The phrases were heard: the onset hold gave the target, then the tone.
  EXPECT_NEAR(oneAFrame.GetMidiNote(), testing_support::MidiOfHz(220.0), 0.3);

  // No new block: the frame keeps the pitch it had.
  const float before = threeAFrame.GetFrequency();
  const uint64_t analysed = threeAFrame.GetBlocksAnalysed();
  threeAFrame.UpdateWithDelta(target, kFrameDt);
  EXPECT_EQ(threeAFrame.GetFrequency(), before);
  EXPECT_EQ(threeAFrame.GetBlocksAnalysed(), analysed);
}

TEST_F(PitchChainTest, HoldPitchIsMinusOneBeforeAnyTargetWasHanded) {
  std::vector<float> spectrum(256, 0.0f);
  Audio::SuperSimplePDA pda(&mics_.Mic(0), spectrum.data(), 256, Audio::SuperSimplePDA::kBinToHzDivisor);
  const std::vector<float> zeros(kFrameSamples, 0.0f);
  mics_.Mic(0).SetBlock(zeros.data(), kFrameSamples);
  for (int i = 0; i < 20; ++i) pda.Process(kFrameDt);
  std::vector<float> loud(kFrameSamples, 0.5f);
  mics_.Mic(0).SetBlock(loud.data(), kFrameSamples);
  pda.Process(kFrameDt);
  EXPECT_EQ(pda.GetPitch(), -1.0f);
}

TEST_F(PitchChainTest, BuildingTheChainOpensTheMicrophoneAndMonitorsIt) {
  {
    PitchAnalyser analyser(1);
    EXPECT_EQ(mics_.Mic(1).EnsureOpenCalls(), 1);
    EXPECT_TRUE(mics_.Mic(1).IsMonitoring());
    analyser.UpdateWithDelta(440.0f, kFrameDt);
    // The profile's volume (7 until a profile supplies it) reaches the microphone.
    EXPECT_FLOAT_EQ(mics_.Mic(1).GetVolume(), 0.7f);
    Audio::SetProfileMicVolumeSource([](int player) { return player == 1 ? 3 : 9; });
    analyser.UpdateWithDelta(440.0f, kFrameDt);
    EXPECT_FLOAT_EQ(mics_.Mic(1).GetVolume(), 0.3f);
    Audio::SetProfileMicVolumeSource(nullptr);
  }
  EXPECT_FALSE(mics_.Mic(1).IsMonitoring());
}

// --- the sources on their own ---------------------------------------------------

// A source that hands out whatever block the test set.
class BlockSource : public Audio::AudioSource {
 public:
  void Set(std::vector<float> block) { block_ = std::move(block); }
  void Update(float) override {}
  unsigned GetNumSamples() override { return static_cast<unsigned>(block_.size()); }
  const float* GetSamples() override { return block_.data(); }

 private:
  std::vector<float> block_;
};

std::vector<float> Ramp(unsigned n) {
  std::vector<float> v(n);
  std::iota(v.begin(), v.end(), 0.0f);
  return v;
}

std::vector<float> Output(Audio::AudioSource& s) {
  const float* p = s.GetSamples();
  return std::vector<float>(p, p + s.GetNumSamples());
}

std::vector<float> Indices(float first, float step, unsigned count) {
  std::vector<float> v;
  for (unsigned i = 0; i < count; ++i) v.push_back(first + step * static_cast<float>(i));
  return v;
}

TEST(PitchUpSource, DecimatesShortAndEmptyBlocks) {
  struct Case {
    const char* name;
    float step;
    unsigned capacity;
    std::vector<unsigned> blocks;          // block lengths, each a ramp 0..n-1
    std::vector<std::vector<float>> want;  // output per block
  };
  const Case cases[] = {
      {"first block skips to the step, later ones start at 0",
       16.0f,
       256,
       {735, 735},
       {Indices(16, 16, 45), Indices(0, 16, 46)}},
      {"short block after the first gives its sample 0", 16.0f, 256, {735, 10}, {Indices(16, 16, 45), {0.0f}}},
      {"empty block gives nothing", 16.0f, 256, {735, 0, 20}, {Indices(16, 16, 45), {}, {0.0f, 16.0f}}},
      {"capacity keeps the oldest samples", 16.0f, 4, {735}, {{16.0f, 32.0f, 48.0f, 64.0f}}},
      {"fractional step", 2.5f, 256, {10, 10}, {{3.0f, 5.0f, 8.0f}, {0.0f, 3.0f, 5.0f, 8.0f}}},
      {"step 1 as the monitors use it", 1.0f, 16384, {4, 3}, {{1.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 2.0f}}},
  };
  for (const Case& c : cases) {
    auto* input = new BlockSource;
    Audio::PitchUpSource up(input, c.capacity, c.step);
    for (size_t b = 0; b < c.blocks.size(); ++b) {
      input->Set(Ramp(c.blocks[b]));
      up.Update(kFrameDt);
      EXPECT_EQ(Output(up), c.want[b]) << c.name << ", block " << b;
    }
  }
}

// The decimator against the plain loop that walks the phase down one input
// sample at a time: the same samples, bit for bit, block after block, for
// whole, fractional and awkward steps (16/44100 of 44100 Hz worked out in
// single precision, steps below one sample) and ragged block lengths.
std::vector<std::vector<float>> DecimateSampleBySample(float step, unsigned capacity,
                                                       const std::vector<std::vector<float>>& blocks) {
  std::vector<std::vector<float>> outputs;
  float phase = step;
  for (const std::vector<float>& in : blocks) {
    std::vector<float> out;
    unsigned i = 0;
    for (;;) {
      while (phase > 0.0f) {
        ++i;
        phase -= 1.0f;
      }
      if (i >= in.size() || out.size() >= capacity) break;
      out.push_back(in[i]);
      phase += step;
    }
    outputs.push_back(out);
  }
  return outputs;
}

TEST(PitchUpSource, MatchesTheSampleBySampleLoop) {
  const float steps[] = {16.0f,   44100.0f * 0.00036281178f, 15.999999f, 16.000002f, 2.5f, 7.3f, 1.0f, 3.0f, 0.3f,
                         33.3333f};
  std::vector<std::vector<float>> blocks;
  uint32_t seed = 2024;
  for (int b = 0; b < 400; ++b) {
    seed = seed * 1664525u + 1013904223u;
    const unsigned length = (b % 7 == 3) ? 0 : (seed >> 8) % 1500;  // empty blocks now and then
    std::vector<float> block(length);
    for (unsigned k = 0; k < length; ++k) block[k] = static_cast<float>(b) * 10000.0f + static_cast<float>(k);
    blocks.push_back(block);
  }
  for (float step : steps) {
    for (unsigned capacity : {256u, 16384u}) {
      const auto want = DecimateSampleBySample(step, capacity, blocks);
      auto* input = new BlockSource;
      Audio::PitchUpSource up(input, capacity, step);
      for (size_t b = 0; b < blocks.size(); ++b) {
        input->Set(blocks[b]);
        up.Update(kFrameDt);
        ASSERT_EQ(Output(up), want[b]) << "step " << step << ", capacity " << capacity << ", block " << b;
      }
    }
  }
}

TEST(AccumulatingSource, SlidesTheWindowAndKeepsItOnAnEmptyBlock) {
  auto* input = new BlockSource;
  Audio::AccumulatingSource window(input, 4);
  EXPECT_EQ(Output(window), std::vector<float>(4, 0.0f));
  input->Set({1, 2, 3});
  window.Update(kFrameDt);
  EXPECT_EQ(Output(window), (std::vector<float>{0, 1, 2, 3}));
  input->Set({});
  window.Update(kFrameDt);
  EXPECT_EQ(Output(window), (std::vector<float>{0, 1, 2, 3}));
  input->Set({4, 5});
  window.Update(kFrameDt);
  EXPECT_EQ(Output(window), (std::vector<float>{2, 3, 4, 5}));
  // A block longer than the window leaves only its newest samples.
  input->Set({6, 7, 8, 9, 10, 11});
  window.Update(kFrameDt);
  EXPECT_EQ(Output(window), (std::vector<float>{8, 9, 10, 11}));
  EXPECT_EQ(window.TotalReceived(), 11u);
}

TEST(AutoGainSource, RisesOnlyInSilenceAndFallsBackWhenSignalReturns) {
  auto* input = new BlockSource;
  Audio::AutoGainSource agc(input, 256);
  // Exact silence: the quiet timer needs 0.01 s before the gain moves, then
  // +1.0 per second up to 10.
  input->Set(std::vector<float>(256, 0.0f));
  agc.Update(0.005f);
  EXPECT_FLOAT_EQ(agc.GetGain(), 1.0f);
  agc.Update(0.005f);
  EXPECT_FLOAT_EQ(agc.GetGain(), 1.005f);
  for (int i = 0; i < 20; ++i) agc.Update(1.0f);
  EXPECT_FLOAT_EQ(agc.GetGain(), 10.0f);

  // An empty block changes nothing.
  input->Set({});
  agc.Update(1.0f);
  EXPECT_FLOAT_EQ(agc.GetGain(), 10.0f);
  EXPECT_EQ(agc.GetNumSamples(), 0u);

  // A quiet voice comes in x10 and clipped, then the gain falls by x0.9 per
  // update (after its rise while the signal is still quiet).
  input->Set(std::vector<float>(256, 0.2f));
  agc.Update(0.0f);
  EXPECT_FLOAT_EQ(agc.GetSamples()[0], 1.0f);  // 0.2 x 10 clipped
  EXPECT_FLOAT_EQ(agc.GetMeanSquare(), 1.0f);
  EXPECT_FLOAT_EQ(agc.GetGain(), 9.0f);
  EXPECT_FLOAT_EQ(agc.GetQuietTimer(), 0.0f);  // loud: the timer restarts

  // A loud signal drives it back to 1.0 and no lower.
  for (int i = 0; i < 100; ++i) agc.Update(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(agc.GetGain(), 1.0f);

  // A quiet, not silent signal under the monitors' fixed 0.17 s step settles
  // where rise and fall balance: g = (g + 0.17) x 0.9.
  input->Set(std::vector<float>(256, 0.01f));
  for (int i = 0; i < 200; ++i) agc.Update(0.17f);
  EXPECT_NEAR(agc.GetGain(), 0.9f * 0.17f / 0.1f, 1e-4);
}

TEST(Fourier, SquareRootTableEdgesAndSpectrum) {
  Fourier& f = GetFourier();
  f.Init();
  struct Case {
    float x;
    float want;
  };
  const Case cases[] = {
      {0.0f, 0.0f},
      {0.99f, 0.0f},
      {-4.0f, 0.0f},
      {std::nanf(""), 0.0f},
      {1.0f, 1.0f},
      {4.0f, 2.0f},
      {2.5f, std::sqrt(2.0f) + (std::sqrt(3.0f) - std::sqrt(2.0f)) * 0.5f},
      // Between the last two whole entries: interpolates toward 100 without
      // reading past the table.
      {9999.25f, std::sqrt(9999.0f) + (100.0f - std::sqrt(9999.0f)) * 0.25f},
      {9999.75f, 100.0f},
      {10000.0f, 100.0f},
      {40000.0f, 200.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(f.FastSqrt(c.x), c.want, 1e-4f) << c.x;

  // A cosine on bin 8 shows only there; the upper half of the output is always 0.
  std::vector<float> in(256), out(256);
  for (int i = 0; i < 256; ++i) in[i] = static_cast<float>(std::cos(2.0 * kPi * 8.0 * i / 256.0));
  f.Transform(in.data(), out.data());
  EXPECT_NEAR(out[8], 128.0f, 0.1f);
  for (int k = 0; k < 256; ++k) {
    if (k != 8) {
      EXPECT_LT(out[k], 0.01f) << k;
    }
  }
}

// The peak picker on hand-made spectra: which bin wins and where the
// interpolation puts the frequency.
TEST(SuperSimplePDA, PicksTheFundamentalAndInterpolatesTowardTheStrongerNeighbour) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, float>> bins;  // bin, magnitude; the rest 0
    float wantPosition;                       // in bins
  };
  const Case cases[] = {
      {"single bin", {{20, 10.0f}}, 20.0f},
      {"between two bins, nearer the upper", {{20, 10.0f}, {21, 30.0f}}, 20.75f},
      {"stronger lower neighbour", {{19, 30.0f}, {20, 10.0f}}, 19.0f + 10.0f / 40.0f},
      {"octave 1.19 times as strong loses", {{20, 10.0f}, {40, 11.9f}}, 20.0f},
      {"octave 1.21 times as strong wins", {{20, 10.0f}, {40, 12.1f}}, 40.0f},
      {"a neighbour within 10 % needs only to be stronger", {{20, 10.0f}, {22, 10.5f}}, 22.0f},
      {"peak at bin 0: bin 1 and its stronger lower neighbour", {{0, 5.0f}}, 0.0f},
      {"peak at the last bin is read at 254", {{255, 5.0f}, {253, 1.0f}}, 254.0f + 5.0f / 5.0f},
  };
  for (const Case& c : cases) {
    std::vector<float> spectrum(256, 0.0f);
    for (auto [bin, value] : c.bins) spectrum[bin] = value;
    Audio::SuperSimplePDA pda(nullptr, spectrum.data(), 256, Audio::SuperSimplePDA::kBinToHzDivisor);
    pda.Process(kFrameDt);
    EXPECT_NEAR(pda.GetPitch() * Audio::SuperSimplePDA::kBinToHzDivisor, c.wantPosition, 1e-4f) << c.name;
  }
}

}  // namespace
