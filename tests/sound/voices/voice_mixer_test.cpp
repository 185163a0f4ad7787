/*
 * Tests how the voice mixer behaves: how voices start, end, pause, take over older voices, fade
 * out, clip, and mix mono with stereo. Small helpers build mono or multichannel PCM samples and
 * VoiceStart requests. Period renders one block of interleaved stereo float output and turns its
 * left channel back into 16-bit sample units, so each test can compare rendered frames against the
 * sample values it queued. Every test builds its own mixer, so no state carries from one test to
 * the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio_output.h"
#include "platform/voice_mixer.h"

namespace {

using platform::PcmSample;
using platform::VoiceId;
using platform::VoiceMixer;
using platform::VoiceStart;

// A mono sample whose frame i holds the value i + 1, so a mix shows the position it played.
std::shared_ptr<const PcmSample> Ramp(uint32_t frames) {
  auto s = std::make_shared<PcmSample>();
  for (uint32_t i = 0; i < frames; ++i) s->samples.push_back(static_cast<int16_t>(i + 1));
  return s;
}

// Fills frames * channels interleaved samples with the one value, so every channel of every frame
// holds it.
std::shared_ptr<const PcmSample> Level(uint32_t frames, int16_t value, uint16_t channels = 1) {
  auto s = std::make_shared<PcmSample>();
  s->channels = channels;
  s->samples.assign(static_cast<size_t>(frames) * channels, value);
  return s;
}

// Sets only the sample and the loop flag; owner, per-owner limit and fade keep their VoiceStart
// defaults.
VoiceStart Start(std::shared_ptr<const PcmSample> sample, bool loop = false) {
  VoiceStart start;
  start.sample = std::move(sample);
  start.loop = loop;
  return start;
}

// One period, left channel, back in sample units.
std::vector<int> Period(VoiceMixer& mixer, uint32_t frames) {
  // The buffer is interleaved stereo, two floats per frame, so even indexes hold the left channel.
  std::vector<float> out(frames * 2, 0.0f);
  mixer.Render(out.data(), frames);
  std::vector<int> left;
  // Scaling by 32768 and rounding undoes the float conversion; for example, 0.0078125 * 32768
  // gives 256.
  for (uint32_t i = 0; i < frames; ++i) left.push_back(static_cast<int>(std::lround(out[i * 2] * 32768.0f)));
  return left;
}

TEST(VoiceMixer, AOneShotSoundsToItsLastSampleThenEnds) {
  VoiceMixer mixer(32);
  const VoiceId id = mixer.Play(Start(Ramp(300)));
  ASSERT_NE(id, 0u);
  const std::vector<int> first = Period(mixer, 256);
  EXPECT_EQ(first.front(), 1);
  EXPECT_EQ(first.back(), 256);
  EXPECT_TRUE(mixer.IsAlive(id));
  const std::vector<int> second = Period(mixer, 256);
  // Of 300 frames, the first period played 1..256 and this one plays 257..300 at indexes 0..43, so
  // index 44 is already silent.
  EXPECT_EQ(second[43], 300);  // its last sample
  EXPECT_EQ(second[44], 0);
  EXPECT_FALSE(mixer.IsAlive(id));
  // A sample that ends exactly at a period's end is over at once, too.
  const VoiceId exact = mixer.Play(Start(Ramp(256)));
  Period(mixer, 256);
  EXPECT_FALSE(mixer.IsAlive(exact));
}

TEST(VoiceMixer, PauseKeepsThePosition) {
  VoiceMixer mixer(32);
  const VoiceId id = mixer.Play(Start(Ramp(1000)));
  Period(mixer, 100);
  mixer.SetPaused(id, true);
  for (int v : Period(mixer, 256)) EXPECT_EQ(v, 0);
  EXPECT_TRUE(mixer.IsAlive(id));
  EXPECT_TRUE(mixer.IsPaused(id));
  // The position counts the 100 frames played before the pause and none of the 256 rendered while
  // paused.
  EXPECT_EQ(mixer.Position(id), 100u);
  mixer.SetPaused(id, false);
  EXPECT_EQ(Period(mixer, 4), (std::vector<int>{101, 102, 103, 104}));
}

TEST(VoiceMixer, TheThirtyThirdVoiceTakesTheOldestAndItsOldHandleGoesStale) {
  VoiceMixer mixer(32);
  std::vector<VoiceId> ids;
  // Looping voices never end on their own, so 32 of them fill every voice a mixer(32) has.
  for (int i = 0; i < 32; ++i) ids.push_back(mixer.Play(Start(Level(100, 1000), true)));
  EXPECT_EQ(mixer.AliveVoices(), 32u);
  const VoiceId newest = mixer.Play(Start(Ramp(1000)));
  ASSERT_NE(newest, 0u);
  EXPECT_FALSE(mixer.IsAlive(ids[0]));
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_TRUE(mixer.IsAlive(ids[i])) << i;
  EXPECT_EQ(mixer.AliveVoices(), 32u);
  // The stale handle reaches nothing, not the sound now in its voice.
  mixer.SetPaused(ids[0], true);
  mixer.SetGain(ids[0], 0.0f);
  mixer.Stop(ids[0], true);
  EXPECT_TRUE(mixer.IsAlive(newest));
  EXPECT_FALSE(mixer.IsPaused(newest));
  // The next start takes the next oldest.
  mixer.Play(Start(Ramp(10)));
  EXPECT_FALSE(mixer.IsAlive(ids[1]));
  EXPECT_TRUE(mixer.IsAlive(ids[2]));
}

TEST(VoiceMixer, AnOwnerOverItsLimitRestartsItsOwnOldestVoice) {
  VoiceMixer mixer(32);
  // Owner 2 is a different owner, so the limit set for owner 7 below must leave this voice alone.
  VoiceStart other = Start(Level(1000, 100));
  other.owner = 2;
  const VoiceId otherId = mixer.Play(other);
  VoiceStart start = Start(Level(1000, 100));
  start.owner = 7;
  start.maxPerOwner = 2;
  const VoiceId a = mixer.Play(start);
  const VoiceId b = mixer.Play(start);
  // Owner 7's third start goes over its maximum of 2, so its oldest voice, a, is restarted; the
  // total stays at three.
  const VoiceId c = mixer.Play(start);
  EXPECT_FALSE(mixer.IsAlive(a));
  EXPECT_TRUE(mixer.IsAlive(b));
  EXPECT_TRUE(mixer.IsAlive(c));
  EXPECT_TRUE(mixer.IsAlive(otherId));
  EXPECT_EQ(mixer.AliveVoices(), 3u);
}

TEST(VoiceMixer, AGentleStopFadesOverTheVoiceFadeLength) {
  struct Case {
    uint32_t fadeFrames;
    bool immediate;
    uint32_t sounding;
  } cases[] = {{100, false, 100}, {100, true, 0}, {0, false, 0}, {300, false, 256}};
  for (const Case& c : cases) {
    VoiceMixer mixer(4);
    VoiceStart start = Start(Level(64, 10000), true);
    start.fadeFrames = c.fadeFrames;
    const VoiceId id = mixer.Play(start);
    // Playing 16 frames first means the stop arrives while the looped sample is partway through.
    Period(mixer, 16);
    mixer.Stop(id, c.immediate);
    const std::vector<int> out = Period(mixer, 256);
    uint32_t sounding = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      if (out[i] != 0) ++sounding;
      if (i > 0 && out[i] != 0) {
        EXPECT_LT(out[i], out[i - 1]) << "fades down at " << i;
      }
    }
    EXPECT_EQ(sounding, c.sounding) << c.fadeFrames;
    if (c.sounding) {
      // The fade begins at the voice's full level, not one step below it.
      EXPECT_EQ(out[0], 10000);
    }
    EXPECT_EQ(mixer.IsAlive(id), c.fadeFrames > 256 && !c.immediate);
  }
}

TEST(VoiceMixer, ClippingSaturatesOnTheOutput) {
  platform::AudioOutput output;
  VoiceMixer mixer(32);
  output.AddStream(&mixer);
  // Four stereo voices at 30000 sum to 120000, which is past the int16 range, so MixInto must
  // clamp every value to 32767.
  for (int i = 0; i < 4; ++i) mixer.Play(Start(Level(512, 30000, 2), true));
  std::vector<int16_t> out(256 * 2);
  output.MixInto(out.data(), 256);
  for (int16_t v : out) EXPECT_EQ(v, 32767);
  auto low = Level(512, -30000, 2);
  // Stopping the positive voices first keeps them from cancelling the negative ones, so the sum
  // reaches -120000 and clamps to -32768.
  mixer.StopAll();
  for (int i = 0; i < 4; ++i) mixer.Play(Start(low, true));
  output.MixInto(out.data(), 256);
  for (int16_t v : out) EXPECT_EQ(v, -32768);
}

TEST(VoiceMixer, StereoKeepsItsSidesAndMonoFeedsBoth) {
  VoiceMixer mixer(4);
  auto stereo = std::make_shared<PcmSample>();
  stereo->channels = 2;
  stereo->samples = {1000, -2000, 1000, -2000};
  mixer.Play(Start(stereo));
  mixer.Play(Start(Level(2, 300)));
  std::vector<float> out(4, 0.0f);
  mixer.Render(out.data(), 2);
  // The left side is 1000 from the stereo sample plus 300 from the mono one, giving 1300; the
  // right side is -2000 + 300 = -1700.
  EXPECT_EQ(std::lround(out[0] * 32768), 1300);
  EXPECT_EQ(std::lround(out[1] * 32768), -1700);
}

TEST(VoiceMixer, EmptyOrMissingSamplesStartNothing) {
  VoiceMixer mixer(4);
  // A null sample and a sample with no frames both return id 0 and take no voice.
  EXPECT_EQ(mixer.Play(Start(nullptr)), 0u);
  EXPECT_EQ(mixer.Play(Start(std::make_shared<PcmSample>())), 0u);
  EXPECT_EQ(mixer.AliveVoices(), 0u);
}

}  // namespace
