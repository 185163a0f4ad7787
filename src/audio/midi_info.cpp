#include "audio/midi_info.h"

#include <cmath>
#include <cstdio>

namespace {

// 1/12 in single precision, as the table has always been computed.
constexpr float kTwelfth = 0.083333336f;

float FormulaFrequency(int note) {
  return static_cast<float>(440.0 * std::pow(2.0, static_cast<double>(note - 69) * kTwelfth));
}

// 440 x 2^(semitones/12) for a fractional distance from A4.
float Above440(float semitones) {
  return static_cast<float>(440.0 * std::pow(2.0, static_cast<double>(semitones) / 12.0));
}

const char* const kLetters[12] = {"A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"};

}  // namespace

void MidiInfo::Init() {
  if (initialised_) return;
  for (unsigned n = kFirstNote; n <= kLastNote; ++n) {
    Note& note = notes_[n - kFirstNote];
    note.midi = n;
    note.hz = FormulaFrequency(static_cast<int>(n));
    const unsigned octave = (n - kFirstNote) / 12;
    std::snprintf(note.name, sizeof(note.name), "%s%u", kLetters[(n - kFirstNote) % 12], octave);
  }
  initialised_ = true;
}

void MidiInfo::Shutdown() {
  for (Note& note : notes_) note = Note{};
  initialised_ = false;
}

void MidiInfo::EnsureInit() const {
  if (!initialised_) const_cast<MidiInfo*>(this)->Init();
}

float MidiInfo::GetNoteFrequency(unsigned note) const {
  if (note < kFirstNote || note > kLastNote) {
    // A damaged note track can carry any note number.
    return FormulaFrequency(static_cast<int>(note));
  }
  EnsureInit();
  return notes_[note - kFirstNote].hz;
}

const char* MidiInfo::GetNoteName(unsigned note) const {
  if (note < kFirstNote || note > kLastNote) return "";
  EnsureInit();
  return notes_[note - kFirstNote].name;
}

unsigned MidiInfo::FindNote(float hz) const {
  EnsureInit();
  int lo = 0;
  int hi = static_cast<int>(kNoteCount) - 2;
  int mid = 0;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    if (notes_[mid].hz <= hz && hz <= notes_[mid + 1].hz) return kFirstNote + mid;
    if (notes_[mid].hz < hz) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return kFirstNote + mid;
}

float MidiInfo::FrequencyToNote(float hz) const {
  EnsureInit();
  // Above the table the stepping below would run far (or forever for infinity).
  if (!std::isfinite(hz) || hz > HighestFrequency()) return 0.0f;
  const unsigned n = FindNote(hz);
  const float d = static_cast<float>(static_cast<int>(n) - 69);
  const float fn = notes_[n - kFirstNote].hz;
  const float upper = Above440(d + 0.5f);
  if (hz == upper) return static_cast<float>(n) + 0.5f;
  // Inside the note's interval the bound is met by k = 1.0; the cap only guards
  // against a frequency rounding a hair past the next record.
  constexpr float kMaxStep = 1.25f;
  float k;
  if (hz < upper) {
    if (hz <= fn) return static_cast<float>(n);
    k = 0.1f;
  } else {
    k = 0.6f;
  }
  while (hz > Above440(d + k) && k < kMaxStep) k += 0.1f;
  return static_cast<float>(n) + k;
}

MidiInfo& GetMidiInfo() {
  static MidiInfo info;
  return info;
}
