// Movies made for the tests: lossless pictures whose colour spells the frame
// number (red = number mod 256, green = number / 256, blue = 77), and sound
// tracks that each hold one constant level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/movie_writer.h"

struct NumberedMovie {
  int width = 64;
  int height = 48;
  int rate = 25;
  int divisor = 1;
  int frames = 100;
  std::vector<float> trackLevels = {0.25f, -0.5f};
  platform::MovieVideoCodec codec = platform::MovieVideoCodec::Lossless;
};

inline uint32_t FrameNumberOfPixel(const uint8_t* rgba) { return rgba[0] + 256u * rgba[1]; }

// One black picture and no sound: a movie that matters only for its size.
inline bool WriteBlackMovie(const std::string& path, int width, int height) {
  platform::MovieWriterSettings settings;
  settings.width = width;
  settings.height = height;
  settings.soundTracks = 0;
  settings.quality = 31;  // the smallest file: nothing is looked at
  auto writer = platform::CreateMovieWriter(path, settings);
  if (!writer) return false;
  const std::vector<uint8_t> black(static_cast<size_t>(width) * height * 4, 0);
  return writer->WriteFrame(black.data()) && writer->Finish();
}

inline bool WriteNumberedMovie(const std::string& path, const NumberedMovie& movie) {
  platform::MovieWriterSettings settings;
  settings.width = movie.width;
  settings.height = movie.height;
  settings.frameRate = movie.rate;
  settings.frameRateDivisor = movie.divisor;
  settings.soundTracks = static_cast<int>(movie.trackLevels.size());
  settings.videoCodec = movie.codec;
  settings.audioCodec = platform::MovieAudioCodec::Lossless;
  auto writer = platform::CreateMovieWriter(path, settings);
  if (!writer) return false;
  std::vector<uint8_t> picture(static_cast<size_t>(movie.width) * movie.height * 4);
  const double secondsPerFrame = static_cast<double>(movie.divisor) / movie.rate;
  double soundWritten = 0.0;
  std::vector<float> sound;
  for (int n = 1; n <= movie.frames; ++n) {
    for (size_t i = 0; i < picture.size(); i += 4) {
      picture[i] = static_cast<uint8_t>(n & 255);
      picture[i + 1] = static_cast<uint8_t>(n >> 8);
      picture[i + 2] = 77;
      picture[i + 3] = 255;
    }
    if (!writer->WriteFrame(picture.data())) return false;
    // Sound up to the end of this frame, written in step with the pictures.
    double until = n * secondsPerFrame;
    uint32_t frames = static_cast<uint32_t>(until * 44100 + 0.5) - static_cast<uint32_t>(soundWritten * 44100 + 0.5);
    soundWritten = until;
    for (size_t t = 0; t < movie.trackLevels.size(); ++t) {
      sound.assign(frames * 2, movie.trackLevels[t]);
      if (!writer->WriteSound(static_cast<int>(t), sound.data(), frames)) return false;
    }
  }
  return writer->Finish();
}
