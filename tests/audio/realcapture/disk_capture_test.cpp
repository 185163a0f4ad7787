// The real SDL capture path, headless: SDL's disk driver reads a generated tone
// file as the microphone and writes the output device's sound to another file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "audio/capture_devices.h"
#include "audio/fourier.h"
#include "audio/mic_device.h"
#include "audio/mic_factory.h"
#include "audio/mic_monitor.h"
#include "audio/midi_info.h"
#include "audio/pitch_analyser.h"
#include "platform/audio_output.h"
#include "platform/capture.h"
#include "support/temp_dir.h"
#include "support/tones.h"

// SDL keeps a per-thread error buffer that it never frees for threads it did
// not start (the microphone threads); that is SDL's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\n"; }

namespace {

bool WriteTone(const std::string& path, double hz, double seconds, double amplitude) {
  const std::vector<float> tone = testing_support::SineTone(hz, seconds, amplitude);
  std::vector<int16_t> samples(tone.size());
  for (size_t i = 0; i < tone.size(); ++i) samples[i] = static_cast<int16_t>(tone[i] * 32767.0f);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fwrite(samples.data(), 2, samples.size(), f);
  return std::fclose(f) == 0;
}

std::vector<int16_t> ReadSamples(const std::string& path) {
  std::vector<int16_t> samples;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return samples;
  int16_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 2, 4096, f)) > 0) samples.insert(samples.end(), buffer, buffer + n);
  std::fclose(f);
  return samples;
}

// The driver's threads run when the machine lets them, so the tests wait for
// sound heard, not for time or frames: the pitch is read once this much of
// the tone was heard, on frames that brought new sound, until this many.
constexpr double kSettleSeconds = 0.4;
constexpr size_t kNotesRead = 40;
// Long enough that no run reaches its end, however the frames fall.
constexpr double kToneSeconds = 12.0;
constexpr auto kGiveUp = std::chrono::seconds(30);

// One frame of the analyser as the song screen makes it: every block captured
// since the frame before, in order. The seconds of sound they held.
double AnalyseFrame(PitchAnalyser& analyser, float targetHz) {
  std::this_thread::sleep_for(std::chrono::milliseconds(16));
  const unsigned count = analyser.TakeBlocks();
  double seconds = 0.0;
  for (unsigned i = 0; i < count; ++i) {
    seconds += analyser.GetTakenSeconds(i);
    analyser.AnalyseTaken(i, targetHz);
  }
  analyser.FinishFrame();
  return seconds;
}

// The frequency of a tone in one channel of interleaved 16-bit frames, from
// the median time between its zero crossings, so the gaps of a monitor that
// ran short for a moment do not pull it down.
double HeardFrequency(const std::vector<int16_t>& frames, int channels, int rate) {
  std::vector<size_t> halfPeriods;
  size_t lastCrossing = 0;
  int previous = 0;
  for (size_t i = 0; i < frames.size() / channels; ++i) {
    const int s = frames[i * channels];
    const int sign = s > 50 ? 1 : (s < -50 ? -1 : 0);
    if (sign != 0 && previous != 0 && sign != previous) {
      if (lastCrossing != 0) halfPeriods.push_back(i - lastCrossing);
      lastCrossing = i;
    }
    if (sign != 0) previous = sign;
  }
  if (halfPeriods.empty()) return 0.0;
  std::nth_element(halfPeriods.begin(), halfPeriods.begin() + halfPeriods.size() / 2, halfPeriods.end());
  return rate / (2.0 * static_cast<double>(halfPeriods[halfPeriods.size() / 2]));
}

