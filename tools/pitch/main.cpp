// lyrvan-pitch FILE [--fps N] [--target M]
//
// Runs the game's own pitch chain over a recording and prints one line per frame:
// "frame time hz midi". Each frame hands the chain exactly the next 1/fps s of
// samples with that frame delta; time is the end of the frame's samples in
// seconds; midi is the chain's fractional note with one decimal.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/buffer_mic.h"
#include "audio/fourier.h"
#include "audio/midi_info.h"
#include "audio/pitch_analyser.h"
#include "pcm_file.h"
#include "tool_input.h"

namespace {

const char kUsage[] =
    "usage: lyrvan-pitch FILE [--fps N] [--target MIDI]\n"
    "  FILE: 16-bit PCM WAV at 44100 Hz (mono or stereo), or raw s16le mono 44100 Hz (.raw)\n"
    "  prints one line per frame: frame, time (s), frequency (Hz), MIDI note\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (tool_input::WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string path;
  double fps = 60.0;
  double target = -1.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--fps") == 0 && i + 1 < argc) {
      if (!pitchtool::ParseNumber(argv[++i], &fps) || !(fps >= 1.0 && fps <= 44100.0)) {
        std::fprintf(stderr, "lyrvan-pitch: --fps wants a number from 1 to 44100\n");
        return 2;
      }
    } else if (std::strcmp(argv[i], "--target") == 0 && i + 1 < argc) {
      if (!pitchtool::ParseNumber(argv[++i], &target) || !(target >= 0.0 && target <= 255.0)) {
        std::fprintf(stderr, "lyrvan-pitch: --target wants a MIDI note from 0 to 255\n");
        return 2;
      }
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return Usage();
    } else if (path.empty()) {
      path = argv[i];
    } else {
      return Usage();
    }
  }
  if (path.empty()) return Usage();

  std::vector<int16_t> samples;
  std::string error;
  if (!pitchtool::LoadRecording(path, &samples, &error)) {
    std::fprintf(stderr, "lyrvan-pitch: %s\n", error.c_str());
    return 1;
  }

  GetFourier().Init();
  GetMidiInfo().Init();
  Audio::BufferMicFactory mics;
  Audio::SetMicFactory(&mics);
  const float targetHz = target >= 0.0 ? GetMidiInfo().GetNoteFrequency(static_cast<unsigned>(target + 0.5)) : 440.0f;
  const float dt = static_cast<float>(1.0 / fps);
  {
    PitchAnalyser analyser(0);
    const double perFrame = 44100.0 / fps;
    for (uint64_t frame = 0;; ++frame) {
      // Frame boundaries rounded from the exact rate, so no drift accumulates.
      const size_t begin = static_cast<size_t>(static_cast<double>(frame) * perFrame + 0.5);
      const size_t end = static_cast<size_t>(static_cast<double>(frame + 1) * perFrame + 0.5);
      if (end > samples.size()) break;
      mics.Mic(0).SetBlockS16(samples.data() + begin, static_cast<unsigned>(end - begin));
      analyser.UpdateWithDelta(targetHz, dt);
      std::printf("%llu %.4f %.2f %.1f\n", static_cast<unsigned long long>(frame), static_cast<double>(end) / 44100.0,
                  analyser.GetFrequency(), analyser.GetMidiNote());
    }
  }
  Audio::SetMicFactory(nullptr);
  GetMidiInfo().Shutdown();
  GetFourier().Shutdown();
  return 0;
}
