// SongCovers: the covers of the song wheel, made when they are about to be
// seen rather than all at start-up. Each frame the song list hands it the
// wheel items its slots show or will show next (SongBarrel::GetItemsNearView);
// a wanted cover is read through the file layer (main thread), decoded on the
// cover worker, and made a texture on the main thread once decoded. A cover
// that has not been wanted for kReleaseSeconds is released again. Until its
// cover arrives a slot draws the placeholder (SongSelectScreen), so start-up
// time and memory no longer grow with the number of songs.
//
// Main thread only, except the decode jobs, which touch nothing but their own
// bytes and the shared ready list. The covers own their textures and set them
// on the borrowed wheel's items; Clear (or destruction) takes them back off
// the wheel and frees them. A decode still running then finishes into a list
// nobody reads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/renderer2d.h"

namespace Frontend {

class SongBarrel;

// Where decode jobs run.
class CoverJobs {
 public:
  virtual ~CoverJobs() = default;
  // Runs job later, in posting order, off the main thread (or when a test says).
  virtual void Post(std::function<void()> job) = 0;
};
inline constexpr const char* kLoadCoverThreadName = "load_cover_thread";
// One worker thread; it starts with the first job and is joined on destruction.
std::unique_ptr<CoverJobs> MakeCoverWorker();

// The covers' outside world; every entry has a default.
struct SongCoversWorld {
  // Main thread: the file's bytes; false when it cannot be read. Default: the file layer.
  std::function<bool(const std::string& file, std::vector<uint8_t>* bytes)> readFile;
  // Worker: the decoded picture; false when the bytes are no cover. Default: DecodeTextureImage.
  std::function<bool(const std::vector<uint8_t>& bytes, const TextureImageLimits& limits, DecodedTextureImage* out)>
      decode;
  // Main thread: the texture of a decoded picture, and its release. Default: the 2D layer.
  std::function<TextureHandle*(const DecodedTextureImage& image)> createTexture;
  std::function<void(TextureHandle* texture)> freeTexture;
};

class SongCovers {
 public:
  static constexpr float kReleaseSeconds = 5.0f;  // out of sight this long, a cover is freed
  static constexpr int kUploadsPerFrame = 2;      // textures made in one frame, at most

  // jobs is borrowed and must outlive the covers; null runs decodes at once,
  // on the main thread.
  SongCovers(SongCoversWorld world, CoverJobs* jobs);
  ~SongCovers();
  SongCovers(const SongCovers&) = delete;
  SongCovers& operator=(const SongCovers&) = delete;

  // After the wheel's items were added: one cover file per item ("" for none).
  void Attach(SongBarrel* wheel, std::vector<std::string> files);
  // Takes every cover off the wheel and frees it; forgets the wheel.
  void Clear();

  // Each frame: asks for the covers of the wheel's items near view, puts the
  // decoded ones on the wheel, and releases those long out of sight.
  void Update(float dt);

  // Reading (tests and the bench).
  int CountLoaded() const { return loaded_; }
  int CountRequested() const { return requested_; }  // ever asked of the worker
  bool IsLoaded(int item) const;
  bool IsPending(int item) const;
  int CountPending() const;  // asked of the worker and not back yet

 private:
  enum class CoverState : uint8_t { kNone, kPending, kLoaded, kFailed };
  struct Cover {
    std::string file;
    CoverState state = CoverState::kNone;
    TextureHandle* texture = nullptr;  // owned while loaded
    float lastWanted = -1.0e9f;        // seconds on the covers' clock
  };
  struct Ready;  // decoded pictures handed back by the jobs
  void Request(int item);
  void TakeReady();
  void ReleaseUnseen();
  void Free(int item);

  SongCoversWorld world_;
  CoverJobs* jobs_;
  std::shared_ptr<Ready> ready_;
  SongBarrel* wheel_ = nullptr;   // borrowed while attached
  std::vector<Cover> covers_;     // by wheel item
  std::vector<int> wanted_;       // this frame's items near view (kept to spare allocations)
  std::vector<int> loadedItems_;  // items whose cover is on the wheel
  float now_ = 0.0f;              // seconds
  int loaded_ = 0;
  int requested_ = 0;
  uint32_t generation_ = 0;  // counts Attach calls: a job of an earlier list is dropped
};

}  // namespace Frontend
