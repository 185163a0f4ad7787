// Note tracks: read through the file layer, then scored whole by the game's
// scoring session with every note sung exactly (autoplay), so times and
// pitches of any value reach the scoring arithmetic.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/song_track.h"
#include "fuzz_files.h"
#include "fuzz_target.h"
#include "game/game_scoring.h"
#include "game/recorded_song.h"

namespace {

// Default settings without reading the game's files.
class DefaultSettings : public ScoreSettingsReader {
 public:
  bool Read(const std::string&, ScoreSettings&) override { return true; }
};

constexpr double kFuzzFps = 10.0;         // frames per second of music
constexpr double kFuzzMaxSeconds = 30.0;  // music scored per input

}  // namespace

LYRVAN_FUZZ_TARGET(note_track) {
  fuzz::MemoryFiles files;
  files.Add("track.xml", data, size);
  SongTrack track;
  if (!LoadSongTrack("track.xml", track)) return;

  DefaultSettings settings;
  RecordedSongConfig config;
  config.setup.playerCount = 1;
  config.setup.trackFile[0] = "track.xml";
  config.setup.autoplay = 1;
  config.settings = &settings;
  config.trackLoader = [&track](const std::string&, SongTrack& out) {
    out = track;
    return true;
  };
  config.fps = kFuzzFps;
  config.maxSeconds = kFuzzMaxSeconds;
  GameScoring session;
  const RecordedSongResult result = ScoreRecordedSong(session, config);
  // No track may give more points than a perfect singer at the highest
  // multiplier can earn.
  const double ceiling = 4.0 * kDefaultScoreTotal + 1.0;
  for (const RecordedPlayerResult& player : result.players) {
    if (!std::isfinite(player.total) || player.total > ceiling || player.total < 0.0f) {
      std::fprintf(stderr, "note track scored %f\n", player.total);
      std::abort();
    }
  }
}
