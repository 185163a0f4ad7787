// The cost of one clock read, and the frame periods the real main loop holds
// with an empty frame in a window (run under xvfb-run -a when headless).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "app/clock.h"
#include "app/main_loop.h"
#include "app/shell.h"
#include "platform/render_context.h"
#include "platform/shell.h"
#include "platform/system.h"

namespace {

// Init runs once before the timed loop, so each iteration times a single GetMicroseconds read.
void BM_GetMicroseconds(benchmark::State& state) {
  ProgramClock& clock = TheProgramClock();
  clock.Init();
  for (auto _ : state) benchmark::DoNotOptimize(clock.GetMicroseconds());
}
BENCHMARK(BM_GetMicroseconds);

// An empty frame: clear and present, nothing else. Records each frame's start.
class EmptyFrames final : public ShellClient {
 public:
  explicit EmptyFrames(size_t frames) : limit_(frames) {}
  bool InitVideo() override { return true; }
  void ShutdownVideo() override {}
  void GameInit() override {}
  void GameShutdown() override {}
  // Records the start time of each update and asks the loop to quit once limit_ starts are held,
  // so a limit of 301 yields 300 frame periods.
  void GameUpdate() override {
    starts.push_back(GetMicroseconds());
    if (starts.size() >= limit_) RequestQuit();
  }
  void GameRender() override { platform::ClearAndPresentBlack(); }
  std::vector<uint32_t> starts;

 private:
  size_t limit_;
};

void BM_WindowedFramePacing(benchmark::State& state) {
  platform::ShellPlatform& shell = platform::SdlShell();
  // Without a window and a render context there is nothing to pace, so the benchmark is skipped
  // with an error.
  if (!shell.CreateGameWindow("Brisel Lyrvan", 800, 600) || !platform::CreateRenderContext()) {
    state.SkipWithError("no window or GL context (run under xvfb-run -a)");
    return;
  }
  shell.ShowGameWindow();
  ProgramClock& clock = TheProgramClock();
  clock.Init();
  SetShellProcessorCount(platform::GetProcessorCount());
  std::vector<double> periodsMs;
  for (auto _ : state) {
    // Each run begins by resetting the shell state; the processor count and the initialised flag
    // are set again after that reset.
    ResetShellState();
    SetShellProcessorCount(platform::GetProcessorCount());
    SetGameInitialised(true);
    EmptyFrames frames(301);
    MainLoop loop(shell, frames, clock, platform::SystemSleeper());
    loop.Run();
    // Starts at index 1 because each period is the gap from the previous start, converted from
    // microseconds to milliseconds.
    for (size_t i = 1; i < frames.starts.size(); ++i)
      periodsMs.push_back(MicrosecondsBetween(frames.starts[i - 1], frames.starts[i]) / 1000.0);
  }
  // Sorting lets p95 and max be read by index: with 300 periods, p95 is element 300*95/100 = 285
  // and max is the last one.
  std::sort(periodsMs.begin(), periodsMs.end());
  double mean = std::accumulate(periodsMs.begin(), periodsMs.end(), 0.0) / periodsMs.size();
  state.counters["mean_ms"] = mean;
  state.counters["p95_ms"] = periodsMs[periodsMs.size() * 95 / 100];
  state.counters["max_ms"] = periodsMs.back();
  state.counters["frames"] = static_cast<double>(periodsMs.size());
  platform::DestroyRenderContext();
  shell.DestroyGameWindow();
}
// A single iteration runs one 300-period loop.
BENCHMARK(BM_WindowedFramePacing)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
