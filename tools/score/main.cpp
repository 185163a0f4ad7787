// lyrvan-score [--data DIR] [--difficulty 0|1|2] [--mode N] [--autoplay] [--fps N]
//              [--video-fps N] [--frames FILE] [--lane-width W] TRACK VOICE [TRACK2 VOICE2]
//
// Scores recordings against note tracks with the game's own scoring session and
// prints, per player, "player N total T parts P1 P2 P3 P4 level L pages K
// average A" followed by one "page I PERCENT" line per page of the track.
//
// TRACK is a note-track path inside the data folder; VOICE is a recording (WAV
// or raw, as lyrvan-pitch reads them) or "-" for silence. The song is scored as
// the running game scores it at that frame rate: at frame f the music is at
// f / fps seconds, the pitch chain hears every block the capture thread
// published (every 17 ms of the recording) since the frame before, each block
// is judged at its own song time and earns its own length on the note, and the
// song clock trails the music by the video's 0.075 s; with --video-fps it also steps from picture to picture as
// the game's movie clock does (the demo songs' videos have 60 pictures a
// second). --frames gives the music time of every frame instead, one number of
// seconds a line, as a run of the game met them; the frames after the list
// follow at --fps.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/fourier.h"
#include "audio/midi_info.h"
#include "content/song_track.h"
#include "data/input_source.h"
#include "game/game_scoring.h"
#include "game/recorded_song.h"
#include "pcm_file.h"
#include "tool_input.h"

namespace {

const char kUsage[] =
    "usage: lyrvan-score [--data DIR] [--difficulty 0|1|2] [--mode N] [--autoplay] [--fps N]\n"
    "                    [--video-fps N] [--frames FILE] [--lane-width W] TRACK VOICE [TRACK2 VOICE2]\n"
    "  TRACK: a note-track path inside the data folder (default: the staged game folder)\n"
    "  VOICE: 16-bit PCM WAV at 44100 Hz, raw s16le mono 44100 Hz (.raw), or - for silence\n"
    "  --video-fps N: the song clock steps like the game's over a video of N pictures a second\n"
    "  --frames FILE: the music time of each frame in seconds, one a line (the frames' own deltas)\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int Fail(const char* message) {
  std::fprintf(stderr, "lyrvan-score: %s\n", message);
  return 2;
}

constexpr uint64_t kMaxFramesFileBytes = 64u << 20;

