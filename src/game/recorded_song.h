// Scores whole songs from recordings with no device and no real time passing,
// as the running game hears and scores them: at frame f the music is at
// a = f / fps seconds; the capture thread has published, every 17 ms of music,
// the recording since its previous pass, and the frame's pitch chain takes
// every block published since the frame before (none when no pass fell in
// between, several after a long frame), each judged at its own song time;
// the song clock is the video's play position for that frame: a - 0.075 s, or, given the video's frame rate, the
// start of the picture shown at a less 0.075 s (the game's movie clock steps
// from picture to picture). Given the music time of each frame of a run of the
// game, it scores those frames instead.
//
// Used by the scoring tool and the end-to-end tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game_scoring.h"
#include "game/game_setup.h"
#include "game/score_sources.h"

struct RecordedSongConfig {
  // Player count, note-track files, difficulties, game mode and autoplay.
  GameSetup setup;
  ScoreSettingsReader* settings = nullptr;  // not owned
  TrackLoader trackLoader;
  NoteLane lane{kDefaultLaneWidth, kDefaultLaneHeight};
  double fps = 60.0;
  // Pictures a second of the music video; 0 lets the song clock run on smoothly.
  double videoFps = 0.0;
  // The music time of each frame in seconds, as a run of the game met its
  // frames (late ones, early ones, each with its own delta); empty puts frame
  // f at f / fps. Frames past the list follow at fps. Music never runs
  // backwards: a frame listed before the one before it hears nothing new.
  std::vector<double> frameTimes;
  // Mono 44100 Hz samples (-1..1) per player; an empty recording is silence.
  std::vector<float> voice[2];
  // Stops a song that never finishes; seconds of music.
  double maxSeconds = 3600.0;
};

struct RecordedPlayerResult {
  float total = 0.0f;
  float parts[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  int level = 1;
  int pages = 0;                   // pages scored
  float average = 0.0f;            // of the scored pages' percentages
  std::vector<float> pagePercent;  // every page of the track; 0 for one with nothing to sing
  // The points counted at 1x: each part divided by its multiplier.
  float OneTimesPoints() const { return parts[0] + parts[1] / 2 + parts[2] / 3 + parts[3] / 4; }
};

struct RecordedSongResult {
  bool finished = false;
  uint64_t frames = 0;
  std::vector<RecordedPlayerResult> players;
};

// Scores with the given session (initialised, run and ended here); the
// session's previous dependencies are restored afterwards.
RecordedSongResult ScoreRecordedSong(GameScoring& session, const RecordedSongConfig& config);

constexpr double kSongClockLag = 0.075;  // seconds the video clock trails the music
// The song clock at music time `seconds` over a video of videoFps pictures a
// second (0: a smooth clock), as the game's movie clock reports it.
double RecordedSongClock(double seconds, double videoFps);
constexpr int kRecordingRate = 44100;  // samples per second
