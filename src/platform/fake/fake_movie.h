// A steerable movie source for tests of the video system: the test sets the
// frame count, the rate and the current frame, whether a frame is due or the
// decoder is stuck, read errors, and which files open; every call is recorded.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/movie_source.h"

namespace platform::fake {

// What one fake source did and what the test wants it to do next. Shared by the
// source and the library so it outlives the source for inspection.
struct FakeMovieState {
  // Set by the test.
  uint32_t frameCount = 100;
  uint32_t rate = 25;
  uint32_t divisor = 1;
  bool frameDue = true;       // Wait() returns !frameDue
  bool decoderStuck = false;  // DoFrame() fails
  uint64_t decoderSteps = 0;  // what DecoderSteps() reports: a stuck decoder that
                              // still works on has the test raise it
  bool readError = false;
  bool abandoned = false;
  PictureFormat format = PictureFormat::Rgba;  // what DoFrame hands out
  // At or above 0: the movie has a sound track and this is its clock (seconds);
  // below: no sound track, the clock is the current frame's time.
  double soundClock = -1.0;
  // Recorded.
  std::string path;
  uint32_t soundTrack = 0;
  bool open = false;
  bool paused = false;
  uint32_t current = 1;
  uint32_t volume = 0;
  std::vector<uint32_t> volumes;  // every SetVolume
  std::vector<uint32_t> gotos;
  uint32_t doFrames = 0;
  uint32_t nextFrames = 0;
  int drawnWidth = 0;  // the last SetDrawnSize, also one made before Open
  int drawnHeight = 0;
  MoviePicture picture;
};

class FakeMovieLibrary {
 public:
  // Files that exist and open; a path that exists but is not listed here as
  // openable fails to open (a damaged file).
  void AddFile(const std::string& path, bool openable = true);
  void RemoveFile(const std::string& path);
  bool Exists(const std::string& path) const;

  MovieSourceFactory Factory();
  // Every source made so far, in order (their states stay valid).
  std::vector<std::shared_ptr<FakeMovieState>> Sources() const;
  std::shared_ptr<FakeMovieState> Last() const;
  size_t OpenAttempts() const;

  // Defaults every new source starts from.
  FakeMovieState defaults;
  // Called by every Open before it looks for the file (a slow file system).
  std::function<void()> onOpen;

 private:
  friend class FakeMovieSource;
  mutable std::mutex mutex_;
  std::map<std::string, bool> files_;
  std::vector<std::shared_ptr<FakeMovieState>> sources_;
  size_t openAttempts_ = 0;
};

}  // namespace platform::fake
