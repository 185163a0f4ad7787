/*
 * Runs SongPreview through scripted frames over a fake video source and a runner whose worker jobs
 * run only when the test releases them, so each test can choose when a load or close ends relative
 * to the wheel's motion. FakeSource counts the videos open now and at peak. ManualRunner counts
 * starts per worker name, joins that had to run a still-pending job (the main thread waiting),
 * restarts before a join, and starts while another worker is unfinished. Rig ties these to one
 * preview. The last test swaps in real worker threads and a source that sleeps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/content_database.h"
#include "frontend/flow/song_preview.h"

namespace {

using Frontend::PreviewThreadRunner;
using Frontend::PreviewVideo;
using Frontend::PreviewVideoSource;
using Frontend::SongPreview;
using State = Frontend::SongPreview::State;

constexpr float kFrame = 1.0f / 60.0f;
// The worker names SongPreview passes to Start and Join; ManualRunner keys its workers and start
// counts by them.
const char* const kLoad = Frontend::kLoadVideoThreadName;
const char* const kClose = Frontend::kCloseVideoThreadName;

struct FakeVideo : PreviewVideo {
  explicit FakeVideo(std::string p) : path(std::move(p)) {}
  std::string path;
};

// Counts what is open; a path containing "broken" fails to open.
class FakeSource : public PreviewVideoSource {
 public:
  // Every path asked for is recorded, even ones that fail, so opened counts attempts; a "broken"
  // path returns null and leaves openNow untouched.
  std::unique_ptr<PreviewVideo> Open(const std::string& path) override {
    opened.push_back(path);
    if (path.find("broken") != std::string::npos) return nullptr;
    const int now = ++openNow;
    if (now > maxOpen) maxOpen = now;
    return std::make_unique<FakeVideo>(path);
  }
  // The cast holds only for videos made by this source's Open.
  void Play(PreviewVideo* video) override { played.push_back(static_cast<FakeVideo*>(video)->path); }
  // Only non-null videos are uncounted, matching Open, which counts only successful opens.
  void Close(std::unique_ptr<PreviewVideo> video) override {
    if (video) --openNow;
  }

  std::atomic<int> openNow{0};
  std::atomic<int> maxOpen{0};
  std::vector<std::string> opened;
  std::vector<std::string> played;
};

// Jobs run when the test releases them; a join on a job that has not run
// stands for the main thread waiting on a busy worker.
class ManualRunner : public PreviewThreadRunner {
 public:
  // The map entry is made on first use. Example: a load started and not yet released, then a close
  // started, adds one overlap. The worker is then replaced with fresh flags, so an unreleased job
  // of the same name is dropped.
  void Start(const char* name, std::function<void()> job) override {
    Worker& worker = workers[name];
    if (worker.started && !worker.joined) ++restartsBeforeJoin;
    for (auto& other : workers) {
      if (other.first != name && other.second.started && !other.second.done) ++overlaps;
    }
    worker = Worker{std::move(job), true, false, false};
    ++starts[name];
  }
  // Joining a worker never started, or already joined, does nothing; a still-pending job is
  // counted as blocking and run here, so the preview sees its result as it would after a real
  // join.
  void Join(const char* name) override {
    Worker& worker = workers[name];
    if (!worker.started || worker.joined) return;
    if (!worker.done) {
      ++blockingJoins;
      Release(name);
    }
    worker.joined = true;
  }
  // The job runs at most once, and done is set before it runs. Releasing a name never started
  // makes an empty entry and does nothing, which lets tests release freely.
  void Release(const std::string& name) {
    Worker& worker = workers[name];
    if (worker.started && !worker.done) {
      worker.done = true;
      worker.job();
    }
  }
  bool Pending(const std::string& name) {
    Worker& worker = workers[name];
    return worker.started && !worker.done;
  }

  struct Worker {
    std::function<void()> job;
    bool started = false;
    bool done = false;
    bool joined = false;
  };
  std::map<std::string, Worker> workers;
  std::map<std::string, int> starts;
  int blockingJoins = 0;
  int restartsBeforeJoin = 0;
  int overlaps = 0;
};

// Songs 100 and 101 have videos, 102 an empty file name, 103 a path the fake fails to open, and
// 104 no audio-video record. Each song points into this object's avs, so a copy would still point
// at the original's.
struct Songs {
  Songs() {
    const char* files[] = {"a.vid", "b.vid", "", "broken.vid"};
    for (int i = 0; i < 4; ++i) {
      avs[i].video_filename = files[i];
      songs[i].id = std::to_string(100 + i);
      songs[i].av = &avs[i];
    }
    songs[4].id = "104";  // no audio-video record at all
  }
  AV avs[4];
  Song songs[5];
};

struct Rig {
  // The preview is declared last, so it is built after, and destroyed before, the source and
  // runner it holds pointers to.
  Rig() : preview(&source, &runner) { preview.Reset(); }
  // Frames at rest (or moving) on the song.
  void Rest(const Song* song, float seconds) { Frames(song, seconds, false); }
  void Move(const Song* song, float seconds) { Frames(song, seconds, true); }
  // Steps about seconds times 60 frames; the float sum can add one more, and kFrame gives exactly
  // one step.
  void Frames(const Song* song, float seconds, bool moving) {
    for (float t = 0.0f; t < seconds; t += kFrame) preview.Step(kFrame, moving, false, song);
  }

  FakeSource source;
  ManualRunner runner;
  Songs content;
  SongPreview preview;
};

TEST(SongPreviewDwell, ATurnAwayWithinTheDwellStartsNoVideo) {
  Rig rig;
  const Song* a = &rig.content.songs[0];
  rig.Rest(a, 0.4f);
  rig.Move(a, 0.2f);
  rig.Rest(&rig.content.songs[1], 0.4f);
  EXPECT_EQ(rig.runner.starts[kLoad], 0);
  EXPECT_EQ(rig.preview.GetState(), State::kIdle);
  rig.Rest(&rig.content.songs[1], 0.2f);  // now past the dwell
  EXPECT_EQ(rig.runner.starts[kLoad], 1);
  EXPECT_EQ(rig.preview.GetState(), State::kLoading);
  EXPECT_EQ(rig.preview.GetLoadingSongId(), "101");
}

TEST(SongPreviewDwell, TheMenuVideoKeepsPreviewsClosed) {
  Rig rig;
  // Two seconds at rest with the menu-video flag set.
  for (int i = 0; i < 120; ++i) rig.preview.Step(kFrame, false, true, &rig.content.songs[0]);
  EXPECT_EQ(rig.runner.starts[kLoad], 0);
}

TEST(SongPreviewLoading, TheSameSongStillInFrontPlaysAndCrossFadesFromItsCover) {
  Rig rig;
  const Song* a = &rig.content.songs[0];
  rig.Rest(a, 0.6f);
  rig.runner.Release(kLoad);
  // One frame after the load ends, the preview is showing, and the cross-fade has advanced by
  // exactly that frame's time.
  rig.Rest(a, kFrame);
  EXPECT_EQ(rig.preview.GetState(), State::kShowing);
  EXPECT_EQ(rig.source.played, std::vector<std::string>{"a.vid"});
  EXPECT_NEAR(rig.preview.GetCrossFade(), kFrame, 1e-6f);
  PreviewVideo* drawn = nullptr;
  EXPECT_TRUE(rig.preview.DrawVideo([&](PreviewVideo* video) { drawn = video; }));
  EXPECT_NE(drawn, nullptr);
  EXPECT_EQ(rig.runner.blockingJoins, 0);
}

TEST(SongPreviewLoading, ALoadFinishingAfterTheWheelMovedIsClosedUnplayed) {
  struct Case {
    const char* what;
    bool stillMoving;  // else the wheel rests on another song when the load ends
  } cases[] = {{"still turning", true}, {"resting elsewhere", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    const Song* a = &rig.content.songs[0];
    const Song* b = &rig.content.songs[1];
    rig.Rest(a, 0.6f);
    rig.Move(b, 0.3f);
    // Motion alone does nothing while the load is still pending.
    EXPECT_EQ(rig.preview.GetState(), State::kLoading);  // nothing to do until the load ends
    rig.runner.Release(kLoad);
    if (c.stillMoving) {
      rig.Move(b, kFrame);
    } else {
      rig.Rest(b, 0.6f);
    }
    EXPECT_EQ(rig.preview.GetState(), State::kClosing);
    EXPECT_EQ(rig.runner.starts[kClose], 1);
    rig.runner.Release(kClose);
    // Once the close ends, a 0.6 s rest on b starts b's own load.
    rig.Rest(b, 0.6f);
    // Closed, then the resting song's video loads.
    EXPECT_EQ(rig.preview.GetState(), State::kLoading);
    EXPECT_EQ(rig.preview.GetLoadingSongId(), "101");
    EXPECT_TRUE(rig.source.played.empty());
    EXPECT_EQ(rig.source.openNow, 0);
    EXPECT_EQ(rig.runner.blockingJoins, 0);
  }
}

TEST(SongPreviewCancel, CancelWhileLoadingWaitsThenClosesWhatOpened) {
  Rig rig;
  rig.Rest(&rig.content.songs[0], 0.6f);
  ASSERT_TRUE(rig.runner.Pending(kLoad));
  rig.preview.Cancel();
  // Cancel ran the pending load through a join before returning.
  EXPECT_FALSE(rig.runner.Pending(kLoad));  // the worker ended before the state did
  EXPECT_EQ(rig.source.openNow, 0);
  EXPECT_EQ(rig.preview.GetState(), State::kIdle);
}

TEST(SongPreviewCancel, CancelInEveryStateLeavesNothingOpen) {
  // Case 0 is showing, case 1 is closing with the close pending, and case 2 has the close finished
  // but not yet seen by a Step.
  for (int state = 0; state < 3; ++state) {
    SCOPED_TRACE(state);
    Rig rig;
    const Song* a = &rig.content.songs[0];
    rig.Rest(a, 0.6f);
    rig.runner.Release(kLoad);
    rig.Rest(a, kFrame);                  // showing
    if (state >= 1) rig.Move(a, kFrame);  // closing
    if (state >= 2) rig.runner.Release(kClose);
    rig.preview.Cancel();
    EXPECT_EQ(rig.source.openNow, 0);
    EXPECT_EQ(rig.preview.GetState(), State::kIdle);
    EXPECT_FALSE(rig.runner.Pending(kClose));
  }
}

// A flag left set by the previous load or close must not be taken for the
// current one: that would make the main thread wait for a busy worker.
TEST(SongPreviewThreads, NoMainThreadWaitOnAStaleDoneFlag) {
  Rig rig;
  const Song* a = &rig.content.songs[0];
  const Song* b = &rig.content.songs[1];
  rig.Rest(a, 0.6f);
  rig.runner.Release(kLoad);
  rig.Rest(a, kFrame);
  rig.Move(a, kFrame);  // closing a
  rig.runner.Release(kClose);
  rig.Move(b, kFrame);  // idle
  rig.Rest(b, 0.6f);    // loading b, the worker busy
  ASSERT_EQ(rig.preview.GetState(), State::kLoading);
  // More rests and moves while b's load is pending must neither join nor restart the load worker.
  rig.Rest(b, 0.5f);
  rig.Move(b, 0.5f);
  EXPECT_EQ(rig.preview.GetState(), State::kLoading);
  rig.runner.Release(kLoad);
  rig.Rest(b, kFrame);  // showing b
  rig.Move(b, kFrame);  // closing b, the worker busy
  rig.Move(b, 0.5f);
  EXPECT_EQ(rig.preview.GetState(), State::kClosing);
  EXPECT_EQ(rig.runner.blockingJoins, 0);
  EXPECT_EQ(rig.runner.restartsBeforeJoin, 0);
}

TEST(SongPreviewThreads, AtMostOnePreviewAndOneWorkerThroughAnySequence) {
  Rig rig;
  unsigned seed = 7;
  // A fixed seed makes every run take the same sequence; the upper bits are used because the low
  // bits of this generator repeat quickly.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int frame = 0; frame < 5000; ++frame) {
    // The front song alternates every 90 frames, the wheel moves on about 15% of frames, and each
    // worker is released on about one frame in ten.
    const Song* front = &rig.content.songs[(frame / 90) % 2];
    const bool moving = (next() % 100) < 15;
    if (next() % 10 == 0) rig.runner.Release(kLoad);
    if (next() % 10 == 0) rig.runner.Release(kClose);
    rig.preview.Step(kFrame, moving, false, front);
  }
  rig.preview.Cancel();
  EXPECT_LE(rig.source.maxOpen, 1);
  EXPECT_EQ(rig.source.openNow, 0);
  EXPECT_EQ(rig.runner.overlaps, 0);
  EXPECT_EQ(rig.runner.restartsBeforeJoin, 0);
  EXPECT_EQ(rig.runner.blockingJoins, 0);
  EXPECT_GT(rig.source.played.size(), 0u);
}

TEST(SongPreviewVideos, SongsWithoutAVideoOrWithABrokenOneShowOnlyTheCover) {
  struct Case {
    int song;
    bool loads;
  } cases[] = {{2, false}, {4, false}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.song);
    Rig rig;
    const Song* song = &rig.content.songs[c.song];
    rig.Rest(song, 0.6f);
    rig.runner.Release(kLoad);
    rig.Rest(song, 1.0f);
    EXPECT_EQ(rig.runner.starts[kLoad], c.loads ? 1 : 0);
    EXPECT_TRUE(rig.source.played.empty());
    bool drewVideo = false;
    rig.preview.DrawVideo([&](PreviewVideo* video) { drewVideo = video != nullptr; });
    EXPECT_FALSE(drewVideo);
    // Motion, then releasing a close that may never have started, then motion again must end idle.
    rig.Move(song, kFrame);
    rig.runner.Release(kClose);
    rig.Move(song, kFrame);
    EXPECT_EQ(rig.preview.GetState(), State::kIdle);
  }
  Rig empty;
  empty.Rest(nullptr, 1.0f);  // an empty wheel has no front song
  EXPECT_EQ(empty.runner.starts[kLoad], 0);
}

// Slow opens and closes on real worker threads while the wheel keeps moving.
class SleepySource : public FakeSource {
 public:
  // The sleeps keep a real worker busy across several main-thread steps, widening the window for
  // overlap.
  std::unique_ptr<PreviewVideo> Open(const std::string& path) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    return FakeSource::Open(path);
  }
  void Close(std::unique_ptr<PreviewVideo> video) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    FakeSource::Close(std::move(video));
  }
};

TEST(SongPreviewThreads, RealWorkersOpenAndCloseWithoutOverlap) {
  SleepySource source;
  auto runner = Frontend::MakeWorkerThreadRunner();
  Songs content;
  {
    SongPreview preview(&source, runner.get());
    preview.Reset();
    const float dt = 0.1f;  // long simulated frames, so the dwell passes quickly
    for (int frame = 0; frame < 400; ++frame) {
      // The wheel moves for 3 of every 20 frames and changes song every 20.
      const bool moving = frame % 20 < 3;
      preview.Step(dt, moving, false, &content.songs[(frame / 20) % 2]);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The wheel rests until a preview plays: a loaded machine may leave the
    // workers unscheduled through every rest above.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (source.played.empty() && std::chrono::steady_clock::now() < deadline) {
      preview.Step(dt, false, false, &content.songs[0]);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }  // the destructor cancels
  EXPECT_LE(source.maxOpen, 1);
  EXPECT_EQ(source.openNow, 0);
  EXPECT_GT(source.played.size(), 0u);
}

}  // namespace
