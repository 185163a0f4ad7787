// The sound card of a live test that sings into the game: SDL's disk driver,
// told not to pace itself (SDL_DISKAUDIODELAY=0), writes the speakers' sound
// into one pipe and blocks when it is full, and reads the microphone from
// another. A thread here takes the speakers' frames at 44100 a second of the
// steady clock, as a real card plays them, and puts one microphone sample
// into the other pipe for every frame it takes: silence, or the singer's
// recording once the song's sound has started, following the song's sound as
// it is played. So the game's music (its movie clock follows its mixer) and
// the voice it hears keep one clock, whatever the load does to either side:
// while the voice is sung, a game slow to read its microphone holds the music
// until it has.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class SoundCard {
 public:
  static constexpr int kSampleRate = 44100;  // the microphone's and the speakers' rate
  static constexpr int kSpeakerChannels = 2;

  // Makes both pipes and opens the speakers' reading end (so the game's
  // opening of them does not wait); the game opens the other ends.
  SoundCard(std::string speakersPipe, std::string micPipe);
  ~SoundCard();
  SoundCard(const SoundCard&) = delete;
  SoundCard& operator=(const SoundCard&) = delete;

  bool Ready() const { return speakers_ >= 0; }
  const std::string& SpeakersPath() const { return speakersPath_; }
  const std::string& MicPath() const { return micPath_; }

  // The voice (16-bit mono at kSampleRate, from song time 0) starts with the
  // first sound from the speakers, from now on, that lasts a second without
  // falling silent (the song's sound track starts at song time 0, after the
  // silent lead-in, and does not fall silent until it ends).
  void SingNextSong(std::vector<int16_t> voice);
  bool SongStarted() const;

  // Speakers' frames taken so far: the card's time.
  int64_t Frames() const { return frames_.load(); }
  // Microphone samples of the voice a game that did not read its microphone
  // in time lost.
  int64_t Dropped() const { return dropped_.load(); }
  // Seconds the music waited for the game to read its microphone.
  double HeldSeconds() const { return heldMicroseconds_.load() * 1e-6; }
  // Speakers' frames, since the song started, in which the song's sound had
  // run dry (the voice waited for them).
  int64_t StarvedFrames() const;
  // The song time of the newest voice sample the microphone was given (the
  // singer's place in the song); -1 before the song's sound started.
  double VoiceSeconds() const;
  // Moves the singer on by `frames` of the song (back when negative), for a
  // rig that lines the voice up with the song's clock while it is silent.
  void ShiftVoice(int64_t frames);

 private:
  void Run();
  static int Backlog(int micFd);
  bool VoiceDue() const;
  void FollowTheSong(const int16_t* frame);
  void FindSongStart(const int16_t* frames, int64_t first, int64_t count);

  std::string speakersPath_, micPath_;
  bool made_ = false;
  int speakers_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> frames_{0};
  std::atomic<int64_t> dropped_{0};
  std::atomic<int64_t> heldMicroseconds_{0};
  mutable std::mutex mutex_;
  std::vector<int16_t> voice_;  // under mutex_, as the rest below
  int64_t armedAt_ = 0;
  int64_t voiceStart_ = -1;    // the speakers' frame of song time 0
  int64_t followFrom_ = 0;     // the first frame after the start was found
  int64_t songFrames_ = 0;     // frames of the song's sound played since its start
  int64_t voiceShift_ = 0;     // frames the voice was moved on by
  int64_t starvedFrames_ = 0;  // frames of the song's sound run dry since then
  int64_t zeroRun_ = 0;        // speakers' frames of digital silence in a row
  int64_t loudSince_ = -1;
  int64_t quietRun_ = 0;
  bool heardSilence_ = false;  // the speakers fell silent since the voice was armed
};

}  // namespace testing_support
