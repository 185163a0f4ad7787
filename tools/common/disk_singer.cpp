/*
 * Drives a microphone pipe from a clocked thread and reads back the game's speaker file.
 * SyntheticSinger's thread opens the pipe, then writes 10 ms chunks whose samples are stamped with
 * wall times; once SetSongStart gives a nonzero start, each sample's song time picks its note from
 * the list ReadSungNotes builds. SpeakerWatch rereads the speaker file from where its last call
 * stopped and maps positions before the file's end to wall times, giving a loud-stretch start a
 * caller can pass to SetSongStart.
 */
#include "disk_singer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "content/song_track.h"

namespace disk_singer {

namespace {

using Seconds = std::chrono::duration<double>;

constexpr int kChunk = 441;            // samples a write: 10 ms
// 4096 bytes hold 2048 samples, about 46 ms at 44100 Hz.
constexpr int kPipeBytes = 4096;       // a short pipe: at most ~50 ms between voice and microphone
constexpr double kCatchUpLimit = 0.1;  // seconds behind after which the clock is taken afresh
// Their sum, 0.42, is the voice's peak, about 13760 on the int16 scale, so it never clips.
constexpr double kFundamental = 0.3, kSecond = 0.08, kThird = 0.04;  // the voice's harmonics (full scale)

}  // namespace

double Now() { return Seconds(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::vector<SungNote> ReadSungNotes(const std::string& path) {
  std::vector<SungNote> notes;
  std::ifstream file(path);
  if (!file.is_open()) return notes;
  std::stringstream text;
  text << file.rdbuf();
  SongTrack track;
  if (!LoadSongTrackFromText(text.str(), path, track)) return notes;
  // Pages are flattened in file order without sorting; NoteAt returns its first match, so order
  // only decides which of two overlapping notes is sung.
  for (const SongPage& page : track.pages)
    for (const SongNote& note : page.notes)
      if (note.midi_note != kMarkerNote) notes.push_back({note.midi_note, note.start, note.end});
  return notes;
}

SyntheticSinger::SyntheticSinger(std::string pipePath, std::vector<SungNote> notes)
    : pipePath_(std::move(pipePath)), notes_(std::move(notes)) {
  // The thread starts in the body, after pipePath_ and notes_ are set, because Run reads them at
  // once.
  thread_ = std::thread([this] { Run(); });
}

SyntheticSinger::~SyntheticSinger() {
  // Run checks stop_ at the top of each pass, so join waits about one sleep of at most 10 ms.
  stop_ = true;
  thread_.join();
}

void SyntheticSinger::Run() {
  int fd = -1;
  double phase = 0.0;
  double next = Now();
  int lastNote = -1;
  std::vector<int16_t> chunk(kChunk);
  uint64_t written = 0;  // samples since the singer started (the clock of the samples)
  const double begun = Now();
  while (!stop_) {
    if (fd < 0) {
      // The reader side may not be open yet: a writer may not block here.
      fd = open(pipePath_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // While no reader exists the sample clock follows the wall clock, so the first chunk
        // written carries the current wall time.
        written = static_cast<uint64_t>((Now() - begun) * kSampleRate);
        continue;
      }
      opened_ = true;
      fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
    }
    const double now = Now();
    if (now < next) {
      std::this_thread::sleep_for(Seconds(next - now));
      continue;
    }
    // Each chunk is due 10 ms after the previous one on the schedule, not after the write, so
    // sleep overruns do not add up.
    next += kChunk / double(kSampleRate);
    if (next < now - kCatchUpLimit) next = now;  // held up: no burst to catch up
    // Read once per chunk so every sample in it uses the same start.
    const double start = songStart_.load();
    for (int i = 0; i < kChunk; ++i) {
      const double wall = begun + double(written + i) / kSampleRate;
      double sample = 0.0;
      if (start > 0.0) {
        if (const SungNote* note = NoteAt(wall - start)) {
          const int index = int(note - notes_.data());
          // Counts each note once, on its first sample.
          if (index != lastNote) {
            lastNote = index;
            ++notesSung_;
          }
          const double hz = 440.0 * std::pow(2.0, (note->midi - 69) / 12.0);
          // The phase runs on across notes, so a pitch change does not jump the waveform; midi 69
          // gives 440 Hz.
          phase += 2.0 * M_PI * hz / kSampleRate;
          sample = kFundamental * std::sin(phase) + kSecond * std::sin(2 * phase) + kThird * std::sin(3 * phase);
        }
      }
      chunk[i] = static_cast<int16_t>(sample * 32767.0);
    }
    written += kChunk;
    const ssize_t n = write(fd, chunk.data(), chunk.size() * sizeof(int16_t));
    // Writing to a pipe with no reader fails with EPIPE; the next pass reopens it.
    if (n < 0 && errno == EPIPE) {  // the game closed its microphone
      close(fd);
      fd = -1;
    }
    // EAGAIN: the game reads slower than the clock; the chunk is dropped.
  }
  if (fd >= 0) close(fd);
}

const SungNote* SyntheticSinger::NoteAt(double songTime) const {
  for (const SungNote& note : notes_)
    if (songTime >= note.start && songTime < note.end) return &note;
  return nullptr;
}

double SpeakerWatch::TakeStarvedSeconds() {
  // Example: 4410 starved frames give 0.1 s, and the count restarts from zero.
  const double seconds = double(starved_) / kSampleRate;
  starved_ = 0;
  return seconds;
}

double SpeakerWatch::FindLoudStretch(double after, double hold) {
  std::ifstream file(path_, std::ios::binary);
  if (!file) return 0.0;
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  // Taken right after the size is measured, so the last frame read counts as played at this wall
  // time.
  const double readAt = Now();
  const std::streamoff frameBytes = sizeof(int16_t) * kSpeakerChannels;
  const int64_t frames = size / frameBytes;
  if (frames <= read_) return 0.0;
  file.seekg(read_ * frameBytes);
  std::vector<int16_t> samples(size_t(frames - read_) * kSpeakerChannels);
  file.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(int16_t)));
  const int64_t first = read_;
  read_ = frames;
  for (size_t i = 0; i + kSpeakerChannels <= samples.size(); i += kSpeakerChannels) {
    bool zero = true;
    for (int c = 0; c < kSpeakerChannels; ++c) zero = zero && samples[i + size_t(c)] == 0;
    // zeroRun_ persists across calls; a run counts only on reaching 64 frames, then all 64 at once
    // and each frame after: 100 zero frames add 100, 63 add none.
    zeroRun_ = zero ? zeroRun_ + 1 : 0;
    if (zeroRun_ == kStarvedRun) starved_ += kStarvedRun;
    if (zeroRun_ > kStarvedRun) ++starved_;
  }
  // Loudness over 10 ms windows.
  constexpr int kWindow = kSampleRate / 100;
  // Windows are 441 frames counted from this read's first frame; only whole windows inside the
  // read are examined.
  for (size_t i = 0; i + kWindow * kSpeakerChannels <= samples.size(); i += kWindow * kSpeakerChannels) {
    const int64_t frame = first + int64_t(i / kSpeakerChannels);
    // Example: a frame 44100 frames before the file's end maps to one second before readAt.
    const double wall = readAt - double(frames - frame) / kSampleRate;
    int peak = 0;
    for (size_t k = i; k < i + kWindow * kSpeakerChannels; ++k) peak = std::max(peak, std::abs(int(samples[k])));
    const bool loud = peak > kQuietLevel * 32767.0 && wall > after;
    if (!loud) {
      loudSince_ = 0.0;
      continue;
    }
    // loudSince_ persists across calls, so a stretch may begin in one read and be confirmed in a
    // later one; any quiet window clears it.
    if (loudSince_ == 0.0) loudSince_ = wall;
    if (wall - loudSince_ >= hold) return loudSince_;
  }
  return 0.0;
}

}  // namespace disk_singer
