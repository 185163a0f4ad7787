// Scoring costs: a whole song for two players through the pitch chain, and the
// on-pitch time of a page late in a long song.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/fourier.h"
#include "audio/midi_info.h"
#include "content/song_track.h"
#include "game/hit_tracker.h"
#include "game/player_scorer.h"
#include "game/recorded_song.h"
#include "support/song_notes.h"
#include "support/tones.h"

namespace {

// Pages of four 0.5 s notes with 1 s between pages, for the given length.
SongTrack LongTrack(double seconds, int transpose) {
  SongTrack track;
  double t = 2.0;
  int id = 0;
  while (t + 3.0 < seconds) {
    SongPage page;
    page.id = id++;
    page.microphone = 3;
    for (int n = 0; n < 4; ++n) {
      SongNote note;
      note.midi_note = static_cast<uint8_t>(57 + (id * 5 + n * 3 + transpose) % 15);
      note.start = static_cast<float>(t);
      note.end = static_cast<float>(t + 0.5);
      page.notes.push_back(note);
      page.syllables.push_back("la");
      t += 0.5;
    }
    track.pages.push_back(page);
    t += 1.0;
  }
  return track;
}

std::vector<float> Sing(const SongTrack& track, double seconds) {
  return testing_support::Sing(testing_support::NotesOf(track, -1), seconds, testing_support::Voice{}, kRecordingRate);
}

class FixedSettings : public ScoreSettingsReader {
 public:
  bool Read(const std::string&, ScoreSettings& values) override {
    values.lenience = 1.0f;
    for (int k = 0; k < 3; ++k) {
      values.multiplierLevel[k] = 50 + 15 * k;
      values.pagesForMultiplier[k] = 2;
    }
    return true;
  }
};

// A 4-minute song for two players (two parts, both sung) at 60 frames per second.
void BM_ScoreFourMinuteSongTwoPlayers(benchmark::State& state) {
  GetFourier().Init();
  GetMidiInfo().Init();
  const double seconds = 240.0;
  const SongTrack parts[2] = {LongTrack(seconds, 0), LongTrack(seconds, 4)};
  FixedSettings settings;
  RecordedSongConfig config;
  config.setup.playerCount = 2;
  config.setup.gameMode = GameMode::kDuet;
  config.setup.trackFile[0] = "0";
  config.setup.trackFile[1] = "1";
  config.settings = &settings;
  config.trackLoader = [&parts](const std::string& path, SongTrack& track) {
    track = parts[path == "1" ? 1 : 0];
    return true;
  };
  config.voice[0] = Sing(parts[0], seconds);
  config.voice[1] = Sing(parts[1], seconds);
  uint64_t frames = 0;
  for (auto _ : state) {
    const RecordedSongResult result = ScoreRecordedSong(GameScoring::Get(), config);
    frames += result.frames;
    benchmark::DoNotOptimize(result.players[0].total);
  }
  state.SetItemsProcessed(static_cast<int64_t>(frames));  // frames per second of work
  state.counters["frames_per_song"] = static_cast<double>(frames) / state.iterations();
  state.counters["time_per_frame"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScoreFourMinuteSongTwoPlayers)->Unit(benchmark::kMillisecond);

// A 10-minute song whose every other frame misses: about 12,000 segments.
// Arg 1 starts one segment out of time order, which makes every lookup scan.
void BM_OnPitchTimeNearTheEnd(benchmark::State& state) {
  const bool outOfOrder = state.range(0) != 0;
  const SongTrack track = LongTrack(600.0, 0);
  HitTracker tracker;
  NoteBarRect rect;
  rect.width = 2000.0f;
  const float dt = 1.0f / 60.0f;
  if (outOfOrder) {
    const SongNote& late = track.pages.back().notes.back();
    tracker.RecordHit(late.start + 0.2f, true, &late, &rect);
  }
  int frame = 0;
  for (const SongPage& page : track.pages) {
    for (const SongNote& note : page.notes) {
      for (float t = note.start + dt; t < note.end; t += dt) {
        tracker.RecordHit(t, (++frame & 1) != 0, &note, &rect);
      }
    }
  }
  const SongPage& page = track.pages[track.pages.size() - 2];
  for (auto _ : state) benchmark::DoNotOptimize(tracker.GetOnPitchTime(page));
  state.counters["segments"] = static_cast<double>(tracker.GetSegments().size());
}
BENCHMARK(BM_OnPitchTimeNearTheEnd)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
