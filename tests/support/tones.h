// Tones and a synthetic singer for tests and benchmarks of the pitch and
// scoring chains: equal temperament on A4 = 440 Hz (MIDI 69), sine tones, and
// a voice that sings a list of notes.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

constexpr double kA4Hz = 440.0;
constexpr double kA4Midi = 69.0;
constexpr int kToneRate = 44100;  // samples per second

// The frequency of a (fractional) MIDI note, and back.
double HzOfMidi(double midi);
double MidiOfHz(double hz);

// hz for the given seconds, peak amplitude (of 1.0 full scale).
std::vector<float> SineTone(double hz, double seconds, double amplitude, int rate = kToneRate);

// A note to sing: seconds from the recording's start, and its pitch.
struct SungNote {
  double start = 0.0;
  double end = 0.0;
  double midi = 0.0;
};

// How the voice sounds. With a fade, each note sounds from fade after its start
// to fade before its end, rising and falling over fade, its phase starting at
// zero; without one, it sounds over the whole note in the recording's phase.
struct Voice {
  double amplitude = 0.5;       // of 1.0 full scale
  double secondHarmonic = 0.0;  // share of the amplitude an octave up
  double fade = 0.0;            // seconds
  double shift = 0.0;           // semitones added to every note
};

// A recording of `seconds` (cut there) in which the voice sings the notes.
std::vector<float> Sing(const std::vector<SungNote>& notes, double seconds, const Voice& voice = {},
                        int rate = kToneRate);

// A recording as 16-bit samples, clipped at full scale.
std::vector<int16_t> Pcm16(const std::vector<float>& samples);

}  // namespace testing_support
