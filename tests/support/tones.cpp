/*
 * Converts between MIDI notes and hertz in equal temperament about A4, and builds test recordings
 * as float samples: a plain sine, or a voice singing a list of notes. Pcm16 then turns either into
 * clipped 16-bit samples.
 */
#include "support/tones.h"

#include <algorithm>
#include <cmath>

namespace testing_support {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

// Every 12 semitones doubles the frequency: MIDI 81 gives 440 × 2^(12/12) = 880 Hz, and
// MidiOfHz(880) gives 69 + 12 × log2(2) = 81.
double HzOfMidi(double midi) { return kA4Hz * std::pow(2.0, (midi - kA4Midi) / 12.0); }

double MidiOfHz(double hz) { return kA4Midi + 12.0 * std::log2(hz / kA4Hz); }

std::vector<float> SineTone(double hz, double seconds, double amplitude, int rate) {
  std::vector<float> samples(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<float>(amplitude * std::sin(kTwoPi * hz * static_cast<double>(i) / rate));
  return samples;
}

std::vector<float> Sing(const std::vector<SungNote>& notes, double seconds, const Voice& voice, int rate) {
  std::vector<float> samples(static_cast<size_t>(seconds * rate), 0.0f);
  // The fundamental gets whatever share the second harmonic does not, so the two shares sum to
  // one.
  const double fundamental = 1.0 - voice.secondHarmonic;
  for (const SungNote& note : notes) {
    const double hz = HzOfMidi(note.midi + voice.shift);
    // With a fade the note sounds only between from and to: a note from 1.0 to 2.0 s with fade 0.1
    // starts at 1.1 s, is at full level from 1.2 to 1.8 s, and is silent again by 1.9 s.
    const double from = note.start + voice.fade;
    const double to = note.end - voice.fade;
    const double phaseStart = voice.fade > 0.0 ? from : 0.0;
    // Notes running past the recording are cut at its length, and a later note overwrites, not
    // adds to, any samples it shares with an earlier one.
    const size_t last = std::min(samples.size(), static_cast<size_t>(std::max(0.0, to * rate)));
    for (size_t i = static_cast<size_t>(std::max(0.0, from * rate)); i < last; ++i) {
      const double t = static_cast<double>(i) / rate;
      const double envelope = voice.fade > 0.0 ? std::min({1.0, (t - from) / voice.fade, (to - t) / voice.fade}) : 1.0;
      const double phase = kTwoPi * hz * (t - phaseStart);
      samples[i] = static_cast<float>(voice.amplitude * envelope *
                                      (fundamental * std::sin(phase) + voice.secondHarmonic * std::sin(2.0 * phase)));
    }
  }
  return samples;
}

std::vector<int16_t> Pcm16(const std::vector<float>& samples) {
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
  return pcm;
}

}  // namespace testing_support
