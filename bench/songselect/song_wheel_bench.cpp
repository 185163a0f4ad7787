// A scripted ten-second spin of the song wheel over 500 songs, paced at 60
// frames a second, with the preview opened and closed on real worker threads
// by a video fake whose open and close take 50 to 200 ms. Reports the worst
// main-thread frame (wheel step, update and preview step) and the total time
// the main thread spent waiting for a worker.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "content/content_database.h"
#include "frontend/flow/song_preview.h"
#include "frontend/flow/song_wheel.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSongs = 500;
constexpr float kFrame = 1.0f / 60.0f;  // seconds
constexpr int kFrames = 600;            // ten seconds

class SlowVideo : public Frontend::PreviewVideo {};

class SlowSource : public Frontend::PreviewVideoSource {
 public:
  std::unique_ptr<Frontend::PreviewVideo> Open(const std::string&) override {
    Sleep();
    return std::make_unique<SlowVideo>();
  }
  void Play(Frontend::PreviewVideo*) override {}
  void Close(std::unique_ptr<Frontend::PreviewVideo>) override { Sleep(); }

 private:
  void Sleep() {
    int ms;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ms = std::uniform_int_distribution<int>(50, 200)(random_);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  std::mutex mutex_;
  std::mt19937 random_{42};
};

// Times every join of the real runner.
class TimedRunner : public Frontend::PreviewThreadRunner {
 public:
  TimedRunner() : inner_(Frontend::MakeWorkerThreadRunner()) {}
  void Start(const char* name, std::function<void()> job) override {
    const auto start = Clock::now();
    inner_->Start(name, std::move(job));
    starting += std::chrono::duration<double>(Clock::now() - start).count();
    ++starts;
  }
  void Join(const char* name) override {
    const auto start = Clock::now();
    inner_->Join(name);
    blocked += std::chrono::duration<double>(Clock::now() - start).count();
  }
  double blocked = 0.0;   // seconds
  double starting = 0.0;  // seconds spent starting threads
  int starts = 0;

 private:
  std::unique_ptr<Frontend::PreviewThreadRunner> inner_;
};

// The input of a frame: bursts of turning between rests long enough to open a preview.
Frontend::SongBarrelInput ScriptedInput(int frame) {
  Frontend::SongBarrelInput input;
  // Settling takes most of a second, then the dwell half a second more.
  const int phase = frame % 200;
  if (phase < 20) {
    input.down = true;
  } else if (phase >= 100 && phase < 106) {
    input.up = true;
  } else if (phase >= 130 && phase < 132) {  // a flick away within the dwell
    input.stickY = 0.8f;
  }
  return input;
}

void BM_WheelSpinWithPreviews(benchmark::State& state) {
  std::vector<AV> avs(kSongs);
  std::vector<Song> songs(kSongs);
  for (int i = 0; i < kSongs; ++i) {
    avs[i].video_filename = "songs/" + std::to_string(i) + ".vid";
    songs[i].id = std::to_string(i);
    songs[i].av = &avs[i];
  }
  double worst = 0.0;
  double blocked = 0.0;
  double starting = 0.0;
  int starts = 0;
  int slowFrames = 0;
  for (auto _ : state) {
    SlowSource source;
    TimedRunner runner;
    Frontend::SongBarrel wheel;
    for (const Song& song : songs) wheel.AddItem(nullptr, &song);
    wheel.Reset(true);
    {
      Frontend::SongPreview preview(&source, &runner);
      preview.Reset();
      auto next = Clock::now();
      for (int frame = 0; frame < kFrames; ++frame) {
        const auto start = Clock::now();
        wheel.Step(kFrame, ScriptedInput(frame));
        wheel.Update(kFrame);
        preview.Step(kFrame, wheel.IsMoving(), false, wheel.GetCurrentSong());
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        if (took > worst) worst = took;
        if (took > 0.001) ++slowFrames;
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
      }
      blocked += runner.blocked;
      starting += runner.starting;
      starts += runner.starts;
      preview.Cancel();  // leaving the screen may wait; not a frame
    }
  }
  state.counters["worst_frame_ms"] = worst * 1000.0;
  state.counters["blocked_ms"] = blocked * 1000.0;
  state.counters["thread_start_ms"] = starting * 1000.0;
  state.counters["threads"] = starts;
  state.counters["frames_over_1ms"] = slowFrames;
}
BENCHMARK(BM_WheelSpinWithPreviews)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
