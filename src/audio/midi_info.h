// The equal-tempered note table for MIDI notes 21 (A0, 27.5 Hz) to 126 (F#8).
// Octave numbers change at A, not at C: note 60 is C3, note 57 is A3.
// Read-only after Init; main thread.
#pragma once

#include <cstdint>

class MidiInfo {
 public:
  static constexpr unsigned kFirstNote = 21;
  static constexpr unsigned kLastNote = 126;
  static constexpr unsigned kNoteCount = kLastNote - kFirstNote + 1;  // 106

  struct Note {
    char name[4];  // "A0", "F#3": at most three characters
    uint32_t midi;
    float hz;
  };

  void Init();  // idempotent
  void Shutdown();
  bool IsInitialised() const { return initialised_; }

  // The table's frequency for 21..126; any other note gets the same formula
  // computed directly, never a read outside the table.
  float GetNoteFrequency(unsigned note) const;
  const char* GetNoteName(unsigned note) const;  // "" outside the table
  // The note whose interval [f(n), f(n+1)] holds hz; 21 below the table.
  unsigned FindNote(float hz) const;
  // hz as a fractional note rounded up to the next tenth of a semitone. 0 (no
  // usable pitch) for a frequency that is not finite or lies above the table.
  float FrequencyToNote(float hz) const;

  float LowestFrequency() const { return notes_[0].hz; }
  float HighestFrequency() const { return notes_[kNoteCount - 1].hz; }

 private:
  void EnsureInit() const;
  Note notes_[kNoteCount] = {};
  bool initialised_ = false;
};

// Created on first use, destroyed at exit; initialised on first use as well.
MidiInfo& GetMidiInfo();