TEST(RealCapture, AToneThroughTheDiskDriverReadsAsItsNoteAndIsMonitored) {
  testing_support::TempDir dir;
  testing_support::SetEnv("XDG_DATA_HOME", dir.path());
  const std::string in = dir.File("voice.raw");
  const std::string out = dir.File("speakers.raw");
  const double hz = 261.6256;  // MIDI 60
  ASSERT_TRUE(WriteTone(in, hz, kToneSeconds, 0.3));
  testing_support::SetEnv("SDL_AUDIODRIVER", "disk");
  testing_support::SetEnv("SDL_DISKAUDIOFILEIN", in);
  testing_support::SetEnv("SDL_DISKAUDIOFILE", out);

  ASSERT_EQ(platform::OpenAudioOutputDevice(), platform::AudioDeviceOpenResult::Ok);
  GetFourier().Init();
  GetMidiInfo().Init();
  Audio::InitMicMutex();
  Audio::SetCaptureBackend(&platform::SdlCaptureBackend());
  Audio::CreateMicFactory();
  ASSERT_GE(Audio::GetCaptureDeviceCount(), 1);
  ASSERT_TRUE(Audio::GetMicDevice(0).IsOpen());
  Audio::StartMicMonitoring(1);
  Audio::SetMicMonitorVolume(0, 1.0f);

  // At least this much of the tone heard, so the monitor has played a good
  // part of it when the output is read.
  constexpr double kHeardAtLeast = 1.5;  // seconds
  std::vector<float> notes;
  double heard = 0.0;
  {
    PitchAnalyser analyser(0);
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    while ((notes.size() < kNotesRead || heard < kHeardAtLeast) && std::chrono::steady_clock::now() < giveUp) {
      const double got = AnalyseFrame(analyser, 440.0f);
      heard += got;
      if (got > 0.0 && heard > kSettleSeconds) notes.push_back(analyser.GetMidiNote());
    }
  }
  Audio::StopMicMonitoring();
  Audio::DestroyMicFactory();
  Audio::SetCaptureBackend(nullptr);
  platform::CloseAudioOutputDevice();

  ASSERT_GE(notes.size(), kNotesRead) << heard << " s of the microphone heard";
  size_t good = 0;
  for (float n : notes) good += std::fabs(n - 60.0f) <= 0.5f;
  EXPECT_GE(good * 10, notes.size() * 8) << good << " of " << notes.size();

  // The monitored voice came out of the output device at the tone's pitch.
  const std::vector<int16_t> speakers = ReadSamples(out);
  ASSERT_GT(speakers.size(), 44100u);
  size_t loud = 0;
  for (size_t i = 0; i < speakers.size(); i += 2) loud += std::abs(speakers[i]) > 50;  // left channel
  ASSERT_GT(loud, 4410u) << "no monitored sound in the output";
  const double output = HeardFrequency(speakers, 2, 44100);
  std::printf("%zu of %zu frames within half a semitone; output heard at %.1f Hz\n", good, notes.size(), output);
  EXPECT_NEAR(output, hz, hz * 0.05);
}

TEST(RealCapture, ARefreshWhileCapturingReopensTheMicrophoneByName) {
  testing_support::TempDir dir;
  testing_support::SetEnv("XDG_DATA_HOME", dir.path());
  const std::string in = dir.File("voice.raw");
  ASSERT_TRUE(WriteTone(in, 440.0, kToneSeconds, 0.3));
  testing_support::SetEnv("SDL_AUDIODRIVER", "disk");
  testing_support::SetEnv("SDL_DISKAUDIOFILEIN", in);
  testing_support::SetEnv("SDL_DISKAUDIOFILE", "/dev/null");

  Audio::InitMicMutex();
  Audio::SetCaptureBackend(&platform::SdlCaptureBackend());
  Audio::CreateMicFactory();
  ASSERT_TRUE(Audio::GetMicDevice(0).IsOpen());
  const std::string name = Audio::GetMicDevice(0).GetName();
  Audio::StartMicMonitoring(1);
  std::vector<float> notes;
  {
    PitchAnalyser analyser(0);
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    auto more = [&] { return std::chrono::steady_clock::now() < giveUp; };
    double heard = 0.0;
    while (heard < kSettleSeconds && more()) heard += AnalyseFrame(analyser, 440.0f);
    EXPECT_GE(heard, kSettleSeconds) << "the microphone was never heard";
    // The option screens' refresh: the list is rebuilt and both devices
    // closed on another thread; the capture thread's updates reopen them.
    Audio::StartMicRefreshThread();
    while (!Audio::IsMicRefreshDone() && more()) heard += AnalyseFrame(analyser, 440.0f);
    EXPECT_TRUE(Audio::IsMicRefreshDone());
    // The reopened microphone's pitch, once its sound has settled.
    const double reopened = heard;
    while (notes.size() < kNotesRead && more()) {
      const double got = AnalyseFrame(analyser, 440.0f);
      heard += got;
      if (got > 0.0 && heard > reopened + kSettleSeconds) notes.push_back(analyser.GetMidiNote());
    }
  }
  EXPECT_TRUE(Audio::GetMicDevice(0).IsOpen());
  EXPECT_EQ(Audio::GetMicDevice(0).GetName(), name);
  Audio::StopMicMonitoring();
  Audio::DestroyMicFactory();
  Audio::SetCaptureBackend(nullptr);

  ASSERT_GE(notes.size(), kNotesRead) << "the reopened microphone was not heard";
  size_t good = 0;
  for (float n : notes) good += std::fabs(n - 69.0f) <= 0.5f;
  EXPECT_GE(good * 10, notes.size() * 8) << good << " of " << notes.size();
}

}  // namespace
