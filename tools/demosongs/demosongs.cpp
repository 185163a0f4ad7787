// Makes a demo song's music video, or its thumbnail, from its note track:
//   lyrvan_demosongs [--size WIDTHxHEIGHT] <note track.xml> <output.vid> [seconds]
//   lyrvan_demosongs --thumbnail <note track.xml> <thumb.tex>
// The optional length cuts the video short (quick checks); the optional size
// replaces the demo songs' 640x360 (the in-game benchmark's 1280x720 clip). Each file is
// written beside the output under a temporary name and renamed when complete,
// so a failed run never leaves a half file that the game would find.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/movie_writer.h"
#include "song_melody.h"
#include "song_render.h"
#include "tool_input.h"

namespace {

const char kUsage[] =
    "usage: lyrvan_demosongs [--size WIDTHxHEIGHT] <note track.xml> <output.vid> [seconds]\n"
    "       lyrvan_demosongs --thumbnail <note track.xml> <thumb.tex>\n"
    "  seconds: a positive length to cut the video to (quick checks)\n"
    "  --size: the picture's size in pixels, both even (default 640x360)\n"
    "  --thumbnail: writes the song's cover picture (PNG) instead of its video\n";

// The wheel's cover quad is a little wider than high.
constexpr int kThumbnailWidth = 256;
constexpr int kThumbnailHeight = 224;

// Sizes --size accepts: even, and no larger than the game decodes (1920 x 1080).
constexpr long kMinVideoSide = 16;
constexpr long kMaxVideoWidth = 1920;
constexpr long kMaxVideoHeight = 1080;

// A note track is a small text file; anything far larger is not one.
constexpr uint64_t kMaxTrackBytes = 64ull * 1024 * 1024;

int Refuse(const std::string& message) {
  std::fprintf(stderr, "lyrvan_demosongs: %s\n", message.c_str());
  return 2;
}

bool ReadMelody(const std::string& trackPath, demosongs::Melody* melody) {
  std::vector<uint8_t> trackBytes;
  std::string error;
  if (!tool_input::ReadRegularFile(trackPath, kMaxTrackBytes, &trackBytes, &error)) {
    std::fprintf(stderr, "lyrvan_demosongs: %s\n", error.c_str());
    return false;
  }
  if (!demosongs::ParseMelody(std::string(trackBytes.begin(), trackBytes.end()), melody)) {
    std::fprintf(stderr, "lyrvan_demosongs: no sung notes in %s\n", trackPath.c_str());
    return false;
  }
  return true;
}

// "WIDTHxHEIGHT", both even and within the limits.
bool ParseSize(const std::string& text, int* width, int* height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  long w = 0, h = 0;
  if (!tool_input::ParseInteger(text.substr(0, x).c_str(), kMinVideoSide, kMaxVideoWidth, &w) ||
      !tool_input::ParseInteger(text.substr(x + 1).c_str(), kMinVideoSide, kMaxVideoHeight, &h) || w % 2 || h % 2)
    return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

uint32_t LookSeed(const std::string& outputPath) {
  return static_cast<uint32_t>(std::hash<std::string>()(outputPath.substr(outputPath.find_last_of('/') + 1)));
}

int WriteThumbnail(const std::string& trackPath, const std::string& outputPath) {
  demosongs::Melody melody;
  if (!ReadMelody(trackPath, &melody)) return 1;
  // The cover shares the colours of the song's video, which is named after the
  // song's folder: "<song>/<song>.vid".
  const std::string song = std::filesystem::absolute(trackPath).parent_path().filename().string();
  demosongs::VideoLook look;
  look.width = kThumbnailWidth;
  look.height = kThumbnailHeight;
  look.seed = LookSeed(song + ".vid");
  demosongs::SongRenderer renderer(melody, look);
  std::vector<uint8_t> picture(static_cast<size_t>(look.width) * look.height * 4);
  renderer.DrawCover(picture.data());
  const std::string temporary = outputPath + ".part";
  if (!stbi_write_png(temporary.c_str(), look.width, look.height, 4, picture.data(), look.width * 4)) {
    std::fprintf(stderr, "lyrvan_demosongs: cannot write %s\n", temporary.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
    std::fprintf(stderr, "lyrvan_demosongs: cannot move %s into place\n", outputPath.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  printf("%s: %dx%d cover\n", outputPath.c_str(), look.width, look.height);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (tool_input::WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 1 && std::string(argv[1]) == "--thumbnail") {
    if (argc != 4) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    return WriteThumbnail(argv[2], argv[3]);
  }
  demosongs::VideoLook look;
  if (argc > 1 && std::string(argv[1]) == "--size") {
    if (argc < 3 || !ParseSize(argv[2], &look.width, &look.height))
      return Refuse(std::string("--size wants WIDTHxHEIGHT, both even, at most 1920x1080, not ") +
                    (argc < 3 ? "nothing" : argv[2]));
    argc -= 2;
    argv += 2;
  }
  if (argc < 3 || argc > 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string trackPath = argv[1];
  const std::string outputPath = argv[2];
  double seconds = 0.0;
  if (argc > 3) {
    char* end = nullptr;
    seconds = std::strtod(argv[3], &end);
    if (end == argv[3] || *end != '\0' || !(seconds > 0.0 && seconds <= 3600.0))
      return Refuse(std::string("the length wants a number of seconds above 0 (at most 3600), not ") + argv[3]);
  }
  demosongs::Melody melody;
  if (!ReadMelody(trackPath, &melody)) return 1;

  look.seed = LookSeed(outputPath);
  demosongs::SongRenderer renderer(melody, look);
  int frames = renderer.FrameCount();
  if (argc > 3) frames = std::min(frames, std::max(1, static_cast<int>(seconds * look.frameRate)));

  platform::MovieWriterSettings settings;
  settings.width = look.width;
  settings.height = look.height;
  settings.frameRate = look.frameRate;
  settings.soundTracks = 1;
  const std::string temporary = outputPath + ".part";
  auto writer = platform::CreateMovieWriter(temporary, settings);
  if (!writer) {
    std::fprintf(stderr, "lyrvan_demosongs: cannot write %s\n", temporary.c_str());
    return 1;
  }

  std::vector<uint8_t> picture(static_cast<size_t>(look.width) * look.height * 4);
  std::vector<float> sound;
  uint64_t samplesWritten = 0;
  for (int n = 0; n < frames; ++n) {
    renderer.DrawFrame(n, picture.data());
    if (!writer->WriteFrame(picture.data())) break;
    uint64_t until = static_cast<uint64_t>(n + 1) * 44100 / look.frameRate;
    uint32_t count = static_cast<uint32_t>(until - samplesWritten);
    sound.resize(count * 2);
    renderer.Synthesise(samplesWritten, count, sound.data());
    if (!writer->WriteSound(0, sound.data(), count)) break;
    samplesWritten = until;
  }
  if (!writer->Finish()) {
    std::fprintf(stderr, "lyrvan_demosongs: writing %s failed\n", outputPath.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  writer.reset();
  if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
    std::fprintf(stderr, "lyrvan_demosongs: cannot move %s into place\n", outputPath.c_str());
    return 1;
  }
  printf("%s: %d frames, %.1f s\n", outputPath.c_str(), frames, static_cast<double>(frames) / look.frameRate);
  return 0;
}
