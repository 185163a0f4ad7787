// Writes movie files the movie source plays: one video stream of RGBA pictures
// at a constant rate and any number of sound tracks, in a Matroska container
// (whatever the file's extension). Used by the demo-song generator, the tests
// and the benchmarks; the game itself never writes movies.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class MovieVideoCodec {
  Lossless,  // exact pixels (FFV1, RGB)
  Compact,   // small files, fast to decode (MPEG-4 part 2, YUV 4:2:0)
};
enum class MovieAudioCodec {
  Lossless,  // 16-bit PCM
  Compact,   // Vorbis
};

struct MovieWriterSettings {
  int width = 640;     // even
  int height = 360;    // even
  int frameRate = 25;  // frames per second (numerator)
  int frameRateDivisor = 1;
  int soundTracks = 1;          // 0 or more
  uint32_t sampleRate = 44100;  // Hz; every track is stereo
  MovieVideoCodec videoCodec = MovieVideoCodec::Compact;
  MovieAudioCodec audioCodec = MovieAudioCodec::Compact;
  int quality = 4;  // 1 (best) .. 31, compact video only
};

class MovieWriter {
 public:
  virtual ~MovieWriter() = default;
  // Appends one picture: RGBA8, rows top first, width x height of the settings.
  virtual bool WriteFrame(const uint8_t* rgba) = 0;
  // Appends interleaved stereo frames (-1..1) to sound track `track`.
  virtual bool WriteSound(int track, const float* stereo, uint32_t frames) = 0;
  // Flushes the encoders and finishes the file; false when anything failed.
  virtual bool Finish() = 0;
};

// Null (with a message on stdout) when the file cannot be created.
std::unique_ptr<MovieWriter> CreateMovieWriter(const std::string& path, const MovieWriterSettings& settings);

}  // namespace platform
