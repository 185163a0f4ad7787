// The disk-capture singer: a synthetic voice that sings a song's note track
// into a pipe that SDL's disk audio driver reads as the microphone
// (SDL_AUDIODRIVER=disk, SDL_DISKAUDIOFILEIN=<the pipe>; the device name is
// the file name). It takes the song's start from the game's own sound: the
// disk driver writes the speakers to a file (SDL_DISKAUDIOFILE) at the pace
// it plays them, and a song's sound track starts at song time 0 and does not
// fall silent until it ends. Used by the road test and by lyrvan-shots.
//
// The singer runs a thread of its own; the speaker watch is read by one
// thread at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace disk_singer {

constexpr int kSampleRate = 44100;    // the microphones' and the speakers' rate
constexpr int kSpeakerChannels = 2;   // the speakers' file is interleaved stereo
constexpr double kQuietLevel = 0.01;  // below this share of full scale the speakers are quiet

// Seconds on the steady clock.
double Now();

// A sung note of the song, in song seconds.
struct SungNote {
  int midi = 0;
  double start = 0.0, end = 0.0;
};

// The sung notes of a note track file (markers left out); empty when the file
// cannot be read or holds none.
std::vector<SungNote> ReadSungNotes(const std::string& path);

// Writes 16-bit mono samples at 44100 Hz into the pipe, in step with the wall
// clock (what the pipe cannot take at once is dropped, so the voice never
// lags): silence until the song's start is set, then the notes as a voice
// with a few harmonics. The game may close and reopen its microphone (it lists
// them afresh when a song starts): the singer then opens the pipe again.
class SyntheticSinger {
 public:
  SyntheticSinger(std::string pipePath, std::vector<SungNote> notes);
  ~SyntheticSinger();
  SyntheticSinger(const SyntheticSinger&) = delete;
  SyntheticSinger& operator=(const SyntheticSinger&) = delete;

  // Song time 0 falls on this wall time (Now()); 0 falls silent again.
  void SetSongStart(double wall) { songStart_ = wall; }
  // Notes sung so far.
  int NotesSung() const { return notesSung_; }
  bool EverOpened() const { return opened_; }

 private:
  void Run();
  const SungNote* NoteAt(double songTime) const;

  std::string pipePath_;
  std::vector<SungNote> notes_;
  std::atomic<double> songStart_{0.0};
  std::atomic<bool> stop_{false};
  std::atomic<int> notesSung_{0};
  std::atomic<bool> opened_{false};
  std::thread thread_;
};

// Watches the speakers' file: the wall time at which the sound became loud
// and stayed so for `hold` seconds, counting only sound after `after` (wall).
// A sample k samples before the file's end was played about k / 44100 s ago.
class SpeakerWatch {
 public:
  explicit SpeakerWatch(std::string path) : path_(std::move(path)) {}

  // Reads what was written since the last call; the wall time of the start of
  // the first loud stretch of `hold` seconds after `after`, or 0.
  double FindLoudStretch(double after, double hold);
  // Seconds of starved sound read so far and not yet taken: a song whose
  // movie sound runs dry plays digital silence, and its clock stops, so a
  // singer following the song waits as long. The song's own sound never holds
  // a run of exact zeros this long.
  double TakeStarvedSeconds();
  static constexpr int64_t kStarvedRun = 64;  // frames

 private:
  std::string path_;
  int64_t read_ = 0;  // frames read so far
  double loudSince_ = 0.0;
  int64_t zeroRun_ = 0;
  int64_t starved_ = 0;  // frames
};

}  // namespace disk_singer
