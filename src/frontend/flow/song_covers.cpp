/*
 * Loads song-wheel covers on demand. Each Update asks the wheel which items are near view and
 * reads their files on the main thread. It then posts the decodes to one worker thread, which
 * drops them into a mutex-guarded ready list, and turns at most kUploadsPerFrame decoded pictures
 * a frame into textures set on the wheel. Covers not wanted for kReleaseSeconds are freed and may
 * be asked for again. A generation number raised on each Clear keeps pictures of an earlier list
 * off the current one.
 */
#include "frontend/flow/song_covers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "frontend/flow/song_wheel.h"
#include "render/texture_file.h"

namespace Frontend {

namespace {

// The items the wheel will show soon beyond those in its slots, either way.
constexpr int kItemsAheadOfView = 3;

class CoverWorker final : public CoverJobs {
 public:
  // Stopping is set under the lock so that Run cannot miss it between its check and its wait.
  ~CoverWorker() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Post(std::function<void()> job) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
      // The thread starts with the first job, so a screen that never asks for a cover starts none.
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Jobs still queued at the end are dropped: their covers are no longer wanted.
      if (stopping_) return;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      // The lock is released while a job runs, so a Post from the main thread never waits for a
      // decode.
      lock.unlock();
      job();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<CoverJobs> MakeCoverWorker() { return std::make_unique<CoverWorker>(); }

// Decoded pictures on their way from the jobs to the main thread.
struct SongCovers::Ready {
  struct Picture {
    int item = 0;
    uint32_t generation = 0;
    bool decoded = false;
    DecodedTextureImage image;
  };
  std::mutex mutex;
  std::vector<Picture> pictures;  // guarded by mutex
  std::vector<Picture> taken;     // main thread: the pictures being put on the wheel
};

SongCovers::SongCovers(SongCoversWorld world, CoverJobs* jobs)
    : world_(std::move(world)), jobs_(jobs), ready_(std::make_shared<Ready>()) {
  // Each missing hook gets its default, so later calls never test for empty functions.
  if (!world_.readFile)
    world_.readFile = [](const std::string& file, std::vector<uint8_t>* bytes) {
      return ReadTextureFile(file.c_str(), bytes);
    };
  if (!world_.decode)
    world_.decode = [](const std::vector<uint8_t>& bytes, const TextureImageLimits& limits, DecodedTextureImage* out) {
      return DecodeTextureImage(bytes.data(), bytes.size(), limits, out);
    };
  if (!world_.createTexture) world_.createTexture = CreateTextureFromImage;
  if (!world_.freeTexture) world_.freeTexture = ReleaseTexture;
  // The reserve is kSlotCount times (2 * 3 + 1), that is 7 items per slot, so filling the wanted
  // list need not allocate.
  wanted_.reserve(SongBarrel::kSlotCount * (2 * kItemsAheadOfView + 1));
}

SongCovers::~SongCovers() { Clear(); }

void SongCovers::Attach(SongBarrel* wheel, std::vector<std::string> files) {
  Clear();
  wheel_ = wheel;
  covers_.resize(files.size());
  for (size_t i = 0; i < files.size(); ++i) covers_[i].file = std::move(files[i]);
  loadedItems_.reserve(wanted_.capacity());
}

void SongCovers::Clear() {
  // Only covers on the wheel own textures; pending, failed and released ones have none to free.
  for (int item : loadedItems_) {
    Cover& cover = covers_[static_cast<size_t>(item)];
    if (wheel_) wheel_->SetItemTexture(item, nullptr);
    world_.freeTexture(cover.texture);
  }
  loadedItems_.clear();
  covers_.clear();
  loaded_ = 0;
  wheel_ = nullptr;
  ++generation_;  // what the jobs still decode belongs to the old list
}

bool SongCovers::IsLoaded(int item) const {
  return item >= 0 && item < static_cast<int>(covers_.size()) &&
         covers_[static_cast<size_t>(item)].state == CoverState::kLoaded;
}

bool SongCovers::IsPending(int item) const {
  return item >= 0 && item < static_cast<int>(covers_.size()) &&
         covers_[static_cast<size_t>(item)].state == CoverState::kPending;
}

int SongCovers::CountPending() const {
  int pending = 0;
  for (const Cover& cover : covers_) pending += cover.state == CoverState::kPending ? 1 : 0;
  return pending;
}

void SongCovers::Update(float dt) {
  if (!wheel_) return;
  now_ += dt;
  wheel_->GetItemsNearView(kItemsAheadOfView, &wanted_);
  for (int item : wanted_) {
    if (item < 0 || item >= static_cast<int>(covers_.size())) continue;
    Cover& cover = covers_[static_cast<size_t>(item)];
    // Every wanted item is stamped, loaded or not, so ReleaseUnseen frees only those out of view
    // for kReleaseSeconds.
    cover.lastWanted = now_;
    if (cover.state == CoverState::kNone) Request(item);
  }
  // Requests come before taking, so with no worker an inline decode reaches the wheel in the same
  // Update.
  TakeReady();
  ReleaseUnseen();
}

void SongCovers::Request(int item) {
  Cover& cover = covers_[static_cast<size_t>(item)];
  // An empty name or an unreadable file fails at once and is never retried, since only kNone items
  // are requested.
  if (cover.file.empty()) {
    cover.state = CoverState::kFailed;  // no cover: the slot keeps the placeholder
    return;
  }
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  if (!world_.readFile(cover.file, bytes.get())) {
    cover.state = CoverState::kFailed;
    return;
  }
  cover.state = CoverState::kPending;
  ++requested_;
  // The job copies what it needs (decode hook, limits, generation) and holds its own share of the
  // ready list, so it may outlive these covers.
  auto job = [ready = ready_, decode = world_.decode, bytes, limits = GetTextureImageLimits(), item,
              generation = generation_] {
    Ready::Picture picture;
    picture.item = item;
    picture.generation = generation;
    picture.decoded = decode(*bytes, limits, &picture.image);
    std::lock_guard<std::mutex> lock(ready->mutex);
    ready->pictures.push_back(std::move(picture));
  };
  if (jobs_)
    jobs_->Post(std::move(job));
  else
    job();
}

void SongCovers::TakeReady() {
  Ready& ready = *ready_;
  {
    std::lock_guard<std::mutex> lock(ready.mutex);
    if (ready.pictures.empty()) return;
    // A few textures a frame; the rest wait in order for the next frames.
    const size_t count = std::min(ready.pictures.size(), static_cast<size_t>(kUploadsPerFrame));
    // For example, 5 ready pictures are taken 2, 2 and 1 over three frames, in the order the jobs
    // finished.
    ready.taken.clear();
    std::move(ready.pictures.begin(), ready.pictures.begin() + static_cast<std::ptrdiff_t>(count),
              std::back_inserter(ready.taken));
    ready.pictures.erase(ready.pictures.begin(), ready.pictures.begin() + static_cast<std::ptrdiff_t>(count));
  }
  for (Ready::Picture& picture : ready.taken) {
    // Pictures of an earlier list, or of an item no longer there, are dropped unused.
    if (picture.generation != generation_ || picture.item >= static_cast<int>(covers_.size())) continue;
    Cover& cover = covers_[static_cast<size_t>(picture.item)];
    // Only a cover still waiting takes a picture, so an item never gets two textures.
    if (cover.state != CoverState::kPending) continue;
    TextureHandle* texture = picture.decoded ? world_.createTexture(picture.image) : nullptr;
    if (!texture) {
      cover.state = CoverState::kFailed;
      continue;
    }
    cover.state = CoverState::kLoaded;
    cover.texture = texture;
    wheel_->SetItemTexture(picture.item, texture);
    loadedItems_.push_back(picture.item);
    ++loaded_;
  }
  ready.taken.clear();
}

void SongCovers::ReleaseUnseen() {
  for (size_t i = 0; i < loadedItems_.size();) {
    const int item = loadedItems_[i];
    // For example, at now_ 12.0 a cover last wanted at 6.5 has been unseen for 5.5 seconds and is
    // freed.
    if (now_ - covers_[static_cast<size_t>(item)].lastWanted < kReleaseSeconds) {
      ++i;
      continue;
    }
    Free(item);
    // Swap with the last and pop: the order of loadedItems_ is not kept, and i stays put to check
    // the moved item.
    loadedItems_[i] = loadedItems_.back();
    loadedItems_.pop_back();
  }
}

void SongCovers::Free(int item) {
  Cover& cover = covers_[static_cast<size_t>(item)];
  wheel_->SetItemTexture(item, nullptr);
  world_.freeTexture(cover.texture);
  cover.texture = nullptr;
  // Back to kNone, so the cover is read and decoded again when the wheel nears it.
  cover.state = CoverState::kNone;
  --loaded_;
}

}  // namespace Frontend
