// The real SDL capture path, headless: SDL's disk driver reads a generated tone
// file as the microphone and writes the output device's sound to another file.
#include <gtest/gtest.h>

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

TEST(RealCapture, AToneThroughTheDiskDriverReadsAsItsNoteAndIsMonitored) {
  testing_support::TempDir dir;
  testing_support::SetEnv("XDG_DATA_HOME", dir.path());
  const std::string in = dir.File("voice.raw");
  const std::string out = dir.File("speakers.raw");
  const double hz = 261.6256;  // MIDI 60
  ASSERT_TRUE(WriteTone(in, hz, 4.0, 0.3));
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

  std::vector<float> notes;
  {
    PitchAnalyser analyser(0);
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      const auto now = std::chrono::steady_clock::now();
      const float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      analyser.UpdateWithDelta(440.0f, dt);
      if (now - start > std::chrono::milliseconds(400)) notes.push_back(analyser.GetMidiNote());
    }
  }
  Audio::StopMicMonitoring();
  Audio::DestroyMicFactory();
  Audio::SetCaptureBackend(nullptr);
  platform::CloseAudioOutputDevice();

  // Real thread timing: most frames, not every one.
  ASSERT_GT(notes.size(), 30u);
  size_t good = 0;
  for (float n : notes) good += std::fabs(n - 60.0f) <= 0.5f;
  EXPECT_GE(good * 10, notes.size() * 8) << good << " of " << notes.size();

  // The monitored voice came out of the output device at the tone's pitch.
  const std::vector<int16_t> speakers = ReadSamples(out);
  ASSERT_GT(speakers.size(), 44100u);
  size_t loud = 0, crossings = 0, first = 0, last = 0;
  int previous = 0;
  for (size_t i = 0; i < speakers.size(); i += 2) {  // left channel
    const int s = speakers[i];
    if (std::abs(s) > 50) ++loud;
    const int sign = s > 50 ? 1 : (s < -50 ? -1 : 0);
    if (sign != 0 && previous != 0 && sign != previous) {
      if (crossings == 0) first = i / 2;
      last = i / 2;
      ++crossings;
    }
    if (sign != 0) previous = sign;
  }
  ASSERT_GT(loud, 4410u) << "no monitored sound in the output";
  const double heard = (crossings - 1) / 2.0 / ((last - first) / 44100.0);
  std::printf("%zu of %zu frames within half a semitone; output heard at %.1f Hz\n", good, notes.size(), heard);
  EXPECT_NEAR(heard, hz, hz * 0.05);
}

TEST(RealCapture, ARefreshWhileCapturingReopensTheMicrophoneByName) {
  testing_support::TempDir dir;
  testing_support::SetEnv("XDG_DATA_HOME", dir.path());
  const std::string in = dir.File("voice.raw");
  ASSERT_TRUE(WriteTone(in, 440.0, 6.0, 0.3));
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
    const auto start = std::chrono::steady_clock::now();
    bool refreshed = false;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1600)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      const auto elapsed = std::chrono::steady_clock::now() - start;
      if (!refreshed && elapsed > std::chrono::milliseconds(400)) {
        // The option screens' refresh: the list is rebuilt and both devices
        // closed on another thread; the capture thread's updates reopen them.
        Audio::StartMicRefreshThread();
        refreshed = true;
      }
      analyser.UpdateWithDelta(440.0f, 1.0f / 60.0f);
      if (elapsed > std::chrono::milliseconds(1100)) notes.push_back(analyser.GetMidiNote());
    }
    for (int i = 0; i < 200 && !Audio::IsMicRefreshDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(Audio::IsMicRefreshDone());
  }
  EXPECT_TRUE(Audio::GetMicDevice(0).IsOpen());
  EXPECT_EQ(Audio::GetMicDevice(0).GetName(), name);
  Audio::StopMicMonitoring();
  Audio::DestroyMicFactory();
  Audio::SetCaptureBackend(nullptr);

  ASSERT_GT(notes.size(), 15u);
  size_t good = 0;
  for (float n : notes) good += std::fabs(n - 69.0f) <= 0.5f;
  EXPECT_GE(good * 10, notes.size() * 8) << good << " of " << notes.size();
}

}  // namespace
