/*
 * Tests platform::AudioOutput, which mixes float sources into interleaved stereo int16 with a
 * per-stream gain, pause flag and frame clock. It also tests AudioQueueStream, a ring of queued
 * frames that counts underruns, and AudioLoopStream, which plays a byte ring from a cursor. Each
 * source fills frames × 2 floats per Render call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio_loop_stream.h"
#include "platform/audio_output.h"

namespace {

using platform::AudioOutput;
using platform::AudioQueueStream;
using platform::AudioStreamSource;

// Renders a constant on both channels and counts how often it was asked.
class ConstantSource : public AudioStreamSource {
 public:
  explicit ConstantSource(float value) : value_(value) {}
  void Render(float* out, uint32_t frames) override {
    // Counting calls lets tests tell whether the mixer asked a paused or removed stream for audio.
    ++calls;
    for (uint32_t i = 0; i < frames * 2; ++i) out[i] = value_;
  }
  int calls = 0;

 private:
  float value_;
};

std::vector<int16_t> Mix(AudioOutput& out, uint32_t frames) {
  // Prefilled with 12345, so any sample the mixer left untouched would stand out.
  std::vector<int16_t> buffer(frames * 2, 12345);
  out.MixInto(buffer.data(), frames);
  return buffer;
}

TEST(AudioMixer, SumsStreamsWithGainAndSaturates) {
  AudioOutput out;
  ConstantSource a(0.25f), b(0.5f);
  const auto ia = out.AddStream(&a);
  const auto ib = out.AddStream(&b);
  ASSERT_NE(ia, 0u);
  ASSERT_NE(ia, ib);
  // 0.25 + 0.5 = 0.75, and 0.75 × 32767 + 0.5 = 24575.75, which truncates to 24575.
  EXPECT_EQ(Mix(out, 4)[0], static_cast<int16_t>(0.75f * 32767.0f + 0.5f));

  out.SetStreamGain(ib, 0.5f);
  // 0.25 + 0.5 × 0.5 = 0.5, and 16383.5 + 0.5 gives 16384.
  EXPECT_EQ(Mix(out, 4)[1], static_cast<int16_t>(0.5f * 32767.0f + 0.5f));

  // Both loud: the sum clips rather than wrapping around.
  out.SetStreamGain(ia, 4.0f);
  out.SetStreamGain(ib, 4.0f);
  // (0.25 + 0.5) × 4 = 3.0, which saturates every sample at 32767.
  for (int16_t s : Mix(out, 4)) EXPECT_EQ(s, 32767);
}

TEST(AudioMixer, GainIsClampedAndBrokenGainIsSilence) {
  AudioOutput out;
  ConstantSource a(0.5f);
  const auto id = out.AddStream(&a);
  struct Case {
    float set;
    float stored;
  } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f}, {9.0f, 4.0f}, {std::nanf(""), 0.0f}};
  for (const Case& c : cases) {
    out.SetStreamGain(id, c.set);
    EXPECT_FLOAT_EQ(out.GetStreamGain(id), c.stored) << c.set;
  }
}

TEST(AudioMixer, PausedStreamIsSilentAndItsClockStands) {
  AudioOutput out;
  ConstantSource a(0.5f);
  const auto id = out.AddStream(&a);
  Mix(out, 100);
  // The clock counts frames rendered. While paused, the source is not called (calls stays 1) and
  // the clock holds at 100; 441 more frames bring it to 541, read as seconds at 44100 Hz.
  EXPECT_EQ(out.GetStreamClock(id), 100u);
  out.SetStreamPaused(id, true);
  EXPECT_TRUE(out.IsStreamPaused(id));
  for (int16_t s : Mix(out, 50)) EXPECT_EQ(s, 0);
  EXPECT_EQ(out.GetStreamClock(id), 100u);
  EXPECT_EQ(a.calls, 1);
  out.SetStreamPaused(id, false);
  Mix(out, 441);
  EXPECT_EQ(out.GetStreamClock(id), 541u);
  EXPECT_NEAR(out.GetStreamSeconds(id), 541.0 / 44100.0, 1e-12);
  out.ResetStreamClock(id);
  EXPECT_EQ(out.GetStreamClock(id), 0u);
}

TEST(AudioMixer, RemovedStreamIsNeverCalledAgain) {
  AudioOutput out;
  ConstantSource a(0.5f), b(0.1f);
  const auto ia = out.AddStream(&a);
  out.AddStream(&b);
  out.RemoveStream(ia);
  Mix(out, 8);
  EXPECT_EQ(a.calls, 0);
  EXPECT_EQ(b.calls, 1);
  EXPECT_EQ(out.StreamCount(), 1u);
  // AddStream returns 0 when it refuses a source, and this test asserts no real stream gets 0.
  EXPECT_EQ(out.GetStreamClock(ia), 0u);  // unknown ids read as nothing
  EXPECT_EQ(out.AddStream(nullptr), 0u);
}

TEST(AudioQueueStream, PlaysWhatWasQueuedThenCountsTheUnderrun) {
  AudioQueueStream q(4);
  const int16_t mono[] = {16384, -16384, 8192, 0, 1};
  // The ring holds four frames, so the fifth sample is refused; each mono sample is written to
  // both channels.
  EXPECT_EQ(q.WriteS16(mono, 5, 1), 4u);  // a full ring refuses the rest
  EXPECT_EQ(q.FreeFrames(), 0u);
  std::vector<float> out(12, 0.0f);
  q.Render(out.data(), 6);
  // Samples are scaled by 1/32768, so 16384 becomes 0.5. Six frames were asked for and four
  // queued, so the last two frames are zero and count as starved.
  const float want[] = {0.5f, 0.5f, -0.5f, -0.5f, 0.25f, 0.25f, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(out[i], want[i]) << i;
  EXPECT_EQ(q.StarvedFrames(), 2u);
  // Wraps around the ring's end.
  const float stereo[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  EXPECT_EQ(q.Write(stereo, 3), 3u);
  q.Render(out.data(), 3);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(out[i], stereo[i]);
  EXPECT_EQ(q.QueuedFrames(), 0u);
}

}  // namespace

namespace {

TEST(AudioLoopStream, PlaysTheRingFromItsCursorLoopingWithItsGain) {
  // Eight bytes with one channel gives four 16-bit samples; the play position is measured in
  // bytes.
  platform::AudioLoopStream ring(8, 1);  // four mono samples
  const int16_t samples[] = {16384, -16384, 8192, 0};
  ring.Write(0, reinterpret_cast<const uint8_t*>(samples), 8);
  std::vector<float> out(12, 0.0f);
  ring.Render(out.data(), 6);
  for (float v : out) EXPECT_EQ(v, 0.0f);  // not playing yet

  ring.SetPlaying(true);
  ring.SetPlayPosition(5);  // rounds down to sample 2
  ring.Render(out.data(), 6);
  // Playback starts at sample 2 and reads samples 2, 3, 0, 1, 2, 3, each copied to both channels,
  // ending at (2 + 6) mod 4 = 0.
  const float want[] = {0.25f, 0.0f, 0.5f, -0.5f, 0.25f, 0.0f};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(out[i * 2], want[i]) << i;
    EXPECT_FLOAT_EQ(out[i * 2 + 1], want[i]) << i;
  }
  EXPECT_EQ(ring.PlayPosition(), 0u);  // six samples on from 2, round a ring of four

  // A write across the end wraps to the start; the gain scales what plays.
  const int16_t two[] = {-32768, 32767};
  // A four-byte write at byte 6 puts -32768 in sample 3 and wraps 32767 into sample 0, which then
  // plays at gain 0.5.
  ring.Write(6, reinterpret_cast<const uint8_t*>(two), 4);
  ring.SetGain(0.5f);
  ring.Render(out.data(), 1);
  EXPECT_FLOAT_EQ(out[0], 32767.0f / 32768.0f * 0.5f);
  ring.Silence();
  ring.Render(out.data(), 4);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], 0.0f);
}

}  // namespace
