#include "game/recorded_song.h"

#include <algorithm>
#include <cmath>

#include "app/clock.h"
#include "audio/buffer_mic.h"
#include "audio/capture_thread.h"
#include "audio/mic_factory.h"
#include "audio/new_mic.h"

namespace {

class SteppedClock : public SongClock {
 public:
  bool IsAvailable() const override { return true; }
  double GetTime() override { return time; }
  double GetSoundTime() override { return soundTime; }
  double time = -1.0;
  double soundTime = -1.0;
};

class SteppedFrameTimer : public FrameTimer {
 public:
  explicit SteppedFrameTimer(float dt) : delta(dt) {}
  float GetFrameDelta() override { return delta; }
  float delta;
};

// The movie shows picture k + 1 from k / rate seconds on; a music time that
// is a whole number of pictures up to rounding is taken as that picture.
constexpr double kPictureEpsilon = 1e-6;  // pictures
constexpr double kCapturePassSeconds = Audio::kCapturePeriodMicros * 1e-6;
// What a microphone keeps for a frame that comes late: its newest 5.94 s.
constexpr double kQueuedSeconds = static_cast<double>(Audio::NewMicUniversal::kQueueSamples) / kRecordingRate;

double MusicTimeOfFrame(const std::vector<double>& times, uint64_t frame, double fps) {
  if (frame < times.size()) return times[frame];
  if (times.empty()) return static_cast<double>(frame) / fps;
  return times.back() + static_cast<double>(frame - times.size() + 1) / fps;
}

// The capture thread over a recording: pass k, at k capture periods of music,
// publishes the samples since pass k - 1 (silence before the recording and
// after it).
class CapturePasses {
 public:
  explicit CapturePasses(double firstFrameTime)
      : next_(static_cast<int64_t>(std::floor(firstFrameTime / kCapturePassSeconds)) + 1) {}

  // Queues on each player's microphone every block published after the last
  // call up to music time `seconds`.
  void PublishUntil(double seconds, Audio::BufferMicFactory& mics, const std::vector<float>* voices, int players) {
    for (; PassTime(next_) <= seconds; ++next_) {
      // A late frame finds only the newest sound waiting, as in the game.
      if (PassTime(next_) < seconds - kQueuedSeconds) continue;
      const int64_t begin = SampleAt(PassTime(next_ - 1));
      const int64_t end = SampleAt(PassTime(next_));
      block_.resize(static_cast<size_t>(end - begin));
      for (int p = 0; p < players; ++p) {
        const std::vector<float>& voice = voices[p];
        for (size_t i = 0; i < block_.size(); ++i) {
          const int64_t at = begin + static_cast<int64_t>(i);
          block_[i] = (at >= 0 && at < static_cast<int64_t>(voice.size())) ? voice[static_cast<size_t>(at)] : 0.0f;
        }
        mics.Mic(p).QueueBlock(block_.data(), static_cast<unsigned>(block_.size()));
      }
    }
  }

 private:
  static double PassTime(int64_t pass) { return static_cast<double>(pass) * kCapturePassSeconds; }
  static int64_t SampleAt(double seconds) { return std::llround(seconds * kRecordingRate); }

  int64_t next_;  // the first pass not yet published
  std::vector<float> block_;
};

}  // namespace

double RecordedSongClock(double seconds, double videoFps) {
  if (!(videoFps > 0.0)) return seconds - kSongClockLag;
  return std::floor(seconds * videoFps + kPictureEpsilon) / videoFps - kSongClockLag;
}

RecordedSongResult ScoreRecordedSong(GameScoring& session, const RecordedSongConfig& config) {
  RecordedSongResult result;
  const double fps = config.fps > 0.0 ? config.fps : 60.0;

  Audio::BufferMicFactory mics;
  Audio::NewMicFactory* previousMics = Audio::GetMicFactory();
  Audio::SetMicFactory(&mics);
  SteppedClock clock;
  SteppedFrameTimer timer(static_cast<float>(1.0 / fps));
  const ScoringDependencies previousDeps = session.GetDependencies();
  ScoringDependencies deps;
  deps.setup = &config.setup;
  deps.frameTimer = &timer;
  deps.settings = config.settings;
  deps.trackLoader = config.trackLoader;
  deps.lane = config.lane;
  session.SetDependencies(deps);

  const int players = std::max(0, std::min(config.setup.playerCount, GameScoring::kMaxPlayers));
  session.Init(players, config.setup.trackFile, &clock, ScoringModeForGameMode(config.setup.gameMode));

  const uint64_t maxFrames =
      std::max<uint64_t>(static_cast<uint64_t>(config.maxSeconds * fps), config.frameTimes.size());
  double previousTime = MusicTimeOfFrame(config.frameTimes, 0, fps) - 1.0 / fps;
  CapturePasses capture(previousTime + 1.0 / fps);
  uint64_t frame = 0;
  while (!session.IsFinished() && frame <= maxFrames) {
    const double musicTime = MusicTimeOfFrame(config.frameTimes, frame, fps);
    // Each frame is told its own length as the game's frame timer tells it
    // (never more than 1/30 s).
    timer.delta = std::min(static_cast<float>(std::max(0.0, musicTime - previousTime)), ProgramClock::kMaxFrameDelta);
    previousTime = std::max(previousTime, musicTime);
    capture.PublishUntil(musicTime, mics, config.voice, players);
    clock.time = RecordedSongClock(musicTime, config.videoFps);
    clock.soundTime = RecordedSongClock(musicTime, 0.0);
    session.Update();
    ++frame;
  }

  result.finished = session.IsFinished();
  result.frames = frame;
  for (int p = 0; p < session.GetPlayerCount(); ++p) {
    PlayerScorer& scorer = *session.GetPlayer(p);
    const ScoreAccumulator& acc = scorer.GetAccumulator();
    RecordedPlayerResult player;
    player.total = acc.GetTotalValue();
    acc.GetParts(player.parts);
    player.level = acc.GetLevel();
    player.pages = acc.GetPageCount();
    player.average = acc.GetAverage();
    for (const SongPage& page : scorer.GetPages()) {
      const float sung = SungTime(page);
      player.pagePercent.push_back(sung > 0.0f ? scorer.GetHitTracker().GetOnPitchTime(page) / sung * 100.0f : 0.0f);
    }
    result.players.push_back(std::move(player));
  }
  session.End();
  session.SetDependencies(previousDeps);
  Audio::SetMicFactory(previousMics);
  return result;
}
