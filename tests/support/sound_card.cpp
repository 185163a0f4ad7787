#include "support/sound_card.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// The speakers' sound reaches the card through SDL's 4 KB file buffer, the
// 4 KB pipe and the period being mixed, and the song movie's clock counts the
// mixer's pulls and runs on between them: the clock stood 2900 frames (the
// median of a song's frames; 2400 to 3400) ahead of the speakers' frames the
// card took. The voice goes out this far ahead, as a card's microphone is
// heard together with the music the mixer is making; with less, a singer
// meant to be on the beat trailed it by 27 ms and lost the start of every
// note.
constexpr int64_t kSpeakerLead = 2900;
constexpr int kSampleRate = SoundCard::kSampleRate;
constexpr int kSpeakerChannels = SoundCard::kSpeakerChannels;
constexpr double kSongStartLevel = 0.01;       // of full scale: the song's sound has begun
constexpr double kSilenceLevel = 0.001;        // of full scale: below this the speakers are silent
constexpr int kSilenceRun = kSampleRate / 20;  // 50 ms of silence end a stretch of sound
constexpr double kLoudHold = 1.0;              // seconds the song's sound must last
constexpr int kSpeakersPipeBytes = 4096;       // the game's mixer runs little ahead of what is heard
constexpr int kMicBacklogBytes = 2048;         // 23 ms of microphone the game may leave unread
constexpr int kMicPipeBytes = 65536;           // a whole chunk on top of what the game may leave unread
constexpr double kLongestHold = 10.0;          // seconds the music waits for an unread microphone
constexpr int64_t kStarvedRun = 64;            // frames of exact zeros: the song's sound ran dry
constexpr int64_t kLongestChunk = 2048;        // speakers' frames taken at once
constexpr int64_t kLeastChunk = 64;            // fewer due frames wait for more
constexpr auto kIdle = std::chrono::milliseconds(2);

double Now() { return Seconds(Clock::now().time_since_epoch()).count(); }

}  // namespace

SoundCard::SoundCard(std::string speakersPipe, std::string micPipe)
    : speakersPath_(std::move(speakersPipe)), micPath_(std::move(micPipe)) {
  made_ = mkfifo(speakersPath_.c_str(), 0600) == 0 && mkfifo(micPath_.c_str(), 0600) == 0;
  if (made_) speakers_ = open(speakersPath_.c_str(), O_RDONLY | O_NONBLOCK);
  if (speakers_ >= 0) {
    fcntl(speakers_, F_SETPIPE_SZ, kSpeakersPipeBytes);
    thread_ = std::thread([this] { Run(); });
  }
}

SoundCard::~SoundCard() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (speakers_ >= 0) close(speakers_);
}

void SoundCard::SingNextSong(std::vector<int16_t> voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  voice_ = std::move(voice);
  armedAt_ = frames_.load();
  voiceStart_ = -1;
  loudSince_ = -1;
  quietRun_ = 0;
  heardSilence_ = false;
  songFrames_ = 0;
  starvedFrames_ = 0;
  voiceShift_ = 0;
  zeroRun_ = 0;
}

bool SoundCard::SongStarted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return voiceStart_ >= 0;
}

int64_t SoundCard::StarvedFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return starvedFrames_;
}

double SoundCard::VoiceSeconds() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return voiceStart_ < 0 ? -1.0 : static_cast<double>(songFrames_ + kSpeakerLead + voiceShift_) / kSampleRate;
}

void SoundCard::ShiftVoice(int64_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  voiceShift_ += frames;
}

