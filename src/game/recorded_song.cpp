#include "game/recorded_song.h"

#include <algorithm>
#include <cmath>

#include "app/clock.h"
#include "audio/buffer_mic.h"
#include "audio/new_mic.h"

namespace {

class SteppedClock : public SongClock {
 public:
  bool IsAvailable() const override { return true; }
  double GetTime() override { return time; }
  double time = -1.0;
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
constexpr int64_t kMaxListedBlock = kRecordingRate;  // samples a late frame hears at most

double MusicTimeOfFrame(const std::vector<double>& times, uint64_t frame, double fps) {
  if (frame < times.size()) return times[frame];
  if (times.empty()) return static_cast<double>(frame) / fps;
  return times.back() + static_cast<double>(frame - times.size() + 1) / fps;
}

}  // namespace

double RecordedSongClock(double seconds, double videoFps) {
  if (!(videoFps > 0.0)) return seconds - kSongClockLag;
  return std::floor(seconds * videoFps + kPictureEpsilon) / videoFps - kSongClockLag;
}

RecordedSongResult ScoreRecordedSong(GameScoring& session, const RecordedSongConfig& config) {
  RecordedSongResult result;
  const double fps = config.fps > 0.0 ? config.fps : 60.0;
  const double samplesPerFrame = kRecordingRate / fps;
  const unsigned blockLength = static_cast<unsigned>(std::lround(samplesPerFrame));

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
  session.Init(players, config.setup.trackFile, &clock,
               ScoringModeForGameMode(config.setup.gameMode));

  std::vector<float> block(blockLength, 0.0f);
  const uint64_t maxFrames =
      std::max<uint64_t>(static_cast<uint64_t>(config.maxSeconds * fps), config.frameTimes.size());
  const bool listed = !config.frameTimes.empty();
  double previousTime = MusicTimeOfFrame(config.frameTimes, 0, fps) - 1.0 / fps;
  uint64_t frame = 0;
  while (!session.IsFinished() && frame <= maxFrames) {
    const double musicTime = MusicTimeOfFrame(config.frameTimes, frame, fps);
    // Steady frames hear the newest 1/fps s of each recording ending at the
    // music time. Listed frames are told their own length as the game's frame
    // timer tells it (never more than 1/30 s) and hear what came since the
    // frame before (nothing for a frame the music did not move, a long block
    // after a late one), as a microphone read whole would give; music never
    // runs backwards. Silence before a recording and after it.
    const int64_t end = std::llround(musicTime * kRecordingRate);
    int64_t begin = end - blockLength;
    if (listed) {
      const int64_t previousEnd = std::llround(previousTime * kRecordingRate);
      begin = std::clamp(previousEnd, end - kMaxListedBlock, end);
      timer.delta = std::min(static_cast<float>(std::max(0.0, musicTime - previousTime)), ProgramClock::kMaxFrameDelta);
    }
    previousTime = musicTime;
    const unsigned length = static_cast<unsigned>(end - begin);
    block.resize(length);
    for (int p = 0; p < players; ++p) {
      const std::vector<float>& voice = config.voice[p];
      for (unsigned i = 0; i < length; ++i) {
        const int64_t at = begin + i;
        block[i] = (at >= 0 && at < static_cast<int64_t>(voice.size())) ? voice[at] : 0.0f;
      }
      mics.Mic(p).SetBlock(block.data(), length);
    }
    clock.time = RecordedSongClock(musicTime, config.videoFps);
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
      player.pagePercent.push_back(
          sung > 0.0f ? scorer.GetHitTracker().GetOnPitchTime(page) / sung * 100.0f : 0.0f);
    }
    result.players.push_back(std::move(player));
  }
  session.End();
  session.SetDependencies(previousDeps);
  Audio::SetMicFactory(previousMics);
  return result;
}
