// A ".vid" movie: opened by the FFmpeg movie source from a file, a few frames
// decoded and shown, a seek, and closed. Runs without a sound device.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_target.h"
#include "platform/movie_source.h"

namespace {

constexpr int kFramesShown = 8;

// One file per process, rewritten for every input.
const std::string& MoviePath() {
  static const std::string path = [] {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/lyrvan_fuzz_" + std::to_string(getpid()) + ".vid";
  }();
  return path;
}

}  // namespace

LYRVAN_FUZZ_TARGET(video) {
  const std::string& path = MoviePath();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  const bool written = std::fwrite(data, 1, size, file) == size;
  std::fclose(file);
  if (written) {
    auto movie = platform::CreateFfmpegMovieSource(nullptr);
    if (movie->Open(path, 0)) {
      movie->FrameCount();
      movie->SetPaused(false);
      for (int i = 0; i < kFramesShown; ++i) {
        movie->DoFrame();
        movie->NextFrame();
        movie->CurrentFrame();
      }
      movie->Goto(movie->FrameCount());
      movie->DoFrame();
      movie->Close();
    }
  }
  std::remove(path.c_str());
}