// Music times a line; false with the reason in *error.
bool LoadFrameTimes(const std::string& path, std::vector<double>* times, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!tool_input::ReadRegularFile(path, kMaxFramesFileBytes, &bytes, error)) return false;
  const std::string text(bytes.begin(), bytes.end());
  size_t line = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string entry = text.substr(at, end - at);
    at = end + 1;
    ++line;
    if (!entry.empty() && entry.back() == '\r') entry.pop_back();
    if (entry.empty()) continue;
    double seconds = 0.0;
    if (!pitchtool::ParseNumber(entry.c_str(), &seconds) || !(seconds > -1e6 && seconds < 1e6)) {
      *error = path + " line " + std::to_string(line) + ": not a number of seconds";
      return false;
    }
    times->push_back(seconds);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (tool_input::WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string dataDir = LYRVAN_STAGE_DIR;
  double difficulty = 1.0;
  double mode = 0.0;
  double fps = 60.0;
  double videoFps = 0.0;
  std::string framesFile;
  double laneWidth = kDefaultLaneWidth;
  bool autoplay = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(arg, "--data") == 0 && hasValue) {
      dataDir = argv[++i];
    } else if (std::strcmp(arg, "--difficulty") == 0 && hasValue) {
      if (!pitchtool::ParseNumber(argv[++i], &difficulty) ||
          (difficulty != 0.0 && difficulty != 1.0 && difficulty != 2.0)) {
        return Fail("--difficulty wants 0, 1 or 2");
      }
    } else if (std::strcmp(arg, "--mode") == 0 && hasValue) {
      if (!pitchtool::ParseNumber(argv[++i], &mode) || !(mode >= 0.0 && mode <= 6.0) ||
          mode != static_cast<int>(mode)) {
        return Fail("--mode wants a game mode from 0 to 6");
      }
    } else if (std::strcmp(arg, "--fps") == 0 && hasValue) {
      if (!pitchtool::ParseNumber(argv[++i], &fps) || !(fps >= 1.0 && fps <= 1000.0)) {
        return Fail("--fps wants a number from 1 to 1000");
      }
    } else if (std::strcmp(arg, "--video-fps") == 0 && hasValue) {
      if (!pitchtool::ParseNumber(argv[++i], &videoFps) || !(videoFps >= 1.0 && videoFps <= 1000.0)) {
        return Fail("--video-fps wants a number from 1 to 1000");
      }
    } else if (std::strcmp(arg, "--frames") == 0 && hasValue) {
      framesFile = argv[++i];
    } else if (std::strcmp(arg, "--lane-width") == 0 && hasValue) {
      if (!pitchtool::ParseNumber(argv[++i], &laneWidth) || !(laneWidth > 0.0 && laneWidth < 1e6)) {
        return Fail("--lane-width wants a positive width in layout units");
      }
    } else if (std::strcmp(arg, "--autoplay") == 0) {
      autoplay = true;
    } else if (arg[0] == '-' && arg[1] != '\0') {
      return Usage();
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2 && positional.size() != 4) return Usage();
  const int players = static_cast<int>(positional.size() / 2);

  // The game's own file layer over the data folder (and its archive, if any),
  // so tracks and settings are read exactly as the game reads them.
  jynDisk::InitFileSystemAt(dataDir);

  RecordedSongConfig config;
  config.setup.playerCount = players;
  config.setup.gameMode = static_cast<GameMode>(static_cast<int>(mode));
  config.setup.autoplay = autoplay ? 1 : 0;
  config.fps = fps;
  config.videoFps = videoFps;
  if (!framesFile.empty()) {
    std::string error;
    if (!LoadFrameTimes(framesFile, &config.frameTimes, &error)) {
      std::fprintf(stderr, "lyrvan-score: %s\n", error.c_str());
      return 1;
    }
  }
  config.lane.width = static_cast<float>(laneWidth);
  bool tracksFound = true;
  config.trackLoader = [&tracksFound](const std::string& path, SongTrack& track) {
    if (!jynDisk::FileExists(path)) {
      std::fprintf(stderr, "lyrvan-score: no note track %s in the data folder\n", path.c_str());
      tracksFound = false;
      return false;
    }
    if (!LoadSongTrack(path, track)) {
      // The game's own reasons are on stdout above.
      std::fprintf(stderr, "lyrvan-score: note track %s cannot be read (not a readable note-track file)\n",
                   path.c_str());
      tracksFound = false;
      return false;
    }
    return true;
  };
  for (int p = 0; p < players; ++p) {
    config.setup.trackFile[p] = positional[2 * p];
    config.setup.difficulty[p] = static_cast<Difficulty>(difficulty);
    const std::string& voice = positional[2 * p + 1];
    if (voice == "-") continue;
    std::vector<int16_t> samples;
    std::string error;
    if (!pitchtool::LoadRecording(voice, &samples, &error)) {
      std::fprintf(stderr, "lyrvan-score: %s\n", error.c_str());
      return 1;
    }
    config.voice[p].resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) config.voice[p][i] = samples[i] / 32768.0f;
  }

  GetFourier().Init();
  GetMidiInfo().Init();
  const RecordedSongResult result = ScoreRecordedSong(GameScoring::Get(), config);
  GetMidiInfo().Shutdown();
  GetFourier().Shutdown();
  jynDisk::ShutdownFileSystem();
  if (!tracksFound) return 1;
  if (!result.finished) std::printf("lyrvan-score: the song did not finish\n");

  for (size_t p = 0; p < result.players.size(); ++p) {
    const RecordedPlayerResult& r = result.players[p];
    std::printf("player %zu total %lld parts %.2f %.2f %.2f %.2f level %d pages %d average %.2f\n", p + 1,
                static_cast<long long>(r.total), r.parts[0], r.parts[1], r.parts[2], r.parts[3], r.level, r.pages,
                r.average);
    for (size_t i = 0; i < r.pagePercent.size(); ++i) std::printf("page %zu %.2f\n", i, r.pagePercent[i]);
  }
  return result.finished ? 0 : 1;
}