void SoundCard::Run() {
  std::vector<int16_t> speakers;
  std::vector<int16_t> mic;
  int micFd = -1;
  int64_t scheduleStart = 0;  // frames the schedule has let go by
  double heldSince = -1.0;    // when the music began to wait for the microphone
  auto scheduleAt = Clock::now();
  auto lastLook = Clock::now();
  while (!stop_) {
    // Frames due by now at 44100 a second; a card thread held up does not
    // make the game's music race to catch up.
    int64_t due =
        scheduleStart + static_cast<int64_t>(Seconds(Clock::now() - scheduleAt).count() * kSampleRate) - frames_.load();
    if (due > kSampleRate / 10) {
      scheduleStart = frames_.load();
      scheduleAt = Clock::now();
      due = kSampleRate / 100;
    }
    if (due < kLeastChunk) {
      std::this_thread::sleep_for(kIdle);
      continue;
    }
    // While the voice is sung, a game that left more microphone unread than a
    // card lets it (SDL's disk capture yields the processor once a period,
    // and on a loaded machine it can lag by a quarter of a second) holds the
    // music too: the speakers wait until it has caught up, so the voice it
    // hears stays on the music's clock (a machine loaded to 50 on 8 cores
    // left it unread for seconds). A game that stopped reading its microphone
    // altogether (it closed it) is not waited for long.
    const auto look = Clock::now();
    if (micFd >= 0 && VoiceDue() && Backlog(micFd) > kMicBacklogBytes) {
      if (heldSince < 0) {
        heldSince = Now();
        lastLook = look;
      }
      if (Now() - heldSince < kLongestHold) {
        heldMicroseconds_ += std::chrono::duration_cast<std::chrono::microseconds>(look - lastLook).count();
        lastLook = look;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
    } else {
      heldSince = -1.0;
    }
    speakers.resize(size_t(std::min(due, kLongestChunk)) * kSpeakerChannels);
    const ssize_t got = read(speakers_, speakers.data(), speakers.size() * sizeof(int16_t));
    if (got <= 0) {  // nothing yet (or no game yet)
      std::this_thread::sleep_for(kIdle);
      continue;
    }
    // The driver writes whole frames, and the pipe hands them on whole: its
    // size is a multiple of a frame.
    const int64_t count = got / int64_t(sizeof(int16_t) * kSpeakerChannels);
    const int64_t first = frames_.load();
    mic.assign(size_t(count), 0);
    bool singing = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (voiceStart_ < 0) FindSongStart(speakers.data(), first, count);
      singing = voiceStart_ >= 0;
      if (singing) {
        for (int64_t i = 0; i < count; ++i) {
          if (first + i < followFrom_) continue;
          FollowTheSong(speakers.data() + i * kSpeakerChannels);
          const int64_t at = songFrames_ + kSpeakerLead + voiceShift_;
          if (at >= 0 && at < int64_t(voice_.size())) mic[size_t(i)] = voice_[size_t(at)];
        }
      }
    }
    frames_.store(first + count);
    if (micFd < 0) {
      // The game may close and reopen its microphone (it lists them afresh
      // when a song starts): the pipe is opened again then. Until a reader is
      // there, a writer may not block.
      micFd = open(micPath_.c_str(), O_WRONLY | O_NONBLOCK);
      if (micFd >= 0) fcntl(micFd, F_SETPIPE_SZ, kMicPipeBytes);
    }
    if (micFd >= 0) {
      // What the game has not read yet: past the music's wait above, a card
      // overruns rather than let its microphone fall behind the music.
      const ssize_t n = Backlog(micFd) > kMicBacklogBytes ? 0 : write(micFd, mic.data(), mic.size() * sizeof(int16_t));
      if (n < 0 && errno == EPIPE) {
        close(micFd);
        micFd = -1;
      } else if (n <= 0 && singing) {
        dropped_ += count;  // the game did not read its microphone in time
      }
    }
  }
  if (micFd >= 0) close(micFd);
}

int SoundCard::Backlog(int micFd) {
  int unread = 0;
  if (ioctl(micFd, FIONREAD, &unread) != 0) unread = 0;
  return unread;
}

bool SoundCard::VoiceDue() const {
  std::lock_guard<std::mutex> lock(mutex_);
  const int64_t at = songFrames_ + kSpeakerLead + voiceShift_;
  return voiceStart_ >= 0 && at >= 0 && at < int64_t(voice_.size());
}

// The singer sings by the song's sound as it is played, not by the card's
// frames: when the movie's sound runs dry the mixer plays digital silence and
// the song's clock stops, and so does the voice (a voice that went on would be
// early for the rest of the song). The song's own sound never holds a run of
// exact zeros this long.
void SoundCard::FollowTheSong(const int16_t* frame) {
  bool zero = true;
  for (int c = 0; c < kSpeakerChannels; ++c) zero = zero && frame[c] == 0;
  zeroRun_ = zero ? zeroRun_ + 1 : 0;
  const bool voiceLeft = songFrames_ + kSpeakerLead + voiceShift_ < int64_t(voice_.size());
  if (zeroRun_ == kStarvedRun) {
    songFrames_ -= kStarvedRun - 1;  // the run so far was no song either
    if (voiceLeft) starvedFrames_ += kStarvedRun;
  } else if (zeroRun_ < kStarvedRun) {
    ++songFrames_;
  } else if (voiceLeft) {
    ++starvedFrames_;
  }
}

// The speakers' frames first .. first + count: notes where a stretch of sound
// of kLoudHold seconds starts, after the voice was armed.
void SoundCard::FindSongStart(const int16_t* frames, int64_t first, int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    const int64_t at = first + i;
    if (at < armedAt_ || voice_.empty()) continue;
    const int16_t* frame = frames + i * kSpeakerChannels;
    int peak = 0;
    for (int c = 0; c < kSpeakerChannels; ++c) peak = std::max(peak, std::abs(int(frame[c])));
    // The song's sound starts after the lead-in's silence: a sound that
    // plays on when the voice is armed (the song select's preview fading out
    // on a loaded machine) is not the song's.
    if (loudSince_ < 0 && heardSilence_ && peak > kSongStartLevel * 32767.0) {
      loudSince_ = at;
      quietRun_ = 0;
      songFrames_ = 0;
      starvedFrames_ = 0;
      zeroRun_ = 0;
    }
    // Near silence for a while ends the stretch; the music's own quiet
    // moments (a wave crossing zero, a soft bar) do not.
    quietRun_ = peak > kSilenceLevel * 32767.0 ? 0 : quietRun_ + 1;
    heardSilence_ = heardSilence_ || quietRun_ >= kSilenceRun;
    if (loudSince_ >= 0 && quietRun_ >= kSilenceRun) loudSince_ = -1;
    if (loudSince_ < 0) continue;
    // The song's sound may run dry in its first second too (the movie's
    // decoder starting on a loaded machine): the voice waits for that as well.
    FollowTheSong(frame);
    if (at - loudSince_ >= int64_t(kLoudHold * kSampleRate)) {
      voiceStart_ = loudSince_;
      followFrom_ = at + 1;
      return;
    }
  }
}

}  // namespace testing_support
