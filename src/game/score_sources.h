// What the scoring session reads from the rest of the game, as interfaces, so
// a whole song can be scored with no device, no files and no real time.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "content/song_track.h"

// The song clock: the music video's play position.
class SongClock {
 public:
  virtual ~SongClock() = default;
  // False when there is no video or it cannot be played (missing file, no
  // decoder); the session then keeps time from the frame delta.
  virtual bool IsAvailable() const = 0;
  // Seconds; -1 before the first frame, 1,000,000 after the last.
  virtual double GetTime() = 0;
  // The same play position as the music's sound is played: it runs on evenly
  // where GetTime steps by whole pictures. Negative when the clock has no
  // sound of its own (GetTime then stands for it).
  virtual double GetSoundTime() { return -1.0; }
};

// Seconds of the frame just ended.
class FrameTimer {
 public:
  virtual ~FrameTimer() = default;
  virtual float GetFrameDelta() = 0;
};

// One player's pitch chain.
class PitchSource {
 public:
  virtual ~PitchSource() = default;
  // Once per frame with the frequency of the note to be sung (440 Hz without).
  virtual void Update(float targetHz) = 0;
  // The frequency found this frame, in Hz.
  virtual float GetLastFrequency() const = 0;
  // That frequency as a fractional MIDI note; 0 when none.
  virtual float GetMidiNote() const = 0;
  // A source over captured sound gives the frame's blocks one by one, so each
  // is judged at its own song time: TakeBlocks takes every block captured
  // since the last frame (oldest first) and returns how many; AnalyseBlock
  // runs them in order, each with the frequency of the note at its own time,
  // after which GetLastFrequency and GetMidiNote are that block's;
  // FinishFrame ends the frame. A source that takes no blocks gives one pitch
  // a frame through Update instead.
  virtual unsigned TakeBlocks() { return 0; }
  virtual float GetBlockSeconds(unsigned) const { return 0.0f; }
  virtual void AnalyseBlock(unsigned, float) {}
  virtual void FinishFrame() {}
};

using PitchSourceFactory = std::function<std::unique_ptr<PitchSource>(int player)>;

// The points a whole song gives a player who sings every note, unless a
// settings file says otherwise.
constexpr unsigned kDefaultScoreTotal = 1000000;  // points

// Values of a settings file; a file sets only the keys it holds.
struct ScoreSettings {
  float lenience = 0.0f;  // semitones
  unsigned scoreTotal = kDefaultScoreTotal;
  float damping = 1.0f;
  int multiplierLevel[3] = {0, 0, 0};  // page percentages for 2x, 3x and 4x
  int pagesForMultiplier[3] = {0, 0, 0};
};

class ScoreSettingsReader {
 public:
  virtual ~ScoreSettingsReader() = default;
  // Reads the table "settings" of the file over values; false when the file or
  // the table is missing (values unchanged).
  virtual bool Read(const std::string& path, ScoreSettings& values) = 0;
};

// Fills track with the note track of the file; false when it cannot be read.
using TrackLoader = std::function<bool(const std::string& path, SongTrack& track)>;
